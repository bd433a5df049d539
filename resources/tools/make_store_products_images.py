#!/usr/bin/env python3
"""Writes the new-product report's submit button's background into the
sub-app's image folder, resources/VeskSubApplication.bundle, at every scale,
with the drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_store_products_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")


def submit_button(c):
    c.rrect(0, 0, 80, 35, 4, (0xE6, 0x51, 0x00))
    c.rrect(0, 0, 80, 17, 4, WHITE, alpha=0.08)


PICTURES = mi.Pictures(folder=FOLDER)
PICTURES.add("tibao", 80, 35)(submit_button)

if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
