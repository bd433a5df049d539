#!/usr/bin/env python3
"""Writes the new-product report's picture placeholder (a grey frame around a
plus) and its submit button's background into the sub-app's image folder,
resources/VeskSubApplication.bundle, at every scale, with the drawing helpers
of make_images.py.

Run from anywhere: python3 resources/tools/make_store_products_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
GREY = (0xC8, 0xC8, 0xC8)


def add_picture(c):
    c.rrect(0, 0, 60, 60, 6, (0xF4, 0xF4, 0xF4))
    c.rrect_outline(1, 1, 58, 58, 6, 1.2, GREY)
    c.line([(30, 16), (30, 44)], 2.4, GREY)
    c.line([(16, 30), (44, 30)], 2.4, GREY)


def submit_button(c):
    c.rrect(0, 0, 80, 35, 4, (0xE6, 0x51, 0x00))
    c.rrect(0, 0, 80, 17, 4, WHITE, alpha=0.08)


PICTURES = mi.Pictures(folder=FOLDER)
PICTURES.add("addPicture_normal", 60, 60)(add_picture)
PICTURES.add("tibao", 80, 35)(submit_button)

if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
