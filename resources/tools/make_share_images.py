#!/usr/bin/env python3
"""Writes the shared-service centre's pictures into the business sub-app's
image folder, resources/VeskSubApplication.bundle, at every scale, with the
drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_share_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")

PICTURES = mi.Pictures(folder=FOLDER)
picture = PICTURES.add


def magnifier(c, colour):
    c.ring(13, 13, 8, 2.2, colour)
    c.line([(19, 19), (25, 25)], 3, colour)


# The home's search button on the blue bar: a white magnifier, and a
# dimmed one while it is held.
@picture("form_search", 30, 30)
def _(c):
    magnifier(c, WHITE)


@picture("form_search1", 30, 30)
def _(c):
    magnifier(c, (170, 205, 240))


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
