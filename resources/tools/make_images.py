#!/usr/bin/env python3
"""Writes the build bundle's named images: flat, rounded file-type icons
drawn here (a coloured tile with a light band), at 1x and 2x. Run from the
repository root: python3 resources/tools/make_images.py"""
import os
import struct
import zlib

BUNDLE = os.path.join(os.path.dirname(__file__), "..", "VESKBundle.bundle")

ICONS = {
    "chat_files_image": (76, 175, 80),
    "chat_files_pdf": (229, 57, 53),
    "chat_files_excel": (46, 125, 50),
    "chat_files_word": (30, 136, 229),
    "chat_files_ppt": (244, 81, 30),
    "chat_files_zip": (121, 85, 72),
    "chat_files_txt": (96, 125, 139),
    "chat_files_html": (255, 160, 0),
    "chat_files_music": (142, 36, 170),
    "chat_files_video": (0, 137, 123),
    "chat_files_unknow": (158, 158, 158),
    "chat_yhby_icon": (57, 73, 171),
}


def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def tile(size, colour):
    radius = size // 6
    band_top, band_bottom = size * 3 // 5, size * 3 // 4

    def pixel(x, y):
        cx = min(max(x, radius), size - 1 - radius)
        cy = min(max(y, radius), size - 1 - radius)
        if (x - cx) ** 2 + (y - cy) ** 2 > radius ** 2:
            return (0, 0, 0, 0)
        if band_top <= y < band_bottom and size // 5 <= x < size * 4 // 5:
            return (255, 255, 255, 255)
        return colour + (255,)

    return png(size, size, pixel)


def main():
    for name, colour in ICONS.items():
        for suffix, size in (("", 40), ("@2x", 80)):
            with open(os.path.join(BUNDLE, name + suffix + ".png"), "wb") as f:
                f.write(tile(size, colour))


if __name__ == "__main__":
    main()
