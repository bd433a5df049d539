#!/usr/bin/env python3
"""Writes the pictures of the schedule screens and the month calendar's
tiles into the build bundle, with the drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_schedule_images.py
The generated files are committed; run it again after changing a drawing."""
import make_images as mi
from make_images import (BRAND, BRAND_LIGHT, GREY, LIGHT_GREY, RED, WHITE, DARK,
                         GREEN)

PICTURES = mi.Pictures()
picture = PICTURES.add


# The title strip of the month, detail and reminder rows: a pale band with a
# hairline at its foot.
@picture("title_bj", 320, 60)
def _(c):
    c.fill((247, 248, 250))
    c.rrect(0, 59, 320, 1, 0, LIGHT_GREY)


@picture("line_s", 320, 1)
def _(c):
    c.fill(LIGHT_GREY)


def list_glyph(c, colour):
    for y in (11, 18, 25):
        c.circle(9, y, 1.8, colour)
        c.line([(13, y), (26, y)], 2, colour)


def calendar_glyph(c, colour):
    c.rrect_outline(5, 8, 24, 22, 3, 2, colour)
    c.rrect(5, 8, 24, 6, 2, colour)
    c.line([(11, 5), (11, 10)], 2, colour)
    c.line([(23, 5), (23, 10)], 2, colour)
    for row in (18, 24):
        for x in (11, 17, 23):
            c.circle(x, row, 1.5, colour)


# The month screen's view switch: A while the list is in front, B while the
# calendar is; 2 is the pressed look.
@picture("icon_month_A1", 34, 36)
def _(c):
    calendar_glyph(c, BRAND_LIGHT)


@picture("icon_month_A2", 34, 36)
def _(c):
    calendar_glyph(c, BRAND)


@picture("icon_month_B1", 34, 36)
def _(c):
    list_glyph(c, BRAND_LIGHT)


@picture("icon_month_B2", 34, 36)
def _(c):
    list_glyph(c, BRAND)


@picture("schedule_redpoint", 7, 7)
def _(c):
    c.circle(3.5, 3.5, 3.5, RED)


@picture("schedule_bluepoint", 7, 7)
def _(c):
    c.circle(3.5, 3.5, 3.5, BRAND_LIGHT)


# The form's row icons.
@picture("start", 15, 15)
def _(c):
    c.circle(7.5, 7.5, 7, GREEN)
    c.polygon([(5.5, 4), (11.5, 7.5), (5.5, 11)], WHITE)


@picture("stop", 15, 15)
def _(c):
    c.circle(7.5, 7.5, 7, RED)
    c.rrect(4.5, 4.5, 6, 6, 1, WHITE)


def clock(c, colour, cx, cy, r):
    c.ring(cx, cy, r, 1.4, colour)
    c.line([(cx, cy - r * 0.55), (cx, cy), (cx + r * 0.45, cy + r * 0.3)], 1.3, colour)


@picture("clock", 15, 15)
def _(c):
    clock(c, BRAND_LIGHT, 7.5, 7.5, 6.3)


@picture("clock_ico", 15, 15)
def _(c):
    clock(c, GREY, 7.5, 7.5, 6.3)


@picture("user", 15, 15)
def _(c):
    mi.person(c, 7.5, 1, 13, BRAND_LIGHT)


# The reminder chooser's marks.
@picture("selected", 20, 20)
def _(c):
    c.circle(10, 10, 8, BRAND_LIGHT)
    mi.tick_mark(c, 5.5, 6, 9, WHITE, 1.8)


@picture("noselected", 20, 20)
def _(c):
    c.ring(10, 10, 7.5, 1.2, GREY)


# The creator's two segments on the detail screen: modify and delete.
@picture("modify_ios", 40, 30)
def _(c):
    c.line([(13, 22), (25, 10)], 3, BRAND_LIGHT)
    c.polygon([(11, 24.5), (11.8, 19.8), (15.4, 23.4)], BRAND_LIGHT)
    c.line([(11, 26), (29, 26)], 1.2, GREY)


@picture("delete_ios", 40, 30)
def _(c):
    c.rrect(13, 11, 14, 15, 2, RED)
    c.rrect(11, 8, 18, 2.2, 1, RED)
    c.rrect(17, 5.8, 6, 2.4, 1, RED)
    for x in (17, 20, 23):
        c.line([(x, 14), (x, 23)], 1.1, WHITE)


# The month tiles: the selection ring and the badge of read schedules (the
# unread badge is the app grid's "app_new_push").
@picture("round_ico2", 25, 25)
def _(c):
    c.ring(12.5, 12.5, 11.5, 1.6, RED)


@picture("News_notes_gray", 16, 16)
def _(c):
    c.circle(8, 8, 8, (170, 174, 180))


if __name__ == "__main__":
    PICTURES.write()
