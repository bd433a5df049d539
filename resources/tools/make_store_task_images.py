#!/usr/bin/env python3
"""Writes the store-task screens' pictures (the menu icons, the replies'
badge, the red submit buttons) into the sub-app's image folder,
resources/VeskSubApplication.bundle, at every scale, with the drawing
helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_store_task_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
RED = (0xE5, 0x39, 0x35)
DARK_RED = (0xB7, 0x1C, 0x1C)
BLUE = (0x02, 0x8B, 0xE6)

# Menu icons: a rounded tile of the row's colour with a white mark.
ICONS = {
    "veskstore_quehuofankui": ((0xEF, 0x6C, 0x00), "box"),
    "veskstore_xiaoshourenwu": ((0x2E, 0x7D, 0x32), "bars"),
    "newproduct": ((0x8E, 0x24, 0xAA), "plus"),
    "veskbusiness_renwu": ((0x15, 0x65, 0xC0), "bars"),
    "veskbusiness_chaifen": ((0x00, 0x83, 0x8F), "split"),
    "veskbusiness_quehuo": ((0xEF, 0x6C, 0x00), "box"),
    "veskbusiness_pinlei": ((0x43, 0xA0, 0x47), "grid"),
    "veskbusiness_dianzhang": ((0xF9, 0xA8, 0x25), "ticket"),
    "jiagebiandong": ((0xD8, 0x1B, 0x60), "bars"),
    "outOfStore": ((0xE5, 0x39, 0x35), "box"),
    "iconfont-anquankaohe": ((0x6A, 0x1B, 0x9A), "check"),
    "check_approval": ((0x3E, 0x27, 0x23), "check"),
    "scaning": ((0x54, 0x6E, 0x7A), "grid"),
}


def icon(colour, mark):
    def draw(c):
        c.rrect(0, 0, 19, 19, 4, colour)
        if mark == "box":
            c.rrect_outline(4.5, 5.5, 10, 9, 1, 1.4, WHITE)
            c.line([(4.5, 8.5), (14.5, 8.5)], 1.2, WHITE)
        elif mark == "bars":
            for i, h in enumerate((5, 8, 11)):
                c.rrect(4 + i * 4, 15 - h, 2.6, h, 0.6, WHITE)
        elif mark == "plus":
            c.line([(9.5, 4.5), (9.5, 14.5)], 2, WHITE)
            c.line([(4.5, 9.5), (14.5, 9.5)], 2, WHITE)
        elif mark == "split":
            c.line([(9.5, 15), (9.5, 9), (5, 4.5)], 1.6, WHITE)
            c.line([(9.5, 9), (14, 4.5)], 1.6, WHITE)
        elif mark == "grid":
            for x in (4.5, 10.5):
                for y in (4.5, 10.5):
                    c.rrect(x, y, 4, 4, 0.8, WHITE)
        elif mark == "ticket":
            c.rrect_outline(3.5, 6, 12, 7, 1.5, 1.4, WHITE)
        elif mark == "check":
            c.line([(5, 10), (8.5, 13.5), (14.5, 6)], 2, WHITE)
    return draw


def badge(c):
    c.polygon([(0, 0), (50, 0), (44, 10), (50, 20), (0, 20)], BLUE)


def red(colour):
    def draw(c):
        c.rrect(0, 0, 355, 45, 3, colour)
    return draw


PICTURES = mi.Pictures(folder=FOLDER)
for name, spec in ICONS.items():
    PICTURES.add(name, 19, 19)(icon(*spec))
PICTURES.add("veskstore_repeatperson", 50, 20)(badge)
for family in ("veskstore", "veskbusiness"):
    PICTURES.add(family + "_red_normal", 355, 45)(red(RED))
    PICTURES.add(family + "_red_press", 355, 45)(red(DARK_RED))


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
