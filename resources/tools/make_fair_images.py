#!/usr/bin/env python3
"""Writes the purchase fair's pictures into the news and fair folder,
resources/DERivi.bundle (read by file path), at every scale, with the
drawing helpers of make_images.py, and its scan sound resources/scanVoice.mp3
(one silent MPEG frame: the stand-in plays nothing).

Run from anywhere: python3 resources/tools/make_fair_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import LIGHT_GREY, WHITE

FOLDER = os.path.join(mi.RESOURCES, "DERivi.bundle")
FAIR_BLUE = (20, 155, 213)
ORANGE = (245, 130, 32)
WECHAT_GREEN = (26, 173, 25)
PICTURES = mi.Pictures(folder=FOLDER)
picture = PICTURES.add


# The home's share row: an orange tile with a ticket.
@picture("icon_share", 45, 45)
def _(c):
    c.rrect(0, 0, 45, 45, 10, ORANGE)
    c.rrect(9, 14, 27, 17, 3, WHITE)
    c.circle(9, 22.5, 3, ORANGE)
    c.circle(36, 22.5, 3, ORANGE)
    c.line([(22.5, 16), (22.5, 29)], 1.2, ORANGE)


# The home's check row: a blue tile with a scan frame.
@picture("icon_usecupon", 45, 45)
def _(c):
    c.rrect(0, 0, 45, 45, 10, FAIR_BLUE)
    for (x, y, dx, dy) in ((11, 11, 1, 1), (34, 11, -1, 1), (11, 34, 1, -1), (34, 34, -1, -1)):
        c.line([(x, y + 7 * dy), (x, y), (x + 7 * dx, y)], 2, WHITE)
    c.line([(13, 22.5), (32, 22.5)], 2, WHITE)


# A ticket row's picture until it arrives (and a share's thumbnail then).
@picture("placeholder-ticket", 300, 169)
def _(c):
    c.fill(LIGHT_GREY)
    c.rrect(110, 52, 80, 50, 8, WHITE)
    c.circle(110, 77, 8, LIGHT_GREY)
    c.circle(190, 77, 8, LIGHT_GREY)
    c.line([(150, 58), (150, 96)], 2, LIGHT_GREY)


# The share sheet's targets: WeChat chat and Moments.
@picture("wechat", 50, 50)
def _(c):
    c.circle(25, 25, 25, WECHAT_GREEN)
    c.ellipse(21, 22, 11, 9, WHITE)
    c.ellipse(30, 29, 9, 7.5, WHITE)
    c.circle(17.5, 20, 1.6, WECHAT_GREEN)
    c.circle(24.5, 20, 1.6, WECHAT_GREEN)


@picture("wechatquan", 50, 50)
def _(c):
    c.circle(25, 25, 25, WHITE)
    c.ring(25, 25, 24, 1, LIGHT_GREY)
    for i, colour in enumerate(((230, 70, 60), (250, 190, 40), (60, 180, 90), (50, 130, 220))):
        x = 25 + (-5 if i in (0, 3) else 5)
        y = 25 + (-5 if i < 2 else 5)
        c.circle(x, y, 8, colour, 0.85)


# The scanner's sweeping line.
@picture("qr_scan_line", 250, 2)
def _(c):
    c.fill((83, 239, 111))


# The scanner toast's verdicts.
@picture("icon_confirm_sucess", 20, 20)
def _(c):
    c.circle(10, 10, 10, (60, 190, 90))
    c.line([(5, 10.5), (8.5, 14), (15, 6.5)], 2, WHITE)


@picture("icon_confirm_fail", 20, 20)
def _(c):
    c.circle(10, 10, 10, (225, 70, 60))
    c.line([(6, 6), (14, 14)], 2, WHITE)
    c.line([(14, 6), (6, 14)], 2, WHITE)


def silent_mp3():
    # MPEG-1 layer III, 128 kbit/s, 44.1 kHz, mono, no padding: 417 bytes.
    header = bytes([0xFF, 0xFB, 0x90, 0xC4])
    return (header + bytes(417 - len(header))) * 8


def write():
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
    mi.write(os.path.join(mi.RESOURCES, "scanVoice.mp3"), silent_mp3())


if __name__ == "__main__":
    write()
