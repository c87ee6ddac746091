#!/usr/bin/env python3
"""Writes the resources of the maps package (carto/resources/) from the pictures below.

Button bitmaps: Windows bitmaps of 40 x 20 pixels, 8 bits per pixel, two glyphs of 20 x 20 side
by side (up, disabled); the bottom-left pixel's colour (magenta) is the transparent colour.
Cursors: Windows cursor files of 32 x 32 pixels, 1 bit per pixel with an AND mask.

Run from the repository root: python3 scripts/gen_carto_resources.py
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "carto", "resources")

# Palette of the button bitmaps: index -> (r, g, b).
PALETTE = {
    ".": (255, 0, 255),    # transparent
    "k": (0, 0, 0),        # outline
    "w": (255, 255, 255),  # fill
    "g": (128, 128, 128),  # shade
    "s": (192, 192, 192),  # light shade
    "b": (0, 0, 160),      # lens glass
    "y": (255, 255, 0),    # handle
}
# The disabled glyph: every drawn pixel in grey, white kept as the embossed highlight.
DISABLED = {"k": "g", "b": "s", "y": "s", "g": "s", "s": "s", "w": "w", ".": "."}

POINTER = [
    "....................",
    "....................",
    "....k...............",
    "....kk..............",
    "....kwk.............",
    "....kwwk............",
    "....kwwwk...........",
    "....kwwwwk..........",
    "....kwwwwwk.........",
    "....kwwwwwwk........",
    "....kwwwwwwwk.......",
    "....kwwwwwkkkk......",
    "....kwwkwwk.........",
    "....kwk.kwwk........",
    "....kk..kwwk........",
    "....k....kwwk.......",
    ".........kwwk.......",
    "..........kk........",
    "....................",
    "....................",
]

ZOOM_IN = [
    "....................",
    "......kkkkk.........",
    "....kkwwwwwkk.......",
    "...kwwwwkwwwwk......",
    "...kwwwwkwwwwk......",
    "..kwwwwwkwwwwwk.....",
    "..kwwkkkkkkkwwk.....",
    "..kwwwwwkwwwwwk.....",
    "...kwwwwkwwwwk......",
    "...kwwwwkwwwwk......",
    "....kkwwwwwkkk......",
    "......kkkkkkyyk.....",
    ".............kyyk...",
    "..............kyyk..",
    "...............kyyk.",
    "................kyk.",
    ".................k..",
    "....................",
    "....................",
    "....................",
]

ZOOM_11 = [
    "....................",
    "......kkkkk.........",
    "....kkwwwwwkk.......",
    "...kwwwkwwkwwk......",
    "...kwwkkwkkwwk......",
    "..kwwwwkwwkwwwk.....",
    "..kwwwwkwwkwwwk.....",
    "..kwwwwkwwkwwwk.....",
    "...kwwwkwwkwwk......",
    "...kwwkkkkkkwk......",
    "....kkwwwwwkkk......",
    "......kkkkkkyyk.....",
    ".............kyyk...",
    "..............kyyk..",
    "...............kyyk.",
    "................kyk.",
    ".................k..",
    "....................",
    "....................",
    "....................",
]

# Cursors: 'k' black, 'w' white, '.' transparent (screen shows through).
CUR_ZOOM = [
    "................................",
    "....kkkkk.......................",
    "...kwwwwwk......................",
    "..kwwwkwwwk.....................",
    "..kwwwkwwwk.....................",
    "..kwwwkwwwk.....................",
    "..kwkkkkkwk.....................",
    "..kwwwkwwwk.....................",
    "..kwwwkwwwk.....................",
    "..kwwwkwwwk.....................",
    "...kwwwwwkkk....................",
    "....kkkkkkwkk...................",
    "...........kwkk.................",
    "............kwwk................",
    ".............kwwk...............",
    "..............kwwk..............",
    "...............kwwk.............",
    "................kk..............",
] + ["." * 32] * 14

CUR_HAND = [
    "k...............................",
    "kk..............................",
    "kwk.............................",
    "kwwk............................",
    ".kwwk...........................",
    "..kwwk..........................",
    "...kwwkkkk......................",
    "....kwwkwwkk....................",
    ".....kwwkwwwkk..................",
    "......kwwkwwwwk.................",
    ".......kwwwkwwwk................",
    "......kwwwwwkwwk................",
    ".....kwwwwwwwwwk................",
    "......kwwwwwwwwk................",
    ".......kwwwwwwk.................",
    "........kwwwwk..................",
    ".........kkkk...................",
] + ["." * 32] * 15


def button_bitmap(rows):
    keys = list(PALETTE)
    glyphs = [rows, [[DISABLED[c] for c in r] for r in rows]]
    width, height = 40, 20
    pixels = []  # top-down rows of palette indexes
    for y in range(height):
        row = []
        for g in glyphs:
            row += [keys.index(c) for c in g[y]]
        pixels.append(row)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE.values())
    palette += b"\0" * (4 * 256 - len(palette))
    stride = (width + 3) // 4 * 4
    data = b"".join(bytes(r) + b"\0" * (stride - width) for r in reversed(pixels))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    return header + info + palette + data


def cursor(rows, hot_x, hot_y):
    size = 32
    def mask(pick):
        out = b""
        for r in reversed(rows):
            bits = 0
            for x, c in enumerate(r):
                if pick(c):
                    bits |= 1 << (31 - x)
            out += struct.pack(">I", bits)
        return out
    xor = mask(lambda c: c == "w")          # colour: white where 'w', black elsewhere
    and_ = mask(lambda c: c == ".")         # screen shows through where transparent
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    image = info + palette + xor + and_
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return header + entry + image


def main():
    for rows in (POINTER, ZOOM_IN, ZOOM_11, CUR_ZOOM, CUR_HAND):
        assert all(len(r) == len(rows[0]) for r in rows) and len(rows) == len(rows[0]), rows
    files = {
        "pointr.bmp": button_bitmap(POINTER),
        "zoomin.bmp": button_bitmap(ZOOM_IN),
        "zoom11.bmp": button_bitmap(ZOOM_11),
        "curgeozoom.cur": cursor(CUR_ZOOM, 6, 6),
        "curgeohand.cur": cursor(CUR_HAND, 0, 0),
    }
    os.makedirs(OUT, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
