#!/usr/bin/env python3
"""Writes the news centre's pictures into its own folder,
resources/DERivi.bundle (read by file path, not through the build bundle),
at every scale, with the drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_news_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import GREY, LIGHT_GREY, WHITE

FOLDER = os.path.join(mi.RESOURCES, "DERivi.bundle")
NEWS_RED = (158, 2, 11)
DRAWINGS = {}  # file stem -> (w pt, h pt, draw)


def picture(stem, w, h):
    def register(draw):
        DRAWINGS[stem] = (w, h, draw)
        return draw
    return register


# The detail screen's back button: a white chevron.
@picture("icon_back", 12, 21)
def _(c):
    c.line([(8.4, 3), (3.6, 10.5), (8.4, 18)], 2, WHITE)


# The like button's thumb: a grey heart.
@picture("icon_likeBtn", 16, 16)
def _(c):
    c.circle(5, 6, 3.6, GREY)
    c.circle(11, 6, 3.6, GREY)
    c.polygon([(1.6, 7.4), (14.4, 7.4), (8, 14.4)], GREY)


# The activity centre's banner: red with pale bands.
@picture("pic_banner", 375, 200)
def _(c):
    c.fill(NEWS_RED)
    for i, alpha in enumerate((0.18, 0.12, 0.08)):
        c.rrect(-40 + i * 130, 40 + i * 30, 220, 120, 60, WHITE, alpha)
    c.rrect(40, 150, 295, 8, 4, WHITE, 0.6)


# A row's picture until its thumbnail arrives.
@picture("Vesk", 80, 59)
def _(c):
    c.fill(LIGHT_GREY)
    c.ring(40, 29.5, 14, 3, WHITE)
    c.line([(31, 22), (40, 37), (49, 22)], 3, WHITE)


# The slide menu's background.
@picture("leftbackiamge", 320, 568)
def _(c):
    c.fill((60, 8, 12))
    c.circle(60, 120, 90, NEWS_RED, 0.5)
    c.circle(260, 420, 140, NEWS_RED, 0.35)


# The activity centre's search key: a white magnifier.
@picture("icon_新闻中心_search", 20, 20)
def _(c):
    c.ring(8.5, 8.5, 6, 2, WHITE)
    c.line([(13, 13), (18, 18)], 2.4, WHITE)


# An earlier search's mark: a grey clock.
@picture("ic_search_history1", 16, 16)
def _(c):
    c.ring(8, 8, 6.5, 1.4, GREY)
    c.line([(8, 4.5), (8, 8), (10.8, 9.6)], 1.4, GREY)


# The news detail's view counter: a grey eye.
@picture("icon_look", 16, 16)
def _(c):
    c.ring(8, 8, 6.5, 1.4, GREY)
    c.circle(8, 8, 2.6, GREY)


# The share counter: a grey arrow leaving a box.
@picture("icon_shareBtn", 16, 16)
def _(c):
    c.line([(3, 8), (3, 14), (13, 14), (13, 8)], 1.4, GREY)
    c.line([(8, 11), (8, 2)], 1.4, GREY)
    c.line([(4.8, 5), (8, 2), (11.2, 5)], 1.4, GREY)


# A video row's play key over its cover: a white triangle in a ring.
@picture("icon_play", 50, 50)
def _(c):
    c.circle(25, 25, 23, (0, 0, 0), 0.35)
    c.ring(25, 25, 22, 2.4, WHITE)
    c.polygon([(19, 14), (37, 25), (19, 36)], WHITE)


def write():
    os.makedirs(FOLDER, exist_ok=True)
    for stem, (w, h, draw) in DRAWINGS.items():
        for suffix, scale in mi.SCALES:
            c = mi.Canvas(w, h, scale)
            draw(c)
            mi.write(os.path.join(FOLDER, stem + suffix + ".png"), mi.encode_png(c))


if __name__ == "__main__":
    write()
