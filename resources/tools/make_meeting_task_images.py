#!/usr/bin/env python3
"""Writes the meeting-task screens' pictures into the business sub-app's
image folder, resources/VeskSubApplication.bundle (read by file path), at
every scale: the filter's calendar button, the month calendar's arrow, its
confirm button's backgrounds and the selected day's tick.

Run from anywhere: python3 resources/tools/make_meeting_task_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import LIGHT_GREY, WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
CALENDAR_BLUE = (41, 127, 249)
BUTTON_BLUE = (106, 187, 249)
DRAWINGS = {}


def picture(stem, w, h):
    def register(draw):
        DRAWINGS[stem] = (w, h, draw)
        return draw
    return register


# The filter's date buttons: a small calendar page.
@picture("note", 30, 30)
def _(c):
    c.rrect(5, 7, 20, 17, 2, CALENDAR_BLUE)
    c.rrect(7, 12, 16, 10, 1, WHITE)
    for x in (10, 20):
        c.line([(x, 5), (x, 9)], 2, CALENDAR_BLUE)
    for x in (10, 15, 20):
        c.circle(x, 17, 1.2, CALENDAR_BLUE)


# The calendar title's arrow (the left one is this one turned).
@picture("com_arrows_right", 8, 13)
def _(c):
    c.line([(1.5, 1.5), (6.5, 6.5), (1.5, 11.5)], 1.5, mi.GREY)


# The confirm button: blue when it can be tapped, grey when not.
@picture("b_com_bt_blue_normal", 31, 21)
def _(c):
    c.rrect(0, 0, 31, 21, 4, BUTTON_BLUE)


@picture("com_bt_gray_normal", 31, 21)
def _(c):
    c.rrect(0, 0, 31, 21, 4, LIGHT_GREY)


# The selected day's tick in its cell's top right corner.
@picture("com_ic_select", 12, 10)
def _(c):
    c.line([(1.5, 5), (4.5, 8), (10.5, 2)], 1.6, WHITE)


def write():
    os.makedirs(FOLDER, exist_ok=True)
    for stem, (w, h, draw) in DRAWINGS.items():
        for suffix, scale in mi.SCALES:
            c = mi.Canvas(w, h, scale)
            draw(c)
            mi.write(os.path.join(FOLDER, stem + suffix + ".png"), mi.encode_png(c))


if __name__ == "__main__":
    write()
