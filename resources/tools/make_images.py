#!/usr/bin/env python3
"""Writes every picture of the build bundle (and the main bundle's "arrow"):
flat drawings in the build's colours, anti-aliased from signed distances,
at 1x, 2x and 3x. Texts on the guide pages are set by pango-view (package
pango1.0-tools) in Noto Sans CJK; without it the pages are drawn without
text. Only the standard library otherwise.

Run from anywhere: python3 resources/tools/make_images.py ("faces" as the
one argument writes only the face pictures)
The generated files are committed; run it again after changing a drawing."""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
RESOURCES = os.path.normpath(os.path.join(HERE, ".."))
BUNDLE = os.path.join(RESOURCES, "VESKBundle.bundle")

# The build's colours.
BRAND = (27, 73, 138)
BRAND_LIGHT = (52, 120, 206)
SKY = (88, 160, 232)
WHITE = (255, 255, 255)
GREY = (150, 154, 160)
LIGHT_GREY = (221, 223, 227)
DARK = (51, 51, 51)
GREEN = (46, 170, 92)
ORANGE = (245, 152, 36)
RED = (234, 67, 53)
ROSE = (232, 108, 142)
TEAL = (0, 150, 136)
PURPLE = (126, 87, 194)
AMBER = (255, 179, 0)

SCALES = (("", 1), ("@2x", 2), ("@3x", 3))

# ---- PNG / GIF files --------------------------------------------------------


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(canvas):
    raw = bytearray()
    w, h = canvas.w, canvas.h
    for y in range(h):
        raw.append(0)
        row = canvas.px[y * w * 4:(y + 1) * w * 4]
        for x in range(w):
            r, g, b, a = row[4 * x:4 * x + 4]
            if a <= 0.0:
                raw.extend((0, 0, 0, 0))
            else:
                # Stored premultiplied; PNG wants straight colour.
                raw.extend((_byte(r / a), _byte(g / a), _byte(b / a), _byte(a)))
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            _chunk(b"IEND", b""))


def decode_png(data):
    """RGBA or RGB, 8 bits, not interlaced (what pango-view and the client's
    screenshots write): (width, height, bytes per pixel, rows)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    out, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 0:
            out.append(bytes(line))
            prev = line
            continue
        if f == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
            out.append(bytes(line))
            prev = line
            continue
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(bytes(line))
        prev = line
    return w, h, bpp, out


def encode_gif(canvas):
    """One frame, a palette of the picture's most frequent colours."""
    w, h = canvas.w, canvas.h
    pixels = []
    for i in range(w * h):
        r, g, b, a = canvas.px[4 * i:4 * i + 4]
        pixels.append((_byte(r), _byte(g), _byte(b)) if a > 0 else (0, 0, 0))
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    palette, nearest = _gif_palette(counts, 256)
    out = bytearray(_gif_header(w, h, palette))
    out += _gif_image(w, h, [nearest[p] for p in pixels])
    out += b"\x3b"
    return bytes(out)


def _gif_palette(counts, size):
    """The `size` most frequent colours, and each colour's nearest entry."""
    palette = sorted(counts, key=lambda p: -counts[p])[:size]
    nearest = {}
    for p in counts:
        nearest[p] = min(range(len(palette)),
                         key=lambda k: (palette[k][0] - p[0]) ** 2 + (palette[k][1] - p[1]) ** 2 +
                         (palette[k][2] - p[2]) ** 2)
    return palette, nearest


def _gif_header(w, h, colours):
    """The screen descriptor with a 256-entry global colour table."""
    table = b"".join(bytes(p) for p in colours) + b"\0" * (3 * (256 - len(colours)))
    return b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + table


def _gif_image(w, h, indices):
    """One full-screen image: its descriptor and 8-bit LZW data in sub-blocks."""
    out = bytearray(b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0) + bytes([8]))
    data = _lzw(indices, 8)
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out += bytes([len(block)]) + block
    out += b"\x00"
    return bytes(out)


def _lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    bits = bytearray()
    acc, nacc = 0, 0

    def emit(code, size):
        nonlocal acc, nacc
        acc |= code << nacc
        nacc += size
        while nacc >= 8:
            bits.append(acc & 255)
            acc >>= 8
            nacc -= 8

    size = min_size + 1
    table = {}
    nxt = end + 1
    emit(clear, size)
    current = None
    for k in indices:
        if current is None:
            current = k
            continue
        code = table.get((current, k))
        if code is not None:
            current = code
            continue
        emit(current, size)
        if nxt < 4096:
            table[(current, k)] = nxt
            if nxt == (1 << size) and size < 12:
                size += 1
            nxt += 1
        else:
            emit(clear, size)
            table = {}
            size, nxt = min_size + 1, end + 1
        current = k
    if current is not None:
        emit(current, size)
    emit(end, size)
    if nacc:
        bits.append(acc & 255)
    return bytes(bits)


def _byte(v):
    return max(0, min(255, int(round(v * 255)))) if isinstance(v, float) else max(0, min(255, v))


# ---- Drawing ----------------------------------------------------------------


class Canvas:
    """Premultiplied float RGBA; shapes are given in points and drawn at
    `scale` pixels per point with one pixel of edge softening."""

    def __init__(self, w_pt, h_pt, scale):
        self.scale = scale
        self.w, self.h = int(round(w_pt * scale)), int(round(h_pt * scale))
        self.px = [0.0] * (self.w * self.h * 4)

    def fill(self, colour, alpha=1.0):
        self.shape(lambda x, y: -1e9, (0, 0, self.w / self.scale, self.h / self.scale), colour, alpha)

    def shape(self, sdf, box, colour, alpha=1.0, shade=None):
        """Draws where the signed distance (points, negative inside) says;
        `shade(x, y)` may give a per-pixel colour instead of `colour`."""
        s = self.scale
        x0, y0 = max(0, int(math.floor(box[0] * s)) - 1), max(0, int(math.floor(box[1] * s)) - 1)
        x1, y1 = min(self.w, int(math.ceil(box[2] * s)) + 1), min(self.h, int(math.ceil(box[3] * s)) + 1)
        cr, cg, cb = (c / 255.0 for c in colour)
        px = self.px
        for py in range(y0, y1):
            y = (py + 0.5) / s
            base = py * self.w * 4
            for pxx in range(x0, x1):
                x = (pxx + 0.5) / s
                d = sdf(x, y) * s
                cover = 0.5 - d
                if cover <= 0:
                    continue
                a = alpha * (1.0 if cover >= 1 else cover)
                if shade:
                    cr, cg, cb = (c / 255.0 for c in shade(x, y))
                i = base + 4 * pxx
                keep = 1 - a
                px[i] = cr * a + px[i] * keep
                px[i + 1] = cg * a + px[i + 1] * keep
                px[i + 2] = cb * a + px[i + 2] * keep
                px[i + 3] = a + px[i + 3] * keep

    def blit(self, rows, w, h, bpp, x_pt, y_pt, colour_alpha=1.0):
        """Pixels (straight RGBA rows) placed with their top-left at a point."""
        ox, oy = int(round(x_pt * self.scale)), int(round(y_pt * self.scale))
        for yy in range(h):
            ty = oy + yy
            if not 0 <= ty < self.h:
                continue
            row = rows[yy]
            for xx in range(w):
                tx = ox + xx
                if not 0 <= tx < self.w:
                    continue
                a = (row[bpp * xx + 3] if bpp == 4 else 255) / 255.0 * colour_alpha
                if a <= 0:
                    continue
                i = (ty * self.w + tx) * 4
                keep = 1 - a
                for c in range(3):
                    self.px[i + c] = row[bpp * xx + c] / 255.0 * a + self.px[i + c] * keep
                self.px[i + 3] = a + self.px[i + 3] * keep

    # Shapes (all in points).
    def circle(self, cx, cy, r, colour, alpha=1.0):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), colour, alpha)

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2,
                   (cx - r - width, cy - r - width, cx + r + width, cy + r + width), colour, alpha)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=1.0):
        def sdf(x, y):
            k = math.hypot((x - cx) / rx, (y - cy) / ry)
            return (k - 1) * min(rx, ry)
        self.shape(sdf, (cx - rx, cy - ry, cx + rx, cy + ry), colour, alpha)

    def rrect(self, x, y, w, h, r, colour, alpha=1.0, shade=None):
        self.shape(_rrect_sdf(x, y, w, h, r), (x, y, x + w, y + h), colour, alpha, shade)

    def rrect_outline(self, x, y, w, h, r, width, colour, alpha=1.0):
        outer = _rrect_sdf(x, y, w, h, r)
        self.shape(lambda px, py: abs(outer(px, py) + width / 2) - width / 2, (x, y, x + w, y + h), colour, alpha)

    def line(self, points, width, colour, alpha=1.0):
        """A polyline with round caps and joins."""
        segs = list(zip(points, points[1:]))
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def sdf(x, y):
            return min(_seg_dist(x, y, a, b) for a, b in segs) - width / 2
        self.shape(sdf, (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width), colour, alpha)

    def polygon(self, points, colour, alpha=1.0):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        edges = list(zip(points, points[1:] + points[:1]))

        def sdf(x, y):
            d = min(_seg_dist(x, y, a, b) for a, b in edges)
            inside = False
            for (ax, ay), (bx, by) in edges:
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    inside = not inside
            return -d if inside else d
        self.shape(sdf, (min(xs), min(ys), max(xs), max(ys)), colour, alpha)


def _rrect_sdf(x, y, w, h, r):
    cx, cy, hx, hy = x + w / 2, y + h / 2, w / 2 - r, h / 2 - r

    def sdf(px, py):
        qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return sdf


def _seg_dist(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0 if ll == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / ll))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


# ---- Glyphs shared by several pictures ---------------------------------------


def person(c, cx, top, size, colour, long_hair=False):
    """A head and shoulders, `size` points high, from `top`."""
    head = size * 0.22
    if long_hair:
        c.ellipse(cx, top + head * 1.25, head * 1.3, head * 1.45, colour, 0.55)
    c.circle(cx, top + head * 1.1, head, colour)
    sh_top = top + size * 0.52
    c.rrect(cx - size * 0.38, sh_top, size * 0.76, size * 0.55, size * 0.3, colour)


def tick_mark(c, x, y, w, colour, width):
    c.line([(x, y + w * 0.5), (x + w * 0.38, y + w * 0.85), (x + w, y + w * 0.1)], width, colour)


def padlock(c, cx, cy, s, body, shackle_colour=None):
    c.ring(cx, cy - s * 0.18, s * 0.26, s * 0.12, shackle_colour or body)
    c.rrect(cx - s * 0.38, cy - s * 0.12, s * 0.76, s * 0.56, s * 0.08, body)


def bell(c, cx, cy, s, colour):
    c.polygon([(cx - s * 0.34, cy + s * 0.22), (cx - s * 0.26, cy - s * 0.12), (cx, cy - s * 0.36),
               (cx + s * 0.26, cy - s * 0.12), (cx + s * 0.34, cy + s * 0.22)], colour)
    c.circle(cx, cy - s * 0.1, s * 0.26, colour)
    c.rrect(cx - s * 0.42, cy + s * 0.18, s * 0.84, s * 0.1, s * 0.05, colour)
    c.circle(cx, cy + s * 0.36, s * 0.08, colour)


def bubble(c, x, y, w, h, colour, alpha=1.0):
    c.rrect(x, y, w, h, h * 0.42, colour, alpha)
    c.polygon([(x + w * 0.2, y + h * 0.8), (x + w * 0.12, y + h * 1.25), (x + w * 0.42, y + h * 0.9)], colour, alpha)


def eye(c, cx, cy, s, colour, crossed):
    c.line([(cx - s * 0.42, cy), (cx - s * 0.2, cy - s * 0.2), (cx, cy - s * 0.25), (cx + s * 0.2, cy - s * 0.2),
            (cx + s * 0.42, cy), (cx + s * 0.2, cy + s * 0.2), (cx, cy + s * 0.25), (cx - s * 0.2, cy + s * 0.2),
            (cx - s * 0.42, cy)], s * 0.08, colour)
    c.circle(cx, cy, s * 0.11, colour)
    if crossed:
        c.line([(cx - s * 0.36, cy + s * 0.36), (cx + s * 0.36, cy - s * 0.36)], s * 0.08, colour)


def tile(c, w, h, colour):
    c.rrect(0, 0, w, h, min(w, h) * 0.15, colour,
            shade=lambda x, y: _mix(_lighter(colour, 0.18), colour, y / h))


def _mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _lighter(colour, k):
    return _mix(colour, WHITE, k)


# ---- The pictures -------------------------------------------------------------


class Pictures:
    """Drawings by name, each written into the build bundle at every scale in
    one format; the other picture scripts keep their own set."""

    def __init__(self, extension=".png", encode=encode_png, folder=None):
        self.extension, self.encode = extension, encode
        self.folder = folder  # another folder than the build bundle
        self.drawings = {}  # name → (width pt, height pt, draw(canvas))

    def add(self, name, w, h):
        """Registers the decorated draw(canvas) under `name`."""
        def register(draw):
            self.drawings[name] = (w, h, draw)
            return draw
        return register

    def write(self):
        for name, (w, h, draw) in self.drawings.items():
            for suffix, scale in SCALES:
                c = Canvas(w, h, scale)
                draw(c)
                write(os.path.join(self.folder or BUNDLE, name + suffix + self.extension), self.encode(c))


PICTURES = Pictures()
picture = PICTURES.add
# Pictures the client names with ".gif".
GIF_PICTURES = Pictures(".gif", encode_gif)
gif_picture = GIF_PICTURES.add


def logo(name, colour, long_hair=False, lock=False, grey=False):
    @picture(name, 40, 40)
    def draw(c):
        tile(c, 40, 40, GREY if grey else colour)
        person(c, 20, 7, 33, WHITE, long_hair)
        if lock:
            c.circle(31, 31, 8.5, DARK)
            padlock(c, 31, 31.5, 10, WHITE)


logo("male", SKY)
logo("female", ROSE, long_hair=True)
logo("male_encrypt", SKY, lock=True)
logo("female_encrypt", ROSE, long_hair=True, lock=True)
logo("offline", GREY, grey=True)


def overlay(name, colour, glyph):
    @picture(name, 12, 12)
    def draw(c):
        c.circle(6, 6, 6, WHITE)
        c.circle(6, 6, 5, colour)
        glyph(c)


overlay("cell_phone", GREEN, lambda c: (c.rrect(4.2, 2.6, 3.6, 6.8, 0.8, WHITE), c.circle(6, 8.2, 0.5, GREEN)))
overlay("status_leave", ORANGE, lambda c: c.line([(6, 3.2), (6, 6), (8, 7.4)], 1.1, WHITE))
overlay("pc_login", GREEN, lambda c: (c.rrect(3.2, 3.4, 5.6, 3.8, 0.6, WHITE), c.line([(4.6, 8.6), (7.4, 8.6)], 0.9, WHITE)))
overlay("offline_icon", GREY, lambda c: c.line([(4, 6), (8, 6)], 1.3, WHITE))


# The conversation list's reconnect header: a circular arrow in the link blue.
@picture("relink_button", 20, 20)
def _(c):
    blue = (2, 139, 230)
    c.ring(10, 10, 7, 1.8, blue)
    c.rrect(11, 1, 9, 6, 0, WHITE)
    c.polygon([(10, 0.5), (15, 3), (10, 6.5)], blue)


@picture("no_alarm_white", 14, 14)
def _(c):
    bell(c, 7, 7, 12, WHITE)
    c.line([(2, 12), (12, 2)], 1.4, WHITE)


@picture("no_alarm_gray", 14, 14)
def _(c):
    bell(c, 7, 7, 12, GREY)
    c.line([(2, 12), (12, 2)], 1.4, GREY)


@picture("checkbox_unchecked", 15, 15)
def _(c):
    c.rrect(0.5, 0.5, 14, 14, 3, WHITE)
    c.rrect_outline(0.5, 0.5, 14, 14, 3, 1.2, GREY)


@picture("checkbox_checked", 15, 15)
def _(c):
    c.rrect(0.5, 0.5, 14, 14, 3, BRAND_LIGHT)
    tick_mark(c, 3.6, 4, 7.8, WHITE, 1.8)


@picture("tick", 37, 37)
def _(c):
    tick_mark(c, 6, 7, 25, WHITE, 3.6)


@picture("app_new_push", 20, 20)
def _(c):
    c.circle(10, 10, 10, RED)


@picture("rootDeptBtn1", 10, 10)
def _(c):
    c.fill(BRAND)


# The contacts tab's path strip: the root below other levels, the current
# level, the levels between.
@picture("rootDeptBtn2", 10, 10)
def _(c):
    c.fill(BRAND_LIGHT)


@picture("deptNavBtn1", 10, 10)
def _(c):
    c.fill((232, 240, 250))


@picture("deptNavBtn2", 10, 10)
def _(c):
    c.fill((247, 247, 247))


@picture("right_button_bg", 32, 44)
def _(c):
    c.rrect(2, 12, 1, 20, 0.5, WHITE, 0.35)


# The plain web page's "more" button (open in the browser): three dots.
@picture("more_ios", 30, 30)
def _(c):
    for cx in (8, 15, 22):
        c.circle(cx, 15, 2.2, WHITE)


@picture("left_button_bg", 32, 40)
def _(c):
    # The back chevron in the left cap; the title sits after it.
    c.line([(15, 11), (7, 20), (15, 29)], 2.6, WHITE)


@picture("login_button_new", 30, 44)
def _(c):
    c.rrect(0, 0, 30, 44, 5, BRAND, shade=lambda x, y: _mix(BRAND_LIGHT, BRAND, y / 44))


def server_config_gear(c, colour, cx=11, cy=11):
    for k in range(8):
        a = k * math.pi / 4
        c.line([(cx + 6 * math.cos(a), cy + 6 * math.sin(a)), (cx + 9 * math.cos(a), cy + 9 * math.sin(a))], 3.2,
               colour)
    c.ring(cx, cy, 5.2, 3, colour)


@picture("server_config", 22, 22)
def _(c):
    server_config_gear(c, WHITE)


@picture("server_config_click", 22, 22)
def _(c):
    server_config_gear(c, LIGHT_GREY)


# The main tab bar's icons, 24 points: grey, and the brand colour when selected.
TAB_GREY = (120, 127, 142)


def tab_icon(name, draw):
    for suffix, colour in (("", TAB_GREY), ("_click", BRAND)):
        picture("icon_" + name + suffix, 24, 24)(lambda c, colour=colour: draw(c, colour))


tab_icon("conversation", lambda c, k: bubble(c, 2, 3, 20, 14, k))
tab_icon("contacts", lambda c, k: (person(c, 7, 4, 15, k), person(c, 17.5, 6.5, 12, k)))
tab_icon("mine", lambda c, k: (c.ring(12, 12, 10, 1.8, k), person(c, 12, 5.5, 13, k)))
tab_icon("main", lambda c, k: (c.polygon([(2, 11), (12, 2.5), (22, 11)], k), c.rrect(5, 10, 14, 11, 1.5, k)))
tab_icon("work", lambda c, k: (c.rrect_outline(8.5, 3, 7, 5, 1.5, 1.8, k), c.rrect(2, 7, 20, 14, 2.5, k)))
tab_icon("found", lambda c, k: (c.ring(12, 12, 10, 1.8, k),
                                c.polygon([(15.5, 8.5), (13.5, 13.5), (8.5, 15.5), (10.5, 10.5)], k)))
tab_icon("setting", lambda c, k: server_config_gear(c, k, 12, 12))


@picture("big_group_logo_bg", 100, 100)
def _(c):
    c.fill(LIGHT_GREY)


# The conversation list's member grid behind up to four member logos.
@picture("group_logo_bg", 40, 40)
def _(c):
    c.rrect(0, 0, 40, 40, 6, LIGHT_GREY)


# A message still on its way: a grey clock.
@picture("sending_status", 19, 19)
def _(c):
    c.ring(9.5, 9.5, 7.5, 1.6, GREY)
    c.line([(9.5, 5), (9.5, 9.5), (12.5, 11.5)], 1.5, GREY)


# A message the server refused: a disc with a white "!".
def resend_mark(c, colour):
    c.circle(9.5, 9.5, 9, colour)
    c.line([(9.5, 4.5), (9.5, 11)], 2.2, WHITE)
    c.circle(9.5, 14.3, 1.3, WHITE)


picture("send_fail", 19, 19)(lambda c: resend_mark(c, RED))
# The generic message cell's resend button: the same mark, darker while
# pressed.
gif_picture("send_msg_fail", 19, 19)(lambda c: resend_mark(c, RED))
gif_picture("send_msg_fail_down", 19, 19)(lambda c: resend_mark(c, (170, 40, 30)))


# Message rows: the unplayed mark, the multi-select check marks, the
# read-confirm flags, the voice waves, the video placeholder and the file
# transfer buttons (stop, download again, upload again).
@picture("new_msg_icon", 8, 8)
def _(c):
    c.circle(4, 4, 4, RED)


@picture("Selection_01", 30, 30)
def _(c):
    c.ring(15, 15, 10, 1.5, GREY)


@picture("Selection_01_ok", 30, 30)
def _(c):
    c.circle(15, 15, 11, BRAND_LIGHT)
    c.line([(10, 15.5), (13.5, 19), (20, 11.5)], 2.2, WHITE)


def read_confirm_flag(c, colour):
    c.line([(6, 3), (6, 18)], 1.6, GREY)
    c.polygon([(6.5, 3), (16, 6.5), (6.5, 10)], colour)


@picture("rcv_dingxiaoxi_flag", 20, 20)
def _(c):
    read_confirm_flag(c, RED)


@picture("send_dingxiaoxi_flag", 20, 20)
def _(c):
    read_confirm_flag(c, BRAND_LIGHT)


def voice_wave(c, colour, mirrored):
    def x(v):
        return 13 - v if mirrored else v

    c.circle(x(2.5), 9.5, 1.6, colour)
    for r, width in ((5, 1.5), (9, 1.5)):
        points = []
        for k in range(-4, 5):
            a = k * 0.18
            points.append((x(2.5 + r * math.cos(a)), 9.5 + r * math.sin(a)))
        c.line(points, width, colour)


@picture("voice_rcv_default", 13, 19)
def _(c):
    voice_wave(c, DARK, False)


# The favourite detail's voice animation: the dot, then one more arc a frame.
def voice_wave_frame(c, colour, arcs):
    c.circle(2.5, 9.5, 1.6, colour)
    for r, width in ((5, 1.5), (9, 1.5))[:arcs]:
        points = [(2.5 + r * math.cos(k * 0.18), 9.5 + r * math.sin(k * 0.18)) for k in range(-4, 5)]
        c.line(points, width, colour)


for _frame in (1, 2, 3):
    picture("voice_rcv_play_%d" % _frame, 13, 19)(lambda c, n=_frame: voice_wave_frame(c, DARK, n - 1))


# The favourites' file and article box: a white field in a light frame.
@picture("frameCircle", 40, 30)
def _(c):
    c.rrect(0, 0, 40, 30, 4, LIGHT_GREY)
    c.rrect(1, 1, 38, 28, 3, WHITE)


@picture("voice_send_default", 13, 19)
def _(c):
    voice_wave(c, WHITE, True)


@picture("default_video", 120, 140)
def _(c):
    c.fill(DARK)
    c.rrect(35, 50, 50, 40, 4, GREY)
    c.polygon([(52, 60), (52, 80), (70, 70)], WHITE)


@picture("file_stop_btn", 20, 20)
def _(c):
    c.circle(10, 10, 9, GREY)
    c.rrect(6.5, 6.5, 7, 7, 1, WHITE)


def transfer_arrow(c, down):
    c.circle(10, 10, 9, BRAND_LIGHT)
    tip, tail = (15, 5) if down else (5, 15)
    c.line([(10, tail), (10, tip)], 2, WHITE)
    c.line([(6, tip + (-4 if down else 4)), (10, tip), (14, tip + (-4 if down else 4))], 2, WHITE)


@picture("re_download_btn", 20, 20)
def _(c):
    transfer_arrow(c, True)


@picture("re_upload_btn", 20, 20)
def _(c):
    transfer_arrow(c, False)


# The file assistant's row button (its title is drawn over it) and the file
# picker's state icons: download, open.
@picture("file_download_btn", 48, 24)
def _(c):
    c.rrect(0, 0, 48, 24, 4, BRAND_LIGHT)


@picture("file_download", 20, 20)
def _(c):
    c.circle(10, 10, 9, GREEN)
    c.line([(10, 5), (10, 14)], 2, WHITE)
    c.line([(6, 10.5), (10, 14.5), (14, 10.5)], 2, WHITE)


@picture("view_file", 20, 20)
def _(c):
    c.circle(10, 10, 9, BRAND_LIGHT)
    eye(c, 10, 10, 11, WHITE, False)


# The swipe menu's delete button outside the VESK build: a white bin.
@picture("cellMenueDelete", 24, 24)
def _(c):
    c.rrect(4, 4, 16, 2.2, 1, WHITE)
    c.rrect(9, 1.5, 6, 3, 1, WHITE)
    c.polygon([(5.5, 7.5), (18.5, 7.5), (17, 22), (7, 22)], WHITE)


def conversation_logo(name, colour, glyph):
    @picture(name, 40, 40)
    def draw(c):
        tile(c, 40, 40, colour)
        glyph(c)


def _front(c, cx, top, size, tile_colour):
    """A person drawn over others, cut out of them by a rim of the tile."""
    person(c, cx, top - 1.6, size + 3.2, tile_colour)
    person(c, cx, top, size, WHITE)


def _three(c):
    person(c, 11, 10, 18, WHITE)
    person(c, 29, 10, 18, WHITE)
    _front(c, 20, 14, 22, BRAND_LIGHT)


conversation_logo("Group_ios", TEAL, lambda c: (person(c, 14, 9, 20, WHITE), _front(c, 25, 13, 22, TEAL)))
conversation_logo("flt_group_logo", BRAND_LIGHT, _three)
conversation_logo("ps_logo", ORANGE, lambda c: (bubble(c, 9, 10, 22, 16, WHITE),
                                                [c.circle(14 + 6 * k, 18, 1.6, ORANGE) for k in range(3)]))
conversation_logo("broadcast", PURPLE, lambda c: (c.polygon([(10, 17), (17, 17), (26, 10), (26, 30), (17, 23),
                                                             (10, 23)], WHITE),
                                                  c.line([(29, 15), (31, 20), (29, 25)], 1.8, WHITE)))
conversation_logo("imNotice", AMBER, lambda c: bell(c, 20, 20, 24, WHITE))
conversation_logo("vesk_app_msg", BRAND, lambda c: [c.rrect(10 + 11 * (k % 2), 10 + 11 * (k // 2), 9, 9, 2, WHITE)
                                                    for k in range(4)])
conversation_logo("app_remind", GREEN, lambda c: (c.ring(20, 21, 9, 2.4, WHITE),
                                                  c.line([(20, 15.5), (20, 21), (24, 23.5)], 2.2, WHITE)))


@picture("login_logo", 120, 120)
def _(c):
    c.rrect(10, 10, 100, 100, 22, BRAND, shade=lambda x, y: _mix(BRAND_LIGHT, BRAND, (y - 10) / 100))
    bubble(c, 28, 34, 64, 44, WHITE)
    for k in range(3):
        c.circle(46 + 14 * k, 56, 4.2, BRAND)


# The settings tab: its row icons, the logo over the download page and the
# about screen, and the download site's QR code (the Info.plist value
# "VESKDownloadSite"; change both together).
DOWNLOAD_SITE = "https://download.vesk.example/uvarlo"


@picture("setting_file", 22, 22)
def _(c):
    c.rrect(3, 5, 16, 13, 2, SKY)
    c.rrect(3, 3.5, 7, 4, 1.5, SKY)
    c.rrect(5, 9, 12, 1.4, 0.7, WHITE)


@picture("setting_setting", 22, 22)
def _(c):
    server_config_gear(c, BRAND_LIGHT)


@picture("setting_qrcode", 22, 22)
def _(c):
    for x, y in ((2, 2), (12, 2), (2, 12)):
        c.rrect_outline(x, y, 8, 8, 1, 1.6, GREEN)
        c.rrect(x + 2.6, y + 2.6, 2.8, 2.8, 0.5, GREEN)
    for x, y in ((13, 13), (17, 13), (15, 16), (13, 18), (18, 18)):
        c.rrect(x, y, 2.6, 2.6, 0.4, GREEN)


def settings_brand_logo(c, side):
    k = side / 120.0
    c.rrect(10 * k, 10 * k, 100 * k, 100 * k, 22 * k, BRAND,
            shade=lambda x, y: _mix(BRAND_LIGHT, BRAND, (y - 10 * k) / (100 * k)))
    bubble(c, 28 * k, 34 * k, 64 * k, 44 * k, WHITE)
    for n in range(3):
        c.circle((46 + 14 * n) * k, 56 * k, 4.2 * k, BRAND)


@picture("settings_logo", 80, 80)
def _(c):
    settings_brand_logo(c, 80)


@picture("logo_about", 90, 90)
def _(c):
    settings_brand_logo(c, 90)


QR_MODULE = 5  # points; whole pixels at every scale


@picture("setting_download_qrcode", (29 + 8) * QR_MODULE, (29 + 8) * QR_MODULE)
def _(c):
    import qr_code
    c.fill(WHITE)
    for y, row in enumerate(qr_code.modules(DOWNLOAD_SITE)):
        for x, on in enumerate(row):
            if on:
                c.rrect((x + 4) * QR_MODULE, (y + 4) * QR_MODULE, QR_MODULE, QR_MODULE, 0, (0, 0, 0))


@picture("userlogo", 22, 22)
def _(c):
    c.ring(11, 7, 4.2, 1.6, GREY)
    c.line([(3.5, 20), (4.5, 16), (8, 13.6), (14, 13.6), (17.5, 16), (18.5, 20)], 1.6, GREY)


@picture("password_icon", 22, 22)
def _(c):
    c.ring(11, 8.5, 4.6, 1.6, GREY)
    c.rrect(4, 10, 14, 10, 2, GREY)
    c.circle(11, 14.3, 1.4, WHITE)
    c.rrect(10.4, 14.5, 1.2, 3, 0.6, WHITE)


@picture("invisible", 22, 22)
def _(c):
    eye(c, 11, 11, 20, GREY, crossed=True)


@picture("visible", 22, 22)
def _(c):
    eye(c, 11, 11, 20, BRAND_LIGHT, crossed=False)


# The secure keyboard's keys: dark glyphs on light-grey function keys.
@picture("delete123", 24, 18)
def _(c):
    c.polygon([(1, 9), (8, 1.5), (23, 1.5), (23, 16.5), (8, 16.5)], DARK)
    c.line([(11.5, 5.5), (18.5, 12.5)], 1.8, WHITE)
    c.line([(11.5, 12.5), (18.5, 5.5)], 1.8, WHITE)


@picture("lower", 20, 20)
def _(c):
    c.line([(10, 2), (18, 10), (14, 10), (14, 17), (6, 17), (6, 10), (2, 10), (10, 2)], 1.6, DARK)


@picture("upper", 20, 20)
def _(c):
    c.polygon([(10, 2), (18, 10), (14, 10), (14, 17), (6, 17), (6, 10), (2, 10)], DARK)


@picture("up1", 40, 30)
def _(c):
    c.polygon([(20, 7), (30, 21), (10, 21)], DARK)


@picture("down1", 40, 30)
def _(c):
    c.polygon([(10, 9), (30, 9), (20, 23)], DARK)


def magnifier(name, stem_x):
    @picture(name, 45, 90)
    def draw(c):
        shape = _rrect_sdf(1, 1, 43, 46, 9)
        stem = _rrect_sdf(stem_x, 36, 30, 52, 6)
        c.shape(lambda x, y: min(shape(x, y), stem(x, y)) - 1, (0, 0, 45, 90), GREY)
        c.shape(lambda x, y: min(shape(x, y), stem(x, y)), (0, 0, 45, 90), WHITE)


magnifier("alphabet", 7.5)
magnifier("alphabetLeft", 1.5)
magnifier("alphabetRight", 13.5)


def arrow(c):
    c.line([(7.5, 3), (7.5, 23)], 2.2, GREY)
    c.line([(2, 17.5), (7.5, 23.5), (13, 17.5)], 2.2, GREY)


# The file-type icons: a coloured tile with a light band.
FILE_ICONS = {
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


def file_icon(name, colour):
    @picture(name, 40, 40)
    def draw(c):
        c.rrect(0, 0, 40, 40, 6.5, colour)
        c.rrect(8, 24, 24, 6, 0.01, WHITE)


for _name, _colour in FILE_ICONS.items():
    file_icon(_name, _colour)

# The chat's function panel: photo, camera and video keys, 60 points, with
# their pressed ("_hl") forms a shade darker.
def function_key(name, colour, glyph):
    for suffix, tone in (("", colour), ("_hl", tuple(int(v * 0.8) for v in colour))):
        @picture(name + suffix, 60, 60)
        def draw(c, tone=tone):
            c.rrect(0, 0, 60, 60, 10, tone)
            glyph(c)


def photo_glyph(c):
    c.rrect(14, 18, 32, 24, 3, WHITE)
    c.polygon([(17, 39), (26, 28), (32, 35), (36, 31), (43, 39)], (46, 170, 92))


def camera_glyph(c):
    c.rrect(13, 21, 34, 22, 4, WHITE)
    c.rrect(23, 17, 14, 6, 2, WHITE)
    c.circle(30, 32, 6.5, (88, 160, 232))


def video_glyph(c):
    c.rrect(12, 21, 26, 19, 4, WHITE)
    c.polygon([(38, 30.5), (48, 23), (48, 38)], WHITE)


function_key("chat_picture_icon", (52, 120, 206), photo_glyph)
function_key("chat_camera_icon", (245, 152, 36), camera_glyph)
function_key("chat_video_icon", (0, 150, 136), video_glyph)

# Message cells: the time and notice strip (translucent, stretched between
# caps 7, 5, 7, 5), the sent and received bubbles with their pressed forms
# (stretched between caps 30, 22, 9, 22; the tail 18 points below the top,
# as the picture outlines draw it), the video play mark, the file cell's stop
# mark and the placeholders of pictures and article pictures.
@picture("date_bg", 16, 16)
def _(c):
    c.rrect(0, 0, 16, 16, 6, (0, 0, 0), 0.28)


def chat_bubble(c, colour, outline, sent):
    w, h = 50, 42
    body_x = 0 if sent else 7
    if outline:
        c.rrect(body_x, 0, w - 7, h, 6, outline)
        tail = [(w - 7.5, 14), (w, 18), (w - 7.5, 22)] if sent else [(7.5, 14), (0, 18), (7.5, 22)]
        c.polygon(tail, outline)
        c.rrect(body_x + 0.8, 0.8, w - 8.6, h - 1.6, 5.4, colour)
        inner = [(w - 8, 15), (w - 1.4, 18), (w - 8, 21)] if sent else [(8, 15), (1.4, 18), (8, 21)]
        c.polygon(inner, colour)
    else:
        c.rrect(body_x, 0, w - 7, h, 6, colour)
        tail = [(w - 7.5, 15), (w, 18), (w - 7.5, 21)] if sent else [(7.5, 15), (0, 18), (7.5, 21)]
        c.polygon(tail, colour)


@picture("bubble", 50, 42)
def _(c):
    chat_bubble(c, WHITE, LIGHT_GREY, False)


@picture("bubbleDown", 50, 42)
def _(c):
    chat_bubble(c, (236, 237, 240), LIGHT_GREY, False)


@picture("bubbleSelf", 50, 42)
def _(c):
    chat_bubble(c, BRAND_LIGHT, None, True)


@picture("bubbleSelfDown", 50, 42)
def _(c):
    chat_bubble(c, BRAND, None, True)


@picture("message_video_play", 60, 60)
def _(c):
    c.circle(30, 30, 27, (0, 0, 0), 0.35)
    c.ring(30, 30, 26, 3, WHITE)
    c.polygon([(23, 17), (44, 30), (23, 43)], WHITE)


@picture("message_video_pause", 60, 60)
def _(c):
    c.circle(30, 30, 27, (0, 0, 0), 0.35)
    c.ring(30, 30, 26, 3, WHITE)
    c.rrect(21, 18, 6, 24, 1, WHITE)
    c.rrect(33, 18, 6, 24, 1, WHITE)


@picture("file_stop", 20, 20)
def _(c):
    c.circle(10, 10, 9.5, GREY)
    c.rrect(6.5, 6.5, 7, 7, 1, WHITE)


def picture_placeholder(c, side):
    c.rrect(0, 0, side, side, 0, LIGHT_GREY)
    k = side / 60.0
    c.circle(40 * k, 20 * k, 6 * k, WHITE)
    c.polygon([(6 * k, 50 * k), (24 * k, 26 * k), (36 * k, 42 * k), (44 * k, 34 * k), (54 * k, 50 * k)], GREY)


@picture("default_pic", 60, 60)
def _(c):
    picture_placeholder(c, 60)


@picture("delete", 54, 54)
def _(c):
    picture_placeholder(c, 54)


# ---- Guide pages --------------------------------------------------------------

GUIDE_W, GUIDE_H = 375, 667
GUIDE_TEXTS = [
    ("欢迎使用优瓦络", "企业即时通讯，随时随地沟通"),
    ("组织架构一目了然", "找人、找部门，一步到位"),
    ("消息安全可靠", "加密传输，重要信息不丢失"),
    ("准备好了", "点击“进入”开始使用"),
]
GUIDE_COLOURS = [(BRAND_LIGHT, BRAND), (TEAL, (0, 105, 120)), (PURPLE, (69, 39, 160)), (SKY, BRAND)]
# The "enter" button of the last page, in points.
ENTER = (107.5, 520, 160, 46)


def text_pixels(text, size_px, colour, bold=False):
    if not shutil.which("pango-view"):
        return None
    font = "Noto Sans CJK SC %s%d" % ("Bold " if bold else "", size_px)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "t.png")
        subprocess.run(["pango-view", "-q", "--pixels", "--font", font, "--foreground", "#%02x%02x%02x" % colour,
                        "--background", "transparent", "--align", "center", "--margin", "0", "--text", text, "-o",
                        out], check=True)
        with open(out, "rb") as f:
            return decode_png(f.read())


def centred_text(c, text, size_pt, y_pt, colour, bold=False):
    pixels = text_pixels(text, int(round(size_pt * c.scale)), colour, bold)
    if not pixels:
        return
    w, h, bpp, rows = pixels
    c.blit(rows, w, h, bpp, (c.w - w) / 2 / c.scale, y_pt)


def guide_page(c, index):
    top, bottom = GUIDE_COLOURS[index]
    c.shape(lambda x, y: -1e9, (0, 0, GUIDE_W, GUIDE_H), top, shade=lambda x, y: _mix(top, bottom, y / GUIDE_H))
    cx, cy = GUIDE_W / 2, 230
    c.circle(cx, cy, 110, WHITE, 0.12)
    c.circle(cx, cy, 80, WHITE, 0.18)
    if index == 0:
        bubble(c, cx - 58, cy - 44, 116, 80, WHITE)
        for k in range(3):
            c.circle(cx - 26 + 26 * k, cy - 4, 7, bottom)
    elif index == 1:
        c.rrect(cx - 22, cy - 62, 44, 30, 6, WHITE)
        c.line([(cx, cy - 32), (cx, cy - 12)], 4, WHITE)
        c.line([(cx - 52, cy - 12), (cx + 52, cy - 12)], 4, WHITE)
        for k in (-1, 0, 1):
            c.line([(cx + 52 * k, cy - 12), (cx + 52 * k, cy + 6)], 4, WHITE)
            person(c, cx + 52 * k, cy + 8, 44, WHITE)
    elif index == 2:
        c.polygon([(cx, cy - 66), (cx + 52, cy - 44), (cx + 48, cy + 14), (cx, cy + 64), (cx - 48, cy + 14),
                   (cx - 52, cy - 44)], WHITE)
        padlock(c, cx, cy + 4, 56, bottom)
    else:
        tick_mark(c, cx - 46, cy - 42, 92, WHITE, 13)
    title, line = GUIDE_TEXTS[index]
    centred_text(c, title, 28, 380, WHITE, bold=True)
    centred_text(c, line, 17, 428, WHITE)
    if index == 3:
        x, y, w, h = ENTER
        c.rrect(x, y, w, h, h / 2, WHITE)
        centred_text(c, "进入", 19, y + 10, bottom, bold=True)


# The chat's pinned-message bar marks a read-confirmation message with a red pin.
@picture("dingxiaoxi", 16, 16)
def _(c):
    c.line([(8, 9), (8, 15.5)], 1.4, GREY)
    c.rrect(4.5, 6.5, 7, 3, 1, RED)
    c.rrect(5.5, 1, 5, 6.5, 1.2, RED)
    c.circle(8, 3.5, 1, WHITE, 0.6)


# The conversation list: its "+" button, the "all read" footer, the swipe
# menu's pin and unpin backgrounds, the earpiece mark and the "+" menu's
# three entries.
@picture("add_ios", 22, 22)
def _(c):
    c.line([(11, 3), (11, 19)], 2, WHITE)
    c.line([(3, 11), (19, 11)], 2, WHITE)


@picture("set_all_msg_read", 18, 18)
def _(c):
    c.ring(9, 9, 8, 1.2, GREY)
    tick_mark(c, 4.5, 5.5, 9, GREY, 1.5)


def pin_menu(name, up):
    @picture(name, 64, 74)
    def draw(c):
        c.fill((204, 204, 204))
        tip, base = (27, 33) if up else (47, 41)
        c.polygon([(32, tip), (24, base), (40, base)], WHITE)
        c.line([(32, base), (32, 47 if up else 27)], 2.4, WHITE)


pin_menu("cellMenuUp", True)
pin_menu("cellMenuDown", False)


@picture("listen_mode_er_now", 20, 20)
def _(c):
    c.ring(10, 9, 5.5, 1.6, GREY)
    c.rrect(4, 13, 12, 1.6, 0.8, GREY)
    c.circle(10, 9, 1.6, GREY)


@picture("faqihuihua", 24, 24)
def _(c):
    c.rrect(2, 3, 20, 14, 3, WHITE)
    c.polygon([(6, 16), (6, 22), (12, 16)], WHITE)


@picture("jiqiren", 24, 24)
def _(c):
    c.rrect(4, 6, 16, 13, 3, WHITE)
    c.line([(12, 2), (12, 6)], 1.4, WHITE)
    c.circle(9, 12, 1.6, BRAND)
    c.circle(15, 12, 1.6, BRAND)


@picture("wenjianzhushou", 24, 24)
def _(c):
    c.polygon([(5, 2), (15, 2), (20, 7), (20, 22), (5, 22)], WHITE)
    c.line([(8, 12), (17, 12)], 1.2, BRAND)
    c.line([(8, 16), (17, 16)], 1.2, BRAND)


# The local files screen's select marks and the file screens' send button
# (plain and pressed).
@picture("photo_Selection", 22, 22)
def _(c):
    c.circle(11, 11, 9.5, WHITE)
    c.ring(11, 11, 9, 1.4, GREY)


@picture("photo_Selection_ok", 22, 22)
def _(c):
    c.circle(11, 11, 10, GREEN)
    c.line([(6.5, 11.5), (9.6, 14.5), (15.5, 8)], 2, WHITE)


@picture("Button_exit_ico", 50, 30)
def _(c):
    c.rrect(0, 0, 50, 30, 4, BRAND_LIGHT)


@picture("Button_exit_click_ico", 50, 30)
def _(c):
    c.rrect(0, 0, 50, 30, 4, BRAND)


# The own bars of the password and online-state screens: the back button.
@picture("Return_botton", 50, 30)
def _(c):
    c.rrect(0, 0, 50, 30, 4, BRAND_LIGHT)
    c.line([(10, 9), (5, 15), (10, 21)], 2, WHITE)


@picture("Return_Click_botton", 50, 30)
def _(c):
    c.rrect(0, 0, 50, 30, 4, BRAND)
    c.line([(10, 9), (5, 15), (10, 21)], 2, WHITE)


# The app platform: the intro screen's enter button, the mailbox's icon and
# the icon of an app without a logo of its own.
@picture("app_download_btn", 77, 31)
def _(c):
    c.rrect(0, 0, 77, 31, 5, GREEN)


def envelope_tile(c, colour):
    tile(c, 40, 40, colour)
    c.rrect(8, 12, 24, 17, 2, WHITE)
    c.line([(9, 13.5), (20, 22), (31, 13.5)], 1.6, colour)


@picture("email_icon", 40, 40)
def _(c):
    envelope_tile(c, ORANGE)


@picture("app_default_icon_html5", 40, 40)
def _(c):
    tile(c, 40, 40, TEAL)
    c.line([(15, 13), (9, 20), (15, 27)], 2.2, WHITE)
    c.line([(25, 13), (31, 20), (25, 27)], 2.2, WHITE)
    c.line([(22, 11), (18, 29)], 2, WHITE)


# The apps a fresh store starts with: approvals, web mail and the file
# assistant.
@picture("agent_icon", 40, 40)
def _(c):
    tile(c, 40, 40, BRAND_LIGHT)
    c.rrect(11, 9, 18, 23, 2, WHITE)
    c.line([(15, 21), (19, 25), (26, 16)], 2, BRAND_LIGHT)


@picture("mail_icon", 40, 40)
def _(c):
    envelope_tile(c, SKY)


# The mail activation screens: the overlays' close mark and picture, and
# the account screen's field icons.
@picture("email_close", 22, 22)
def _(c):
    c.circle(11, 11, 10, LIGHT_GREY)
    c.line([(7, 7), (15, 15)], 1.8, WHITE)
    c.line([(15, 7), (7, 15)], 1.8, WHITE)


@picture("mail_service", 120, 120)
def _(c):
    c.circle(60, 60, 58, (232, 241, 252))
    c.rrect(24, 36, 72, 50, 6, SKY)
    c.line([(27, 40), (60, 66), (93, 40)], 3, WHITE)
    c.circle(90, 84, 15, GREEN)
    tick_mark(c, 82, 84, 16, WHITE, 3)


@picture("email_accoun", 20, 20)
def _(c):
    c.rrect(2, 4, 16, 12, 2, SKY)
    c.line([(3.5, 5.5), (10, 11), (16.5, 5.5)], 1.3, WHITE)


@picture("email_password", 20, 20)
def _(c):
    padlock(c, 10, 11, 16, SKY)


@picture("file_icon", 40, 40)
def _(c):
    tile(c, 40, 40, GREEN)
    c.polygon([(12, 9), (24, 9), (29, 14), (29, 31), (12, 31)], WHITE)
    c.line([(15, 19), (26, 19)], 1.4, GREEN)
    c.line([(15, 24), (26, 24)], 1.4, GREEN)


# The chat's input bar: voice and keyboard switches, the face and "+" keys,
# the hold-to-talk button, the separator, the earpiece banner's close key,
# the release-to-cancel mark and the group-name bar's arrow.
def mic(c, colour):
    c.rrect(11, 5, 8, 14, 4, colour)
    c.line([(8, 15), (8.5, 18), (15, 22), (21.5, 18), (22, 15)], 1.6, colour)
    c.line([(15, 22), (15, 26)], 1.6, colour)


@picture("Fav_Search_Voice", 30, 30)
def _(c):
    c.ring(15, 15, 13.5, 1.2, GREY)
    mic(c, GREY)


@picture("speaking_ico", 30, 30)
def _(c):
    c.ring(15, 15, 13.5, 1.2, GREY)
    mic(c, GREY)


@picture("Keyboard_ios", 30, 30)
def _(c):
    c.ring(15, 15, 13.5, 1.2, GREY)
    c.rrect(6, 10, 18, 11, 2, GREY)
    for y in (12.5, 15.5):
        for x in (8, 11, 14, 17, 20):
            c.rrect(x, y, 2, 2, 0.4, WHITE)
    c.rrect(10, 18.3, 10, 1.6, 0.4, WHITE)


def smiley(c, colour):
    c.ring(15, 15, 13.5, 1.2, colour)
    c.circle(10.5, 12, 1.6, colour)
    c.circle(19.5, 12, 1.6, colour)
    c.line([(9, 17.5), (12, 20.5), (18, 20.5), (21, 17.5)], 1.4, colour)


@picture("facepic_ico", 30, 30)
def _(c):
    smiley(c, GREY)


@picture("Album_ToolViewEmotion", 30, 30)
def _(c):
    smiley(c, GREY)


@picture("type_select_btn_nor", 30, 30)
def _(c):
    c.ring(15, 15, 13.5, 1.2, GREY)
    c.line([(15, 8), (15, 22)], 1.6, GREY)
    c.line([(8, 15), (22, 15)], 1.6, GREY)


@picture("speaking_Button", 60, 34)
def _(c):
    c.rrect(0, 0, 60, 34, 5, (250, 250, 250))


@picture("speaking_Button_click", 60, 34)
def _(c):
    c.rrect(0, 0, 60, 34, 5, GREY)


@picture("Layer_line", 10, 1)
def _(c):
    c.rrect(0, 0, 10, 1, 0, LIGHT_GREY)


@picture("listen_mode_close", 30, 30)
def _(c):
    c.line([(10, 10), (20, 20)], 1.8, WHITE)
    c.line([(20, 10), (10, 20)], 1.8, WHITE)


@picture("cancel_audio", 51, 60)
def _(c):
    c.ring(25.5, 30, 20, 2.5, WHITE)
    c.line([(17, 22), (34, 38)], 3, WHITE)
    c.line([(34, 22), (17, 38)], 3, WHITE)


@picture("face_delete_btn", 30, 30)
def _(c):
    c.polygon([(4, 15), (11, 8), (26, 8), (26, 22), (11, 22)], GREY)
    c.line([(14, 11.5), (21, 18.5)], 1.6, WHITE)
    c.line([(21, 11.5), (14, 18.5)], 1.6, WHITE)


@picture("left_arrow", 8, 13)
def _(c):
    c.line([(1.5, 1.5), (6.5, 6.5), (1.5, 11.5)], 1.6, GREY)


@picture("blue_left_arrow", 8, 13)
def _(c):
    c.line([(1.5, 1.5), (6.5, 6.5), (1.5, 11.5)], 1.6, (2, 139, 230))


# The app list's row buttons: hide a shown app (a minus), show a hidden one
# (a plus).
@picture("app_add_btn", 48, 48)
def _(c):
    c.circle(24, 24, 11, (234, 67, 53))
    c.line([(18, 24), (30, 24)], 2.4, WHITE)


@picture("app_remove_btn", 48, 48)
def _(c):
    c.circle(24, 24, 11, GREEN)
    c.line([(18, 24), (30, 24)], 2.4, WHITE)
    c.line([(24, 18), (24, 30)], 2.4, WHITE)


# The clock before a reminder card's time.
@picture("imTime", 14, 14)
def _(c):
    c.ring(7, 7, 5.8, 1.2, GREY)
    c.line([(7, 3.8), (7, 7), (9.6, 8.6)], 1.2, GREY)


def chat_background(c):
    c.fill((236, 238, 241))
    for y in range(0, 240, 24):
        for x in range(12 if (y // 24) % 2 else 0, 160, 24):
            c.circle(x + 6, y + 6, 1.2, (224, 227, 232))


# ---- Faces -------------------------------------------------------------------
# The emoji panel's faces, in its order, drawn as small round faces that differ
# by colour, eyes and mouth, so every code shows a picture of its own. They
# live in the bundle's "faces" folder as "<FacePrefix>_<code>.png" at 1x and
# 2x; the animated faces are "rtx_face_N.gif" there.

FACE_PREFIX = "face"
FACE_SIDE = 24
FACE_DIR = os.path.join(BUNDLE, "faces")
FACE_SCALES = (("", 1), ("@2x", 2))
FACE_CODES = (
    "wx han am by bs bz bx dk dx tx baib gz2 heng yhh hxiao hy je jy jl ku lhan llei shh tc xia xu yx zhk "
    "tu tp ex nu gg hxiu hx jk ka kl kun lh ng girl wq qq se shuai yun zhu yw fd fdou qd money huiy ws gz1 "
    "ok bq cj lh2 sl yb coffee xh xs ax ppq dao zq ndshu nlhai nnguo ngirl nyb ndd ndl ngl nheng njr "
    "njiong ndk nku nkun nmg nsx ncs nsh ntc ntx nwq nzd nok nno ncc ndy ndnfz nds ndbq nfd nfdn nfn "
    "nhxiu nhx njy nkj nlei nnlmm nnb ntq ntqiu nxx nxhnf nxw nyw nzan nzxr nzk dh dsj email jiub lw "
    "music pj sj xg yaow fjding fjdy fjfw fjhang fjku fjrz fjwq fjwx fjyun").split()
ANIMATED_FACES = 12


def _hue(h, s=0.62, v=0.95):
    """An RGB colour from a hue in 0…1."""
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (int(r * 255), int(g * 255), int(b * 255))


def face(c, colour, eyes, mouth, blink=False):
    """A round face: eyes 0 dots, 1 lines, 2 rings, 3 winks; mouth 0 smile,
    1 open, 2 flat, 3 frown, 4 grin, 5 small o."""
    m = FACE_SIDE / 2
    c.circle(m, m, m - 1, colour)
    c.ring(m, m, m - 1, 0.8, _mix(colour, DARK, 0.35))
    for ex in (m - 4.5, m + 4.5):
        if blink or (eyes == 3 and ex > m):
            c.line([(ex - 1.8, 9.5), (ex + 1.8, 9.5)], 1.1, DARK)
        elif eyes == 0:
            c.circle(ex, 9.5, 1.6, DARK)
        elif eyes == 1:
            c.line([(ex - 1.8, 8.6), (ex + 1.8, 10.4)] if ex < m else [(ex - 1.8, 10.4), (ex + 1.8, 8.6)], 1.1, DARK)
        else:
            c.ring(ex, 9.5, 1.7, 0.9, DARK)
    if mouth == 0:
        c.line([(m - 5, 14.5), (m - 2.5, 17), (m + 2.5, 17), (m + 5, 14.5)], 1.2, DARK)
    elif mouth == 1:
        c.ellipse(m, 16, 3.4, 2.6, DARK)
    elif mouth == 2:
        c.line([(m - 4, 16), (m + 4, 16)], 1.2, DARK)
    elif mouth == 3:
        c.line([(m - 5, 17.5), (m - 2.5, 15.2), (m + 2.5, 15.2), (m + 5, 17.5)], 1.2, DARK)
    elif mouth == 4:
        c.rrect(m - 5, 14, 10, 4, 1.5, WHITE)
        c.rrect_outline(m - 5, 14, 10, 4, 1.5, 0.9, DARK)
    else:
        c.ring(m, 16, 1.6, 1, DARK)


def face_style(index):
    """Colour, eyes and mouth of the panel face at `index` (all differ)."""
    return _hue((index * 0.381966) % 1.0), index % 4, (index // 4) % 6


def encode_animated_gif(frames, delay_cs):
    """Frames of one size looping forever; a transparent background (index 0)."""
    w, h = frames[0].w, frames[0].h
    counts = {}
    frame_pixels = []
    for canvas in frames:
        pixels = []
        for i in range(w * h):
            r, g, b, a = canvas.px[4 * i:4 * i + 4]
            if a < 0.5:
                pixels.append(None)
            else:
                p = (_byte(r / a), _byte(g / a), _byte(b / a))
                pixels.append(p)
                counts[p] = counts.get(p, 0) + 1
        frame_pixels.append(pixels)
    # Index 0 is the transparent entry; the colours follow it.
    palette, nearest = _gif_palette(counts, 255)
    out = bytearray(_gif_header(w, h, [(0, 0, 0)] + palette))
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
    for pixels in frame_pixels:
        # Each frame replaces the last (disposal 2), index 0 transparent.
        out += b"\x21\xf9\x04" + bytes([0x09]) + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += _gif_image(w, h, [0 if p is None else 1 + nearest[p] for p in pixels])
    out += b"\x3b"
    return bytes(out)


def write_faces():
    os.makedirs(FACE_DIR, exist_ok=True)
    for index, code in enumerate(FACE_CODES):
        colour, eyes, mouth = face_style(index)
        for suffix, scale in FACE_SCALES:
            c = Canvas(FACE_SIDE, FACE_SIDE, scale)
            face(c, colour, eyes, mouth)
            write(os.path.join(FACE_DIR, "%s_%s%s.png" % (FACE_PREFIX, code, suffix)), encode_png(c))
    # Animated faces: two or three frames that change the mouth (and blink).
    for n in range(1, ANIMATED_FACES + 1):
        colour = _hue((n * 0.137 + 0.05) % 1.0, 0.7, 1.0)
        eyes = n % 3
        steps = [(eyes, 0, False), (eyes, 1, False)] + ([(eyes, 4, True)] if n % 2 else [])
        for suffix, scale in FACE_SCALES:
            frames = []
            for e, m, blink in steps:
                c = Canvas(FACE_SIDE, FACE_SIDE, scale)
                face(c, colour, e, m, blink)
                frames.append(c)
            write(os.path.join(FACE_DIR, "rtx_face_%d%s.gif" % (n, suffix)), encode_animated_gif(frames, 30))


# The frequent lists: the virtual groups' open and closed arrows, the
# frequent-group tile, the colleague rows' presence pictures, the detail
# button and the "add a contact" bar button.
@picture("Arrow_pic01", 12, 12)
def _(c):
    c.polygon([(3.5, 1.5), (9.5, 6), (3.5, 10.5)], GREY)


@picture("Arrow_pic02", 12, 12)
def _(c):
    c.polygon([(1.5, 3.5), (10.5, 3.5), (6, 9.5)], GREY)


conversation_logo("Group_ios_40", TEAL, lambda c: (person(c, 14, 9, 20, WHITE), _front(c, 25, 13, 22, TEAL)))
logo("Male_ios_40", SKY)
logo("Female_ios_40", ROSE, long_hair=True)


def leave_logo(name, colour, long_hair=False):
    @picture(name, 40, 40)
    def draw(c):
        tile(c, 40, 40, colour)
        person(c, 20, 7, 33, WHITE, long_hair)
        c.circle(31, 31, 8.5, WHITE)
        c.circle(31, 31, 7, ORANGE)
        c.line([(31, 26.5), (31, 31), (34, 33)], 1.6, WHITE)


leave_logo("Male_ios_leave", SKY)
leave_logo("Female_ios_leave", ROSE, long_hair=True)


@picture("Offline_ios_35", 35, 35)
def _(c):
    tile(c, 35, 35, GREY)
    person(c, 17.5, 6, 29, WHITE)


def detail_button(name, colour):
    @picture(name, 22, 22)
    def draw(c):
        c.ring(11, 11, 9.5, 1.5, colour)
        c.line([(9, 6.5), (13.5, 11), (9, 15.5)], 1.8, colour)


detail_button("detail", BRAND_LIGHT)
detail_button("detail_click", BRAND)


@picture("add_connet", 24, 22)
def _(c):
    person(c, 9, 3, 17, WHITE)
    c.line([(19, 3), (19, 11)], 2, WHITE)
    c.line([(15, 7), (23, 7)], 2, WHITE)


# The chat's menu bar: the switch key to the menu (three lines) and back to
# the text input (a keyboard), an entry's list mark, and the pointer under a
# drop-up list (the list's own colour, edged in its border grey).
@picture("Mode_texttolist", 24, 24)
def _(c):
    for y in (7, 12, 17):
        c.circle(5, y, 1.3, GREY)
        c.line([(8.5, y), (19.5, y)], 1.6, GREY)


@picture("Mode_listtotext", 24, 24)
def _(c):
    c.rrect_outline(2.5, 6, 19, 12.5, 2, 1.4, GREY)
    for row, y in enumerate((9.2, 12.2)):
        for i in range(5 - row):
            c.rrect(5 + row * 1.6 + i * 3.1, y - 0.8, 1.8, 1.6, 0.3, GREY)
    c.line([(8, 15.6), (16, 15.6)], 1.4, GREY)


@picture("Mode_textmenuicon", 10, 10)
def _(c):
    for y in (2.5, 5, 7.5):
        c.line([(1.5, y), (8.5, y)], 1.1, GREY)


@picture("EmoRelateword", 14, 7)
def _(c):
    c.polygon([(0, 0), (14, 0), (7, 7)], (200, 200, 200))
    c.polygon([(1.4, 0), (12.6, 0), (7, 5.6)], (239, 243, 237))


# ---- Writing -----------------------------------------------------------------


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    if sys.argv[1:] == ["faces"]:
        write_faces()
        return
    write_faces()
    PICTURES.write()
    GIF_PICTURES.write()
    # The pull-to-refresh arrow is the main bundle's own picture, double size only.
    c = Canvas(15, 27, 2)
    arrow(c)
    write(os.path.join(RESOURCES, "arrow@2x.png"), encode_png(c))
    # The push screen's table background, the main bundle's "ChatBackground"
    # of type "jpg"; the loader reads pictures by content, so it is PNG data.
    c = Canvas(160, 240, 1)
    chat_background(c)
    write(os.path.join(RESOURCES, "ChatBackground.jpg"), encode_png(c))
    for index in range(4):
        for suffix, scale in SCALES:
            c = Canvas(GUIDE_W, GUIDE_H, scale)
            guide_page(c, index)
            if index == 0:
                write(os.path.join(BUNDLE, "1" + suffix + ".gif"), encode_gif(c))
            else:
                write(os.path.join(BUNDLE, "%d%s.png" % (index + 1, suffix)), encode_png(c))


if __name__ == "__main__":
    main()
