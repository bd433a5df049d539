#!/usr/bin/env python3
"""Writes the pager keys of the chat-record list (first, previous, next and
last page, each enabled and disabled) for its light bar, with the drawing
helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_chat_records_images.py
The generated files are committed; run it again after changing a drawing."""
import make_images as mi
from make_images import BRAND_LIGHT, LIGHT_GREY

PICTURES = mi.Pictures()
picture = PICTURES.add

# name → (direction: -1 left, 1 right; with a bar at the far end)
KEYS = {"history_first": (-1, True), "history_pre": (-1, False),
        "history_next": (1, False), "history_last": (1, True)}


def pager_key(name, direction, bar, colour):
    @picture(name, 40, 30)
    def draw(c):
        # A chevron, and for first and last a stop bar beyond its tip.
        tip = 20 + direction * 6
        back = tip - direction * 10
        c.line([(back, 7), (tip, 15), (back, 23)], 3, colour)
        if bar:
            c.rrect(tip + (4.5 if direction > 0 else -7), 7, 2.5, 16, 1, colour)


for key_name, (key_direction, key_bar) in KEYS.items():
    pager_key(key_name, key_direction, key_bar, BRAND_LIGHT)
    pager_key(key_name + "_disable", key_direction, key_bar, LIGHT_GREY)


if __name__ == "__main__":
    PICTURES.write()
