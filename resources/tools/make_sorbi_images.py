#!/usr/bin/env python3
"""Writes the pictures of the airline build's photo-upload module into the
build bundle, with the drawing helpers of make_images.py: the form's row
icons, the history rows' cards and state marks, the edit arrow and the
uploading dots.

Run from anywhere: python3 resources/tools/make_sorbi_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import BRAND_LIGHT, GREY, LIGHT_GREY, RED, WHITE, GREEN, SKY, ORANGE

PICTURES = mi.Pictures()
picture = PICTURES.add


def plane(c, cx, cy, s, colour):
    """A plane seen from above, nose up, `s` points long."""
    k = s / 24.0
    c.rrect(cx - 1.6 * k, cy - 11 * k, 3.2 * k, 22 * k, 1.6 * k, colour)
    c.polygon([(cx - 11 * k, cy + 2 * k), (cx, cy - 5 * k), (cx + 11 * k, cy + 2 * k),
               (cx + 11 * k, cy + 4 * k), (cx, cy), (cx - 11 * k, cy + 4 * k)], colour)
    c.polygon([(cx - 5 * k, cy + 10 * k), (cx, cy + 7 * k), (cx + 5 * k, cy + 10 * k),
               (cx + 5 * k, cy + 11.5 * k), (cx - 5 * k, cy + 11.5 * k)], colour)


# The form's rows: the flight date, the flight, the departure airport, the
# boarding pass and the employee code.
@picture("fly_1", 30, 30)
def _(c):
    mi.tile(c, 30, 30, SKY)
    c.rrect(7, 9, 16, 14, 2, WHITE)
    c.rrect(7, 9, 16, 4, 2, RED)
    for x in (11, 15, 19):
        for y in (16, 20):
            c.circle(x, y, 1.1, SKY)


@picture("fly_2", 30, 30)
def _(c):
    mi.tile(c, 30, 30, BRAND_LIGHT)
    plane(c, 15, 15, 20, WHITE)


@picture("fly_3", 30, 30)
def _(c):
    mi.tile(c, 30, 30, GREEN)
    c.rrect(13, 11, 4, 13, 0.5, WHITE)
    c.rrect(9.5, 7, 11, 5, 1.5, WHITE)
    c.rrect(7, 23, 16, 2, 0.5, WHITE)


@picture("fly_4", 30, 30)
def _(c):
    mi.tile(c, 30, 30, ORANGE)
    c.rrect(6, 9, 18, 12, 2, WHITE)
    c.line([(17, 9.5), (17, 20.5)], 0.8, ORANGE)
    c.line([(9, 13), (14, 13)], 1.2, ORANGE)
    c.line([(9, 17), (13, 17)], 1.2, ORANGE)


@picture("fly_5", 30, 30)
def _(c):
    mi.tile(c, 30, 30, (126, 87, 194))
    mi.person(c, 15, 7, 15, WHITE)


# The history rows' cards: done (grey), waiting or uploading (blue), failed
# (red); drawn stretched over the row.
def card(c, edge, fill):
    c.rrect(0.5, 0.5, 309, 149, 8, fill)
    c.rrect_outline(0.5, 0.5, 309, 149, 8, 1, edge)


picture("fly_gray", 310, 150)(lambda c: card(c, LIGHT_GREY, (248, 248, 249)))
picture("fly_blue", 310, 150)(lambda c: card(c, SKY, (238, 246, 254)))
picture("fly_red", 310, 150)(lambda c: card(c, RED, (253, 240, 239)))


# A row's state: uploading or waiting (a clock), failed (an exclamation mark).
@picture("fly_ing", 25, 25)
def _(c):
    c.circle(12.5, 12.5, 11, SKY)
    c.circle(12.5, 12.5, 8.5, WHITE)
    c.line([(12.5, 7), (12.5, 12.5), (16.5, 14.5)], 1.8, SKY)


@picture("fly_error", 25, 25)
def _(c):
    c.circle(12.5, 12.5, 11, RED)
    c.line([(12.5, 6.5), (12.5, 14)], 2.4, WHITE)
    c.circle(12.5, 18, 1.5, WHITE)


# The failed row's edit mark.
@picture("sxuan_up", 15, 15)
def _(c):
    c.line([(5, 3), (10, 7.5), (5, 12)], 1.8, GREY)


def write_dots():
    """"sorbe_dot.gif": three dots lighting up in turn, 80 × 10."""
    for suffix, scale in mi.SCALES:
        frames = []
        for lit in range(3):
            c = mi.Canvas(80, 10, scale)
            for i in range(3):
                c.circle(8 + 12 * i, 5, 3, SKY if i == lit else LIGHT_GREY)
            frames.append(c)
        mi.write(os.path.join(mi.BUNDLE, "sorbe_dot" + suffix + ".gif"), mi.encode_animated_gif(frames, 30))


if __name__ == "__main__":
    PICTURES.write()
    write_dots()
