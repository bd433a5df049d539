#!/usr/bin/env python3
"""Fills in a bundle picture's missing densities (1x, @2x, @3x) from the
largest one it has, pixel by pixel (nearest neighbour): for pictures that came
as files of one or two densities rather than from a drawing script.

Usage: scale_pictures.py NAME...   (names without density or ".png")
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import _chunk, decode_png  # noqa: E402

BUNDLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "VESKBundle.bundle")
DENSITIES = (("", 1), ("@2x", 2), ("@3x", 3))


def write_png(path, w, h, bpp, rows):
    colour = 6 if bpp == 4 else 2
    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", w, h, 8, colour, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(raw, 9)) +
                _chunk(b"IEND", b""))


def scale(name):
    have = [(s, suffix) for suffix, s in DENSITIES if os.path.exists(os.path.join(BUNDLE, name + suffix + ".png"))]
    if not have:
        sys.exit(name + ": no density to scale from")
    src_scale, src_suffix = max(have)
    with open(os.path.join(BUNDLE, name + src_suffix + ".png"), "rb") as f:
        w, h, bpp, rows = decode_png(f.read())
    for suffix, s in DENSITIES:
        path = os.path.join(BUNDLE, name + suffix + ".png")
        if os.path.exists(path):
            continue
        nw, nh = max(1, round(w * s / src_scale)), max(1, round(h * s / src_scale))
        out = []
        for y in range(nh):
            row = rows[min(h - 1, y * h // nh)]
            out.append(b"".join(row[(x * w // nw) * bpp:(x * w // nw + 1) * bpp] for x in range(nw)))
        write_png(path, nw, nh, bpp, out)
        print(path)


if __name__ == "__main__":
    for n in sys.argv[1:]:
        scale(n)
