#!/usr/bin/env python3
"""Writes the pictures of the chat-record browser: the pager's first,
previous, next and last keys (light arrows for its dark bar) and the single
chat's partner icons (online man, offline), with the drawing helpers of
make_images.py.

Run from anywhere: python3 resources/tools/make_record_browser_images.py
The generated files are committed; run it again after changing a drawing."""
import make_images as mi
from make_images import GREY, LIGHT_GREY, SKY, WHITE

PICTURES = mi.Pictures()
picture = PICTURES.add


def arrow(c, tip_x, direction):
    """A solid triangle 14 points high pointing left (-1) or right (1)."""
    back = tip_x - direction * 12
    c.polygon([(tip_x, 20), (back, 13), (back, 27)], LIGHT_GREY)


def key(c):
    c.ring(20, 20, 17, 1.6, LIGHT_GREY, 0.6)


@picture("fastpre", 40, 40)
def _(c):
    key(c)
    c.rrect(10, 13, 2.4, 14, 0.6, LIGHT_GREY)
    arrow(c, 13, -1)
    arrow(c, 20, -1)


@picture("pre", 40, 40)
def _(c):
    key(c)
    arrow(c, 14, -1)


@picture("next", 40, 40)
def _(c):
    key(c)
    arrow(c, 26, 1)


@picture("fastnext", 40, 40)
def _(c):
    key(c)
    arrow(c, 20, 1)
    arrow(c, 27, 1)
    c.rrect(27.6, 13, 2.4, 14, 0.6, LIGHT_GREY)


def partner(name, colour):
    @picture(name, 40, 40)
    def draw(c):
        mi.tile(c, 40, 40, colour)
        mi.person(c, 20, 7, 33, WHITE)


partner("Male_ios", SKY)
partner("Offline_ios", GREY)


if __name__ == "__main__":
    PICTURES.write()
