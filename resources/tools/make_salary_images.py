#!/usr/bin/env python3
"""Writes the salary module's pictures into the business sub-app's image
folder, resources/VeskSubApplication.bundle, at every scale, with the
drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_salary_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
BLUE = (0x01, 0x8C, 0xE6)
SKY = (0x5A, 0xB2, 0xEF)
PALE = (0xEE, 0xF6, 0xFD)
LINE = (0xD6, 0xE9, 0xF8)
PICTURES = mi.Pictures(folder=FOLDER)
picture = PICTURES.add


# The lock row's padlock.
@picture("EmolumentLock", 24, 28)
def _(c):
    c.ring(12, 10, 6.5, 2.6, BLUE)
    c.rrect(2, 12, 20, 15, 2.5, BLUE)
    c.circle(12, 18.5, 2.2, WHITE)
    c.rrect(11.1, 19, 1.8, 4.5, 0.9, WHITE)


# The slip screen's header: blue, lighter towards the bottom.
@picture("EmolumentBg", 375, 325)
def _(c):
    top, bottom = (0x00, 0x7D, 0xD6), SKY
    c.rrect(0, 0, 375, 325, 0, top,
            shade=lambda x, y: tuple(int(a + (b - a) * y / 325) for a, b in zip(top, bottom)))


# The month card's panels: the actual pay above, the total below.
@picture("EmolumentTop", 304, 92)
def _(c):
    c.rrect(0, 0, 304, 96, 8, WHITE)


@picture("EmolumentDown", 304, 70)
def _(c):
    c.rrect(0, -8, 304, 78, 8, PALE)
    c.rrect(14, 0, 276, 1, 0, LINE)


# A group row's arrow.
@picture("EmolumentRightArrow", 8, 14)
def _(c):
    c.line([(1.5, 1.5), (6.5, 7), (1.5, 12.5)], 1.6, (0xBB, 0xBB, 0xBB))


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
