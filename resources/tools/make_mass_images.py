#!/usr/bin/env python3
"""Writes the pictures of the mass-message screens and the received
broadcasts into the build bundle, with the drawing helpers of
make_images.py: the mass cell's header band (plain and pressed) and voice
button (plain and pressed), the mass list's empty-state picture and the
broadcast list's unread dot.

Run from anywhere: python3 resources/tools/make_mass_images.py
The generated files are committed; run it again after changing a drawing."""
import make_images as mi
from make_images import BRAND_LIGHT, LIGHT_GREY, ORANGE, RED, SKY, WHITE

PICTURES = mi.Pictures()
picture = PICTURES.add

HEADER_FILL = (246, 247, 249)
HEADER_PRESSED = (226, 232, 240)


def header_band(c, fill):
    # Rounded at the top, flat where the body joins below; a hairline under
    # the counts. Stretched between caps 28/12/28/37.
    c.rrect(0, 0, 64, 60, 6, fill)
    c.rrect(0, 54, 64, 6, 0, fill)
    c.rrect(0, 59, 64, 1, 0, LIGHT_GREY)
    c.rrect_outline(0.5, 0.5, 63, 62, 6, 1, LIGHT_GREY)
    # The arrow at the right end: the band opens the recipients.
    c.line([(48, 24), (54, 30), (48, 36)], 1.6, (160, 166, 176))


@picture("section_top_bg", 64, 60)
def _(c):
    header_band(c, HEADER_FILL)


@picture("section_top_bg_hl", 64, 60)
def _(c):
    header_band(c, HEADER_PRESSED)


@picture("mass_msg_audio_btn", 40, 44)
def _(c):
    c.rrect(0.5, 0.5, 39, 43, 8, (232, 242, 252))
    c.rrect_outline(0.5, 0.5, 39, 43, 8, 1, SKY)


@picture("mass_msg_audio_btn_click", 40, 44)
def _(c):
    c.rrect(0.5, 0.5, 39, 43, 8, (200, 224, 248))
    c.rrect_outline(0.5, 0.5, 39, 43, 8, 1, BRAND_LIGHT)


# The empty list's picture: the entry's fan of bubbles, large.
@picture("yihuwanying_big", 100, 100)
def _(c):
    c.circle(50, 50, 48, ORANGE)
    mi.bubble(c, 18, 26, 34, 25, WHITE)
    for y in (24, 44, 64):
        c.circle(73, y + 6, 6.5, WHITE)
        c.line([(52, 40), (67, y + 6)], 2.2, WHITE)


@picture("broadcast_new", 10, 10)
def _(c):
    c.circle(5, 5, 5, RED)


if __name__ == "__main__":
    PICTURES.write()
