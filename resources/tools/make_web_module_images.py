#!/usr/bin/env python3
"""Writes the web modules' pictures at every scale, with the drawing helpers
of make_images.py: the opinion article's menu dots, the external page's
close button and the sales report's page dots into the business sub-app's
folder (resources/VeskSubApplication.bundle), and the SMS and e-mail share
targets beside the WeChat ones of the share panel (resources/DERivi.bundle).

Run from anywhere: python3 resources/tools/make_web_module_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import WHITE

SUB_APP = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
SHARE = os.path.join(mi.RESOURCES, "DERivi.bundle")

BLUE = (2, 139, 230)
RED = (237, 70, 70)
GREEN = (76, 175, 80)
ORANGE = (245, 124, 0)

SUB_PICTURES = mi.Pictures(folder=SUB_APP)
SHARE_PICTURES = mi.Pictures(folder=SHARE)


# The article's menu button: three white dots.
@SUB_PICTURES.add("pot", 22, 5)
def _(c):
    for x in (3, 11, 19):
        c.circle(x, 2.5, 2.2, WHITE)


# The external page's close button: a white cross.
@SUB_PICTURES.add("wdclose", 20, 20)
def _(c):
    c.line([(4, 4), (16, 16)], 2, WHITE)
    c.line([(16, 4), (4, 16)], 2, WHITE)


# The sales report's page dots.
@SUB_PICTURES.add("icon_blue", 8, 8)
def _(c):
    c.circle(4, 4, 3.5, BLUE)


@SUB_PICTURES.add("icon_red", 8, 8)
def _(c):
    c.circle(4, 4, 3.5, RED)


# The share panel's SMS and e-mail targets, as large as its WeChat ones.
@SHARE_PICTURES.add("share_sms", 50, 50)
def _(c):
    c.circle(25, 25, 25, GREEN)
    c.rrect(12, 14, 26, 18, 4, WHITE)
    c.polygon([(17, 31), (17, 38), (24, 31)], WHITE)


@SHARE_PICTURES.add("share_email", 50, 50)
def _(c):
    c.circle(25, 25, 25, ORANGE)
    c.rrect(11, 15, 28, 20, 2, WHITE)
    c.line([(12, 16), (25, 27), (38, 16)], 2, ORANGE)


if __name__ == "__main__":
    SUB_PICTURES.write()
    SHARE_PICTURES.write()
