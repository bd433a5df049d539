#!/usr/bin/env python3
"""Writes the pictures of the "me" tab layouts and the app grid into the
build bundle, with the drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_me_tab_images.py
The generated files are committed; run it again after changing a drawing."""
import make_images as mi
from make_images import (BRAND, BRAND_LIGHT, GREY, LIGHT_GREY, RED, WHITE,
                         ORANGE, TEAL, SKY)

PICTURES = mi.Pictures()
picture = PICTURES.add


# The grid tile's delete badge: a red disc with a white bar.
@picture("app_delete", 15, 15)
def _(c):
    c.circle(7.5, 7.5, 7.5, RED)
    c.line([(4, 7.5), (11, 7.5)], 1.8, WHITE)


# The add tile: a dashed-looking square with a plus.
@picture("add_app_ios", 60, 60)
def _(c):
    c.rrect_outline(4, 4, 52, 52, 10, 1.6, LIGHT_GREY)
    c.line([(30, 18), (30, 42)], 2.4, GREY)
    c.line([(18, 30), (42, 30)], 2.4, GREY)


# The carousel's placeholder until a banner picture arrives.
@picture("banner_placeholder", 320, 160)
def _(c):
    c.rrect(0, 0, 320, 160, 0, BRAND_LIGHT,
            shade=lambda x, y: mi._mix(mi._lighter(BRAND_LIGHT, 0.25), BRAND, y / 160))
    c.rrect(118, 48, 84, 64, 6, WHITE, alpha=0.85)
    c.polygon([(126, 104), (150, 76), (166, 92), (178, 82), (194, 104)], BRAND_LIGHT)
    c.circle(180, 64, 6, ORANGE)


# The grid layouts' header button: plain, and pressed.
@picture("bj1", 320, 66)
def _(c):
    c.fill(WHITE)
    c.rrect(0, 65, 320, 1, 0, LIGHT_GREY)


@picture("bj2", 320, 66)
def _(c):
    c.fill((232, 234, 238))
    c.rrect(0, 65, 320, 1, 0, LIGHT_GREY)


# The mass-message entry: one bubble fanning out to three.
@picture("yihuwanying", 50, 50)
def _(c):
    mi.tile(c, 50, 50, ORANGE)
    mi.bubble(c, 9, 12, 18, 13, WHITE)
    for y in (11, 21, 31):
        c.circle(36, y + 3, 3.2, WHITE)
        c.line([(27, 20), (33, y + 3)], 1.2, WHITE)


# The child-travel entry: a paper plane.
@picture("sorbi_fly_icon", 50, 50)
def _(c):
    mi.tile(c, 50, 50, TEAL)
    c.polygon([(10, 26), (40, 12), (30, 40), (25, 30)], WHITE)
    c.polygon([(25, 30), (40, 12), (22, 36)], LIGHT_GREY)


# The table layout's file-assistant row.
@picture("me_file_assistant_btn", 28, 28)
def _(c):
    mi.tile(c, 28, 28, SKY)
    c.rrect(8, 6, 12, 16, 1.5, WHITE)
    for y in (11, 14, 17):
        c.line([(10.5, y), (17.5, y)], 1, SKY)


# The schedule assistant's entry: a calendar page with the day's dots.
def schedule_glyph(c, size, colour):
    k = size / 50
    c.rrect(12 * k, 14 * k, 26 * k, 24 * k, 3 * k, WHITE)
    c.rrect(12 * k, 14 * k, 26 * k, 7 * k, 3 * k, LIGHT_GREY)
    c.line([(18 * k, 10 * k), (18 * k, 17 * k)], 2.2 * k, WHITE)
    c.line([(32 * k, 10 * k), (32 * k, 17 * k)], 2.2 * k, WHITE)
    for row in (26, 32):
        for x in (18, 25, 32):
            c.circle(x * k, row * k, 1.8 * k, colour)


@picture("schedule_helper_icon", 50, 50)
def _(c):
    mi.tile(c, 50, 50, BRAND)
    schedule_glyph(c, 50, BRAND)


# The table layout's schedule row.
@picture("me_schedule_btn", 28, 28)
def _(c):
    mi.tile(c, 28, 28, BRAND)
    schedule_glyph(c, 28, BRAND)


if __name__ == "__main__":
    PICTURES.write()
