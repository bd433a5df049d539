#!/usr/bin/env python3
"""Writes the 360-degree evaluation's pictures into the business sub-app's
image folder, resources/VeskSubApplication.bundle, at every scale, with the
drawing helpers of make_images.py.

Run from anywhere: python3 resources/tools/make_evaluation_images.py
The generated files are committed; run it again after changing a drawing."""
import math
import os

import make_images as mi
from make_images import WHITE

FOLDER = os.path.join(mi.RESOURCES, "VeskSubApplication.bundle")

GOLD = (245, 178, 36)
STAR_GREY = (204, 204, 204)
SCORE_RED = (228, 69, 125)
BLUE = (2, 139, 230)
ARROW_GREY = (187, 187, 187)


PICTURES = mi.Pictures(folder=FOLDER)
picture = PICTURES.add


def star_points(cx, cy, outer, inner):
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


# The scoring row's stars, off and on (one per fifth of the row).
@picture("EvaluationUnselectedStar", 30, 30)
def _(c):
    c.polygon(star_points(15, 16, 13, 5.5), STAR_GREY)


@picture("EvaluationSelectedStar", 30, 30)
def _(c):
    c.polygon(star_points(15, 16, 13, 5.5), GOLD)


# The display stars of grades and scores.
@picture("EvaluationScoreStar", 19, 18)
def _(c):
    c.polygon(star_points(9.5, 9.6, 8.8, 3.7), GOLD)


# The fixed colleague picture.
@picture("EvaluationAvatar", 42, 42)
def _(c):
    c.circle(21, 21, 21, (120, 170, 220))
    mi.person(c, 21, 8, 26, WHITE)


# The not-familiar tick, off and on.
@picture("EvaluationGrayCheckMark", 30, 30)
def _(c):
    c.ring(15, 15, 12, 1.6, STAR_GREY)
    c.line([(9, 15.5), (13.5, 20), (21.5, 11)], 2, STAR_GREY)


@picture("EvaluationGreenCheckMark", 30, 30)
def _(c):
    c.circle(15, 15, 12.8, mi.GREEN)
    c.line([(9, 15.5), (13.5, 20), (21.5, 11)], 2.2, WHITE)


# The menu's icons and its row arrow.
@picture("ObtainedEvaluation", 21, 21)
def _(c):
    c.rrect(1, 1, 19, 19, 4, SCORE_RED)
    c.polygon(star_points(10.5, 11, 7.5, 3.2), WHITE)


@picture("MadeEvaluation", 21, 21)
def _(c):
    c.rrect(1, 1, 19, 19, 4, BLUE)
    c.line([(5, 15), (15, 5)], 2.2, WHITE)
    c.line([(5, 16.5), (9, 16.5)], 1.6, WHITE)


@picture("EvaluationTask", 21, 21)
def _(c):
    c.rrect(1, 1, 19, 19, 4, GOLD)
    for y in (6, 10.5, 15):
        c.line([(5, y), (16, y)], 1.6, WHITE)


@picture("EvaluationSelectedArrow", 9, 16)
def _(c):
    c.line([(1.5, 1.5), (7.5, 8), (1.5, 14.5)], 1.6, ARROW_GREY)


# The description toggle of an obtained evaluation.
@picture("EvaluationDownArrow", 14, 8)
def _(c):
    c.line([(1.5, 1.5), (7, 6.5), (12.5, 1.5)], 1.6, ARROW_GREY)


@picture("EvaluationUpArrow", 14, 8)
def _(c):
    c.line([(1.5, 6.5), (7, 1.5), (12.5, 6.5)], 1.6, ARROW_GREY)


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    PICTURES.write()
