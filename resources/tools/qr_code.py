"""A QR code (model 2) of a short text in byte mode, version 3 with the low
error-correction level (up to 53 bytes), mask 0: enough for the download
site's address that the settings tab's QR page shows. Standard library only.

modules(text) gives the rows of the symbol without its quiet zone, True for
a dark module."""

SIZE = 29  # version 3
DATA_CODEWORDS = 55
EC_CODEWORDS = 15
ALIGNMENT_CENTRE = 22
FORMAT_LEVEL_L = 1


def _gf_multiply(x, y):
    z = 0
    for i in range(7, -1, -1):
        z = (z << 1) ^ ((z >> 7) * 0x11D)
        z ^= ((y >> i) & 1) * x
    return z


def _rs_divisor(degree):
    result = [0] * (degree - 1) + [1]
    root = 1
    for _ in range(degree):
        for j in range(len(result)):
            result[j] = _gf_multiply(result[j], root)
            if j + 1 < len(result):
                result[j] ^= result[j + 1]
        root = _gf_multiply(root, 0x02)
    return result


def _rs_remainder(data, divisor):
    result = [0] * len(divisor)
    for b in data:
        factor = b ^ result.pop(0)
        result.append(0)
        for i, coef in enumerate(divisor):
            result[i] ^= _gf_multiply(coef, factor)
    return result


def _codewords(text):
    data = text.encode("utf-8")
    if len(data) > DATA_CODEWORDS - 2:
        raise ValueError("text too long for a version 3 symbol")
    bits = [0, 1, 0, 0]  # byte mode
    bits += [(len(data) >> i) & 1 for i in range(7, -1, -1)]
    for b in data:
        bits += [(b >> i) & 1 for i in range(7, -1, -1)]
    capacity = DATA_CODEWORDS * 8
    bits += [0] * min(4, capacity - len(bits))
    bits += [0] * (-len(bits) % 8)
    words = [int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8)]
    pad = 0xEC
    while len(words) < DATA_CODEWORDS:
        words.append(pad)
        pad ^= 0xEC ^ 0x11
    return words + _rs_remainder(words, _rs_divisor(EC_CODEWORDS))


def modules(text):
    dark = [[False] * SIZE for _ in range(SIZE)]
    function = [[False] * SIZE for _ in range(SIZE)]

    def put(x, y, on):
        dark[y][x] = on
        function[y][x] = True

    for i in range(SIZE):
        put(6, i, i % 2 == 0)
        put(i, 6, i % 2 == 0)
    for cx, cy in ((3, 3), (SIZE - 4, 3), (3, SIZE - 4)):
        for dy in range(-4, 5):
            for dx in range(-4, 5):
                x, y = cx + dx, cy + dy
                if 0 <= x < SIZE and 0 <= y < SIZE:
                    put(x, y, max(abs(dx), abs(dy)) not in (2, 4))
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            put(ALIGNMENT_CENTRE + dx, ALIGNMENT_CENTRE + dy, max(abs(dx), abs(dy)) != 1)
    _format_bits(put, 0)  # reserves the areas; drawn again after masking

    data = _codewords(text)
    total = len(data) * 8
    i = 0
    right = SIZE - 1
    while right >= 1:
        if right == 6:
            right = 5
        for vert in range(SIZE):
            for j in range(2):
                x = right - j
                upward = ((right + 1) & 2) == 0
                y = SIZE - 1 - vert if upward else vert
                if not function[y][x] and i < total:
                    dark[y][x] = ((data[i >> 3] >> (7 - (i & 7))) & 1) == 1
                    i += 1
        right -= 2
    for y in range(SIZE):
        for x in range(SIZE):
            if not function[y][x] and (x + y) % 2 == 0:
                dark[y][x] = not dark[y][x]
    _format_bits(put, 0)
    return dark


def _format_bits(put, mask):
    data = FORMAT_LEVEL_L << 3 | mask
    rem = data
    for _ in range(10):
        rem = (rem << 1) ^ ((rem >> 9) * 0x537)
    bits = (data << 10 | rem) ^ 0x5412

    def bit(i):
        return ((bits >> i) & 1) != 0

    for i in range(6):
        put(8, i, bit(i))
    put(8, 7, bit(6))
    put(8, 8, bit(7))
    put(7, 8, bit(8))
    for i in range(9, 15):
        put(14 - i, 8, bit(i))
    for i in range(8):
        put(SIZE - 1 - i, 8, bit(i))
    for i in range(8, 15):
        put(8, SIZE - 15 + i, bit(i))
    put(8, SIZE - 8, True)
