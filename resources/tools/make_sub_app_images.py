#!/usr/bin/env python3
"""Writes the business sub-app's pictures into its own image folder,
resources/VeskSubApplication.bundle (read by file path, not through the
build bundle), at every scale, with the drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_sub_app_images.py
The generated files are committed; run it again after changing a drawing."""
import os

import make_images as mi
from make_images import LIGHT_GREY, WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")
DRAWINGS = {}  # file stem → (extension, w pt, h pt, draw)


def picture(name, w, h):
    stem, ext = os.path.splitext(name)
    def register(draw):
        DRAWINGS[stem] = (ext or ".png", w, h, draw)
        return draw
    return register


def chevron(c, w, h, colour, width):
    c.line([(w * 0.7, h * 0.15), (w * 0.3, h * 0.5), (w * 0.7, h * 0.85)], width, colour)


# The container's back button: a white chevron beside "返回".
@picture("navigationBack", 12, 21)
def _(c):
    chevron(c, 12, 21, WHITE, 2)


# The base screen's image back button.
@picture("fanhui1.png", 20, 30)
def _(c):
    chevron(c, 20, 30, WHITE, 2.2)


# The bar families' back buttons, plain and pressed.
for stem in ("goBack", "veskstore_goback", "veskbusiness_goback"):
    @picture(stem + "_normal.png", 12, 20.4)
    def _(c):
        chevron(c, 12, 20.4, WHITE, 2)

    @picture(stem + "_press.png", 12, 20.4)
    def _(c):
        chevron(c, 12, 20.4, LIGHT_GREY, 2)


# The add buttons, plain and pressed.
for stem in ("veskstore_add", "veskbusiness_add"):
    for state, colour in (("normal", WHITE), ("press", LIGHT_GREY)):
        @picture("%s_%s.png" % (stem, state), 18, 18)
        def _(c, colour=colour):
            c.line([(9, 2), (9, 16)], 2, colour)
            c.line([(2, 9), (16, 9)], 2, colour)


# The date pop-up's rules above and below the wheel.
@picture("line_horizontal.png", 320, 1)
def _(c):
    c.fill(LIGHT_GREY)


# The toasts' icons.
@picture("success.png", 37, 37)
def _(c):
    c.ring(18.5, 18.5, 16, 2.4, WHITE)
    c.line([(10, 19), (16, 25), (27, 13)], 2.6, WHITE)


@picture("error.png", 37, 37)
def _(c):
    c.ring(18.5, 18.5, 16, 2.4, WHITE)
    c.line([(12, 12), (25, 25)], 2.6, WHITE)
    c.line([(25, 12), (12, 25)], 2.6, WHITE)


# The loading indicator: a blue ring with a bright head (it turns by thirds)
# and the bee inside it (it fades by thirds).
LOADING_BLUE = (2, 139, 230)


@picture("LoadingLoop.png", 60, 60)
def _(c):
    c.ring(30, 30, 26, 3, LOADING_BLUE, 0.35)
    c.circle(30, 4, 4.5, LOADING_BLUE)
    c.circle(52.5, 43, 3, LOADING_BLUE, 0.7)


@picture("LoadingBee.png", 30, 30)
def _(c):
    c.ellipse(10, 9, 6, 4, WHITE, 0.9)   # wings
    c.ellipse(20, 9, 6, 4, WHITE, 0.9)
    c.ellipse(15, 17, 8, 9, mi.AMBER)      # body
    c.line([(8, 15), (22, 15)], 2, mi.DARK)
    c.line([(8, 20), (22, 20)], 2, mi.DARK)
    c.circle(15, 9, 3, mi.DARK)          # head


# The meeting module: its three entries, the progress overlay's close badge,
# the held list's "more" circle, the action grid's close button and the
# leave form's clear button.
MEETING_PURPLE = (94, 53, 177)
MEETING_ORANGE = (253, 115, 27)
MEETING_BLUE = (72, 153, 223)


@picture("my_meeting.png", 70, 70)
def _(c):
    c.rrect(0, 0, 70, 70, 14, MEETING_PURPLE)
    c.rrect(16, 20, 38, 30, 4, WHITE)
    c.line([(24, 14), (24, 24)], 3, WHITE)
    c.line([(46, 14), (46, 24)], 3, WHITE)
    c.line([(22, 33), (48, 33)], 2, MEETING_PURPLE)
    c.line([(22, 41), (40, 41)], 2, MEETING_PURPLE)


@picture("my_task.png", 70, 70)
def _(c):
    c.rrect(0, 0, 70, 70, 14, MEETING_ORANGE)
    c.rrect(18, 14, 34, 42, 4, WHITE)
    c.line([(24, 30), (31, 37), (45, 23)], 3, MEETING_ORANGE)
    c.line([(25, 46), (45, 46)], 2, MEETING_ORANGE)


@picture("my_create.png", 70, 70)
def _(c):
    c.rrect(0, 0, 70, 70, 14, MEETING_BLUE)
    c.rrect(16, 16, 30, 38, 4, WHITE)
    c.line([(34, 50), (54, 24)], 4, WHITE)
    c.polygon([(31, 54), (32, 46), (37, 50)], WHITE)


@picture("close_progress.png", 20, 20)
def _(c):
    c.circle(10, 10, 10, WHITE)
    c.line([(6, 6), (14, 14)], 2, mi.DARK)
    c.line([(14, 6), (6, 14)], 2, mi.DARK)


@picture("more.png", 40, 40)
def _(c):
    c.fill(WHITE)
    for x in (12, 20, 28):
        c.circle(x, 20, 2.5, MEETING_BLUE)


@picture("close.png", 40, 40)
def _(c):
    c.circle(20, 20, 19, LIGHT_GREY)
    c.line([(13, 13), (27, 27)], 3, WHITE)
    c.line([(27, 13), (13, 27)], 3, WHITE)


@picture("clear.png", 20, 20)
def _(c):
    c.circle(10, 10, 9, LIGHT_GREY)
    c.line([(6.5, 6.5), (13.5, 13.5)], 1.8, WHITE)
    c.line([(13.5, 6.5), (6.5, 13.5)], 1.8, WHITE)


# The meeting notice: its header's logo and wordmark, the thin separators
# and the blue bands between sections; the minutes rows' file-type icons and
# their start and pause buttons.
NOTICE_BLUE = (222, 236, 250)
NOTICE_RED = (213, 43, 43)


@picture("vesk.png", 40, 40)
def _(c):
    c.circle(20, 20, 19, NOTICE_RED)
    c.polygon([(10, 12), (16, 12), (20, 26), (24, 12), (30, 12), (22, 30), (18, 30)], WHITE)


@picture("zuq.png", 200, 30)
def _(c):
    for i, x in enumerate(range(0, 200, 22)):
        c.rrect(x, 6, 18, 18, 3, NOTICE_RED if i % 2 == 0 else MEETING_BLUE)


@picture("lineBreak.png", 40, 1)
def _(c):
    c.fill((225, 225, 225))


@picture("blueBreak.png", 40, 15)
def _(c):
    c.fill(NOTICE_BLUE)


def file_icon(colour):
    def draw(c):
        c.rrect(6, 2, 28, 36, 4, colour)
        c.polygon([(26, 2), (34, 10), (26, 10)], WHITE)
        for y in (18, 24, 30):
            c.line([(11, y), (29, y)], 2, WHITE)
    return draw


for _name, _colour in (("txt_icon", (120, 144, 156)), ("word_icon", (43, 87, 154)), ("excel_icon", (33, 115, 70)),
                       ("ppt_icon", (210, 71, 38)), ("pdf_icon", (200, 30, 30)), ("image_icon", (142, 68, 173)),
                       ("press_icon", (230, 160, 20))):
    picture(_name + ".png", 40, 40)(file_icon(_colour))


@picture("start_icon.png", 30, 30)
def _(c):
    c.circle(15, 15, 14, MEETING_BLUE)
    c.polygon([(12, 9), (22, 15), (12, 21)], WHITE)


@picture("pause_icon.png", 30, 30)
def _(c):
    c.circle(15, 15, 14, MEETING_ORANGE)
    c.line([(12, 9), (12, 21)], 3, WHITE)
    c.line([(18, 9), (18, 21)], 3, WHITE)


def write():
    os.makedirs(FOLDER, exist_ok=True)
    for stem, (ext, w, h, draw) in DRAWINGS.items():
        for suffix, scale in mi.SCALES:
            c = mi.Canvas(w, h, scale)
            draw(c)
            mi.write(os.path.join(FOLDER, stem + suffix + ext), mi.encode_png(c))


if __name__ == "__main__":
    write()
