#!/usr/bin/env python3
"""Writes the special tasks' pictures into the business sub-app's image
folder, resources/VeskSubApplication.bundle, at every scale, with the
drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_special_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")

BLUE = (2, 139, 230)
RED = (237, 70, 70)
GREEN = (41, 196, 128)
ORANGE = (230, 109, 2)
GREY = (187, 187, 187)
LIGHT = (204, 204, 204)


PICTURES = mi.Pictures(folder=FOLDER)
picture = PICTURES.add


# The task symbol: a blue clipboard.
@picture("SpecialTask", 16, 16)
def _(c):
    c.rrect(2, 1.5, 12, 14, 2, BLUE)
    c.rrect(5, 0.5, 6, 3, 1, (0, 98, 170))
    for y in (6.5, 9.5, 12.5):
        c.line([(5, y), (11, y)], 1.2, WHITE)


# The head's "show all" chevron.
@picture("SpecialShowAll", 7, 12)
def _(c):
    c.line([(1.2, 1.2), (5.8, 6), (1.2, 10.8)], 1.4, LIGHT)


# The unfinished section's mark: a red circle with "!".
@picture("SpecialBang", 16, 16)
def _(c):
    c.circle(8, 8, 7.5, RED)
    c.line([(8, 3.8), (8, 9.2)], 1.8, WHITE)
    c.circle(8, 11.8, 1.1, WHITE)


# The state rows' chevron.
@picture("SpecialArrow", 9, 16)
def _(c):
    c.line([(1.5, 1.5), (7.5, 8), (1.5, 14.5)], 1.6, GREY)


# The row's small clock.
@picture("SpecialTimeStamp", 9, 9)
def _(c):
    c.ring(4.5, 4.5, 4, 1, (153, 153, 153))
    c.line([(4.5, 2.2), (4.5, 4.7), (6.4, 5.8)], 0.9, (153, 153, 153))


# The finished stamp: a tilted green seal ring with a tick.
@picture("SpecialFinished", 95, 96)
def _(c):
    c.ring(47.5, 52, 34, 3, GREEN, 0.8)
    c.ring(47.5, 52, 27, 1.5, GREEN, 0.8)
    mi.tick_mark(c, 33, 40, 29, GREEN, 4)


# The status panel's state icons: on time (blue tick), overdue (red clock).
@picture("SpecialNormal", 46, 46)
def _(c):
    c.circle(23, 23, 23, BLUE)
    mi.tick_mark(c, 12, 14, 22, WHITE, 3.5)


@picture("SpecialOverdue", 46, 46)
def _(c):
    c.circle(23, 23, 23, RED)
    c.ring(23, 23, 13, 2.5, WHITE)
    c.line([(23, 14), (23, 24), (30, 28)], 2.5, WHITE)


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
