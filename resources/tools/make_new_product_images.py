#!/usr/bin/env python3
"""Writes the new-product handling's pictures (the picture placeholder, the
import and decline buttons, the list header's column and bottom lines) into
the sub-app's image folder, resources/VeskSubApplication.bundle, at every
scale, with the drawing helpers of make_images.py.

With --fixture it prints instead the demo reports' product photos (small
PNGs as Base64, CRLF every 64 characters, as a clerk's report sends them)
for the test peer's fixture, one JSON string a line.

Run from anywhere: python3 resources/tools/make_new_product_images.py
The generated files are committed; run it again after changing a drawing."""
import base64
import json
import os
import sys

import make_images as mi
from make_images import WHITE
from make_shortage_chain_images import GREEN, RED, LINE, answer

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
PLACEHOLDER = (0xC8, 0xCC, 0xD2)


def add_picture(c):
    c.rrect(0, 0, 40, 40, 6, (0xF2, 0xF3, 0xF5))
    c.rrect_outline(1, 1, 38, 38, 6, 1.2, PLACEHOLDER)
    c.line([(20, 11), (20, 29)], 2.4, PLACEHOLDER)
    c.line([(11, 20), (29, 20)], 2.4, PLACEHOLDER)


def box_button(colour, yes):
    """The answer buttons of the shortage chain with a parcel in the corner:
    a tick to take the product in, a cross not to."""
    base = answer(colour, yes)

    def draw(c):
        base(c)
        c.rrect(6, 6, 9, 8, 1.5, WHITE, 0.8)
    return draw


def fill(colour):
    def draw(c):
        c.fill(colour)
    return draw


PICTURES = mi.Pictures(folder=FOLDER)
PICTURES.add("addPicture_normal", 40, 40)(add_picture)
PICTURES.add("shiyinjin", 80, 35)(box_button(GREEN, True))
PICTURES.add("fouyinjin", 80, 35)(box_button(RED, False))
PICTURES.add("shuxian", 1, 30)(fill(LINE))
PICTURES.add("zhongxian", 1, 1)(fill(LINE))


# ---- The fixture's product photos (one scale) ----

def fridge(c):
    c.fill((0xE8, 0xF1, 0xFA))
    c.rrect(44, 8, 32, 74, 4, (0xF7, 0xF8, 0xFA))
    c.rrect_outline(44, 8, 32, 74, 4, 1.5, (0x8A, 0x96, 0xA6))
    c.line([(44, 34), (76, 34)], 1.5, (0x8A, 0x96, 0xA6))
    c.line([(70, 16), (70, 28)], 2, (0x5B, 0x67, 0x77))
    c.line([(70, 40), (70, 56)], 2, (0x5B, 0x67, 0x77))


def television(c):
    c.fill((0xF4, 0xEE, 0xE6))
    c.rrect(14, 14, 92, 54, 3, (0x22, 0x28, 0x33))
    c.rrect(18, 18, 84, 46, 2, (0x3C, 0x7C, 0xC8))
    c.line([(60, 68), (60, 76)], 3, (0x22, 0x28, 0x33))
    c.line([(44, 78), (76, 78)], 3, (0x22, 0x28, 0x33))


def air_conditioner(c):
    c.fill((0xE9, 0xF6, 0xEE))
    c.rrect(16, 26, 88, 30, 8, (0xFB, 0xFB, 0xFB))
    c.rrect_outline(16, 26, 88, 30, 8, 1.5, (0x7A, 0x8C, 0x80))
    c.line([(24, 48), (96, 48)], 1.5, (0x7A, 0x8C, 0x80))
    for x in (40, 60, 80):
        c.line([(x, 62), (x - 4, 74)], 1.5, (0x4F, 0x9D, 0xD6))


PHOTOS = (("fridge", fridge), ("television", television), ("air_conditioner", air_conditioner))


def photo_base64(draw):
    c = mi.Canvas(120, 90, 1)
    draw(c)
    text = base64.b64encode(mi.encode_png(c)).decode()
    return "\r\n".join(text[i:i + 64] for i in range(0, len(text), 64))


if __name__ == "__main__":
    if "--fixture" in sys.argv:
        for name, draw in PHOTOS:
            print(name, json.dumps(photo_base64(draw)))
    else:
        os.makedirs(FOLDER, exist_ok=True)
        PICTURES.write()
