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


# ---- The customer form ----
GREY = (153, 153, 153)
LINE = (217, 217, 217)


# A section header's arrow: pointing down while collapsed, up when open.
@picture("icon-下拉", 20, 10)
def _(c):
    c.line([(5, 2.5), (10, 7.5), (15, 2.5)], 1.6, GREY)


@picture("icon_下拉_点击", 20, 10)
def _(c):
    c.line([(5, 7.5), (10, 2.5), (15, 7.5)], 1.6, BLUE)


# The add rows' plus in a ring; a row's remove mark: a minus in red.
@picture("icon_添加电话", 20, 20)
def _(c):
    c.ring(10, 10, 8.5, 1.5, BLUE)
    c.line([(10, 5.5), (10, 14.5)], 1.6, BLUE)
    c.line([(5.5, 10), (14.5, 10)], 1.6, BLUE)


@picture("icon_移除", 20, 20)
def _(c):
    c.circle(10, 10, 9, RED)
    c.line([(5.5, 10), (14.5, 10)], 2, WHITE)


# A row title's mark, the option boxes, the remark's pencil, the calendar.
@picture("icon_新建客户_项目", 15, 15)
def _(c):
    c.rrect(3, 3, 9, 9, 2, BLUE)


@picture("icon_新建客户_未选择框", 15, 15)
def _(c):
    c.rrect_outline(1.5, 1.5, 12, 12, 2, 1.2, GREY)


@picture("icon_新建客户_选择框", 15, 15)
def _(c):
    c.rrect(1.5, 1.5, 12, 12, 2, BLUE)
    c.line([(4.5, 7.8), (6.8, 10.2), (10.8, 5)], 1.6, WHITE)


@picture("icon_备注", 23, 23)
def _(c):
    c.line([(6, 17), (16, 7)], 3, GREY)
    c.polygon([(4.5, 18.5), (5.2, 15.4), (7.6, 17.8)], GREY)


@picture("icon_选择日期", 20, 21)
def _(c):
    c.rrect_outline(2, 4, 16, 15, 2, 1.4, BLUE)
    c.line([(2.5, 8.5), (17.5, 8.5)], 1.4, BLUE)
    c.line([(6.5, 2), (6.5, 5.5)], 1.6, BLUE)
    c.line([(13.5, 2), (13.5, 5.5)], 1.6, BLUE)
    for x in (6.5, 10, 13.5):
        c.circle(x, 13.5, 1.1, BLUE)


def phone_book(c):
    c.rrect(5, 2, 15, 21, 2, BLUE)
    c.rrect(7.5, 4.5, 10, 16, 1, WHITE)
    mi.person(c, 12.5, 7, 10, BLUE)


def write_literal_2x():
    """The name row's contact-book picture is named with its scale
    ("…@2x", read at twice its 25 points); its density variants ship
    beside it as for every sub-app picture."""
    for suffix, scale in (("", 2), ("@2x", 2), ("@3x", 3)):
        c = mi.Canvas(25, 25, scale)
        phone_book(c)
        mi.write(os.path.join(PICTURES.folder, "icon_新建客户_电话薄@2x" + suffix + ".png"), mi.encode_png(c))


if __name__ == "__main__":
    PICTURES.write()
    write_literal_2x()
