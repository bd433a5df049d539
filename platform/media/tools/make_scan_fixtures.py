"""Writes the scanner's fixture pictures (run by hand from the source root):
a QR code of an address and an EAN-13 bar code, black on white with quiet
zones, as 8-bit grey PNGs in platform/media/tests/fixtures/."""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "resources", "tools"))
import qr_code  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures")
QR_TEXT = "https://apps.vesk.example/scan?id=7"
EAN_DIGITS = "690123456789"

L_CODES = ["0001101", "0011001", "0010011", "0111101", "0100011",
           "0110001", "0101111", "0111011", "0110111", "0001011"]
G_CODES = ["0100111", "0110011", "0011011", "0100001", "0011101",
           "0111001", "0000101", "0010001", "0001001", "0010111"]
R_CODES = ["1110010", "1100110", "1101100", "1000010", "1011100",
           "1001110", "1010000", "1000100", "1001000", "1110100"]
PARITY = ["LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"]


def png(path, rows):
    height = len(rows)
    width = len(rows[0])
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def qr_rows(text, scale=6, quiet=4):
    modules = qr_code.modules(text)
    size = len(modules) + 2 * quiet
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            my, mx = y - quiet, x - quiet
            dark = 0 <= my < len(modules) and 0 <= mx < len(modules) and modules[my][mx]
            row += [0 if dark else 255] * scale
        rows += [row] * scale
    return rows


def ean13_bits(digits12):
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(digits12))
    digits = digits12 + str((10 - total % 10) % 10)
    bits = "101"
    for i, d in enumerate(digits[1:7]):
        bits += (L_CODES if PARITY[int(digits[0])][i] == "L" else G_CODES)[int(d)]
    bits += "01010"
    for d in digits[7:]:
        bits += R_CODES[int(d)]
    return bits + "101", digits


def ean_rows(bits, scale=3, quiet=12, height=80):
    row = []
    for b in "0" * quiet + bits + "0" * quiet:
        row += [0 if b == "1" else 255] * scale
    white = [255] * len(row)
    return [white] * 10 + [row] * height + [white] * 10


def main():
    png(os.path.join(OUT, "scan_qr.png"), qr_rows(QR_TEXT))
    bits, digits = ean13_bits(EAN_DIGITS)
    png(os.path.join(OUT, "scan_ean13.png"), ean_rows(bits))
    print(QR_TEXT, digits)


if __name__ == "__main__":
    main()
