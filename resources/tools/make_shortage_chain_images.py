#!/usr/bin/env python3
"""Writes the shortage chain's pictures (the goods detail's and the approval's
answer buttons, the reason chooser's arrows and rows, the number list's plus
and minus, the week screen's calendar and triangle) into the sub-app's image
folder, resources/VeskSubApplication.bundle, at every scale, with the drawing
helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_shortage_chain_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
GREEN = (0x51, 0x9A, 0x5F)
RED = (0xE1, 0x49, 0x51)
GREY = (0x99, 0x99, 0x99)
LINE = (0xE0, 0xE0, 0xE0)


def answer(colour, yes):
    """An 80 × 35 answer button: a tick to do it, a cross not to."""
    def draw(c):
        c.rrect(0, 0, 80, 35, 4, colour)
        if yes:
            mi.tick_mark(c, 31, 8.5, 18, WHITE, 3)
        else:
            c.line([(32, 9.5), (48, 25.5)], 3, WHITE)
            c.line([(48, 9.5), (32, 25.5)], 3, WHITE)
    return draw


def arrow(down):
    def draw(c):
        tip, base = (19, 12) if down else (12, 19)
        c.line([(9, base - 3.5 if down else base + 3.5), (15, tip + 3.5 if down else tip - 3.5),
                (21, base - 3.5 if down else base + 3.5)], 1.6, GREY)
    return draw


def choose_row(c):
    c.fill(WHITE)
    c.line([(0, 34.5), (375, 34.5)], 1, LINE)


def sign(plus):
    def draw(c):
        c.ring(11.5, 11.5, 10, 1.6, GREY)
        c.line([(6.5, 11.5), (16.5, 11.5)], 1.8, GREY)
        if plus:
            c.line([(11.5, 6.5), (11.5, 16.5)], 1.8, GREY)
    return draw


def calendar(c):
    c.rrect_outline(2, 3.5, 16, 14.5, 2, 1.4, GREY)
    c.rrect(2, 3.5, 16, 4, 1.5, GREY)
    for x in (6, 14):
        c.line([(x, 1.5), (x, 5)], 1.4, GREY)
    for x in (5.5, 9.5, 13.5):
        c.rrect(x, 10.5, 2, 2, 0.4, GREY)


def triangle(c):
    c.polygon([(0, 0), (12, 0), (6, 8)], GREY)


PICTURES = mi.Pictures(folder=FOLDER)
PICTURES.add("shibuhuo", 80, 35)(answer(GREEN, True))
PICTURES.add("foubuhuo", 80, 35)(answer(RED, False))
PICTURES.add("tongyi", 80, 35)(answer(GREEN, True))
PICTURES.add("butogyi", 80, 35)(answer(RED, False))
PICTURES.add("thin-down-arrow", 30, 30)(arrow(True))
PICTURES.add("thin-up-arrow", 30, 30)(arrow(False))
PICTURES.add("choose_button", 375, 35)(choose_row)
PICTURES.add("plus", 23, 23)(sign(True))
PICTURES.add("minus", 23, 23)(sign(False))
PICTURES.add("icon_calendar", 20, 20)(calendar)
PICTURES.add("sanjiao", 12, 8)(triangle)


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
