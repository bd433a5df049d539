#!/usr/bin/env python3
"""Writes the pictures of the service-account chat's footer (the menu
toggles, the menu button's background and the sub-menu mark) into the build
bundle, with the drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_ps_images.py
The generated files are committed; run it again after changing a drawing."""
import make_images as mi
from make_images import LIGHT_GREY, WHITE

BAR = (34, 37, 47)
LINE = (46, 51, 67)
PICTURES = mi.Pictures()
picture = PICTURES.add


# Input mode's toggle: three menu lines (switch to the menu).
@picture("ps_menulist_btn", 44, 50)
def _(c):
    for y in (18, 25, 32):
        c.line([(13, y), (31, y)], 2.2, LIGHT_GREY)


# Menu mode's toggle: a keyboard (switch back to typing).
@picture("ps_menulist_up_btn", 44, 50)
def _(c):
    c.rrect_outline(9, 16, 26, 18, 3, 1.6, LIGHT_GREY)
    for row, y in enumerate((21, 25)):
        for x in range(13, 33, 4):
            c.rrect(x, y, 2.2, 2.2, 0.4, LIGHT_GREY)
    c.line([(16, 30), (28, 30)], 1.6, LIGHT_GREY)


# A menu button's background: the bar with a separator at its right.
@picture("ps_menu_btn", 91, 50)
def _(c):
    c.fill(BAR)
    c.rrect(90, 0, 1, 50, 0, LINE)


# The mark of a button with sub-entries: a small list in the corner.
@picture("showMenuList", 18, 18)
def _(c):
    c.polygon([(18, 6), (18, 18), (6, 18)], LINE)
    for y in (12, 15):
        c.line([(11, y), (16, y)], 1, WHITE)


if __name__ == "__main__":
    PICTURES.write()
