#!/usr/bin/env python3
"""Writes the customer book's pictures into the business sub-app's image
folder, resources/VeskSubApplication.bundle, at every scale, with the
drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_crm_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

PICTURES = mi.Pictures(folder=os.path.join(mi.RESOURCES, "VeskSubApplication.bundle"))
picture = PICTURES.add

RED = (230, 120, 87)
BLUE = (56, 139, 223)
PALE = (205, 210, 218)


# The list's add button: a white plus on the bar.
@picture("icon_增加", 22, 22)
def _(c):
    c.line([(11, 3), (11, 19)], 2.2, WHITE)
    c.line([(3, 11), (19, 11)], 2.2, WHITE)


# The empty list's add control: a person with a plus badge.
@picture("icon_添加客户", 120, 120)
def _(c):
    c.circle(60, 60, 56, (236, 242, 250))
    mi.person(c, 56, 26, 60, (148, 178, 220))
    c.circle(86, 84, 17, BLUE)
    c.line([(86, 75), (86, 93)], 3, WHITE)
    c.line([(77, 84), (95, 84)], 3, WHITE)


# The no-access picture: an empty tray under a padlock.
@picture("icon_没有内容", 150, 150)
def _(c):
    c.circle(75, 75, 70, (242, 243, 246))
    c.rrect(30, 82, 90, 34, 8, PALE)
    c.rrect(38, 90, 74, 18, 5, (232, 235, 240))
    mi.padlock(c, 75, 58, 46, (170, 178, 190))


# The social groups' icons: a person on the group's colour; the incomplete
# one grey with a question mark's dot.
GROUPS = {
    "上班族": (52, 120, 206),
    "学生": (46, 170, 92),
    "家庭主妇": (232, 108, 142),
    "退休": (245, 152, 36),
    "其它": (126, 87, 194),
}
for group, colour in GROUPS.items():
    @picture("icon_客户属性_" + group, 40, 40)
    def _(c, colour=colour):
        c.circle(20, 20, 19, colour)
        mi.person(c, 20, 8, 24, WHITE)


@picture("icon_客户属性_不完整", 40, 40)
def _(c):
    c.circle(20, 20, 19, (170, 176, 186))
    mi.person(c, 20, 8, 24, WHITE, long_hair=False)
    c.circle(31, 31, 6, WHITE)
    c.circle(31, 31, 2.2, (170, 176, 186))


# The goods page's section icons: a heart (wanted), a bag (bought).
@picture("icon_意向商品", 18, 18)
def _(c):
    c.circle(6, 7, 4, RED)
    c.circle(12, 7, 4, RED)
    c.polygon([(2.3, 8.5), (15.7, 8.5), (9, 16)], RED)


@picture("icon_已购商品", 18, 18)
def _(c):
    c.rrect(2.5, 6, 13, 10.5, 1.5, (105, 129, 247))
    c.ring(9, 6, 3.5, 1.4, (105, 129, 247))


if __name__ == "__main__":
    PICTURES.write()
