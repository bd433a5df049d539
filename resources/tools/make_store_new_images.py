#!/usr/bin/env python3
"""Writes the customer-count page's scan button (a white scan frame), the
price-change tabs' lines and confirm button and the coupon choice's marks into
the sub-app's image folder, resources/VeskSubApplication.bundle, at every
scale, with the drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_store_new_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")


def scan_frame(c):
    for (x, y, dx, dy) in ((2, 2, 1, 1), (20, 2, -1, 1), (2, 20, 1, -1), (20, 20, -1, -1)):
        c.line([(x, y + 6 * dy), (x, y), (x + 6 * dx, y)], 2, WHITE)
    c.line([(4, 11), (18, 11)], 1.4, WHITE)


def bar(colour):
    def draw(c):
        c.rrect(0, 0, 375, 2, 0, colour)
    return draw


def confirm_button(c):
    c.rrect(0, 0, 80, 35, 4, (0x02, 0x8B, 0xE6))


def mark(colour, tick):
    def draw(c):
        c.rrect(0, 0, 19, 19, 9.5, colour)
        if tick:
            c.line([(5, 10), (8.5, 13.5), (14.5, 6)], 2, WHITE)
        else:
            c.line([(6, 6), (13, 13)], 2, WHITE)
            c.line([(13, 6), (6, 13)], 2, WHITE)
    return draw


PICTURES = mi.Pictures(folder=FOLDER)
PICTURES.add("yes", 19, 19)(mark((0x43, 0xA0, 0x47), True))
PICTURES.add("no", 19, 19)(mark((0xE5, 0x39, 0x35), False))
PICTURES.add("scaningWhite", 22, 22)(scan_frame)
PICTURES.add("grayLine", 375, 2)(bar((0xDD, 0xDD, 0xDD)))
PICTURES.add("redLine", 375, 2)(bar((0xE5, 0x39, 0x35)))
PICTURES.add("tongyi(1)", 80, 35)(confirm_button)

if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
