#!/usr/bin/env python3
"""Writes the pictures of the chat-record browser: the pager's first,
previous, next and last keys (light arrows for its dark bar), its delete-all
key (a light trash can, the main bundle's "delete": the build bundle's
"delete" is the picture cells' placeholder) and the single chat's partner
icons (online man, offline), with the drawing helpers of make_images.py.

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


# The pagers' bar colour (25 / 255 grey): the can's slits show it.
BAR = (25, 25, 25)


def trash_can(c):
    key(c)
    c.rrect_outline(16.5, 9, 7, 4.2, 1.2, 1.4, LIGHT_GREY)
    c.rrect(11, 12, 18, 2.6, 1, LIGHT_GREY)
    c.polygon([(12.8, 15.8), (27.2, 15.8), (25.8, 31), (14.2, 31)], LIGHT_GREY)
    for x in (16.6, 20, 23.4):
        c.line([(x, 18.6), (x, 28.2)], 1.3, BAR)


def write_main_bundle_pictures():
    """The main bundle's own pictures of the pagers, at every scale."""
    for suffix, scale in mi.SCALES:
        c = mi.Canvas(40, 40, scale)
        trash_can(c)
        mi.write(mi.os.path.join(mi.RESOURCES, "delete" + suffix + ".png"), mi.encode_png(c))


def partner(name, colour):
    @picture(name, 40, 40)
    def draw(c):
        mi.tile(c, 40, 40, colour)
        mi.person(c, 20, 7, 33, WHITE)


partner("Male_ios", SKY)
partner("Offline_ios", GREY)


if __name__ == "__main__":
    PICTURES.write()
    write_main_bundle_pictures()
