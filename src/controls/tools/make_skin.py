#!/usr/bin/env python3
"""Draws the "Blue" skin of the skinned message box as GIF files.

Every picture is drawn here from simple shapes and written with a small GIF
encoder (LZW), so the skin needs nothing but Python's standard library.
Usage: make_skin.py <output folder>
"""
import math
import os
import struct
import sys

BODY = (192, 192, 192)          # the box's background
EDGE = (30, 64, 140)            # outer frame line
TITLE_TOP = (206, 224, 250)     # title bar gradient
TITLE_BOTTOM = (112, 152, 214)
FRAME = (74, 116, 190)          # frame band


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def gif_bytes(width, height, pixel):
    """GIF89a bytes of a picture given by pixel(x, y) -> (r, g, b), or None
    for a transparent pixel."""
    rows = [[pixel(x, y) for x in range(width)] for y in range(height)]
    transparent = any(c is None for row in rows for c in row)
    palette = [None] if transparent else []
    index = {None: 0} if transparent else {}
    for row in rows:
        for c in row:
            if c not in index:
                index[c] = len(palette)
                palette.append(c)
    if len(palette) > 256:
        raise ValueError("more than 256 colours")
    bits = max(2, math.ceil(math.log2(max(2, len(palette)))))
    size = 1 << bits
    palette += [(0, 0, 0)] * (size - len(palette))
    data = [index[c] for row in rows for c in row]

    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | 0x70 | (bits - 1), 0, 0)
    for c in palette:
        out += bytes(c if c is not None else (255, 255, 255))
    if transparent:
        # Graphic control extension: colour 0 is transparent.
        out += b"\x21\xf9\x04\x01\x00\x00\x00\x00"
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    out.append(bits)
    out += sub_blocks(lzw(data, bits))
    out += b"\x00;"
    return bytes(out)


def lzw(data, min_bits):
    clear = 1 << min_bits
    end = clear + 1
    codes = bytearray()
    acc = 0
    nbits = 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            codes.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def reset():
        return {(i,): i for i in range(clear)}, clear + 2, min_bits + 1

    table, next_code, width = reset()
    emit(clear, width)
    prefix = ()
    for value in data:
        candidate = prefix + (value,)
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = reset()
        prefix = (value,)
    if prefix:
        emit(table[prefix], width)
    emit(end, width)
    if nbits:
        codes.append(acc & 0xFF)
    return bytes(codes)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    return bytes(out)


# ---- the pictures ----

def title_strip(x, y, w=19, h=30):
    if y == 0:
        return EDGE
    return lerp(TITLE_TOP, TITLE_BOTTOM, y / (h - 1))


def title_left(x, y):
    return EDGE if x == 0 else title_strip(x, y)


def title_right(x, y):
    return EDGE if x == 18 else title_strip(x, y)


def side_left(x, y):
    if x == 0:
        return EDGE
    if x <= 3:
        return FRAME
    return BODY


def side_right(x, y):
    return side_left(18 - x, y)


def bottom(x, y):
    if y == 29:
        return EDGE
    if y >= 26:
        return FRAME
    return BODY


def bottom_left(x, y):
    return EDGE if x == 0 else (side_left(x, y) if y < 26 else bottom(x, y))


def bottom_right(x, y):
    return bottom_left(18 - x, y)


def caption_button(glyph):
    face_top, face_bottom = (236, 244, 255), (150, 180, 230)

    def pixel(x, y):
        if x in (0, 12) or y in (0, 12):
            return EDGE
        if glyph(x, y):
            return (20, 40, 100)
        return lerp(face_top, face_bottom, y / 12)

    return pixel


def close_glyph(x, y):
    return 3 <= x <= 9 and 3 <= y <= 9 and (x == y or x + y == 12)


def maximize_glyph(x, y):
    return 3 <= x <= 9 and 3 <= y <= 9 and (x in (3, 9) or y in (3, 4, 9))


def restore_glyph(x, y):
    back = 5 <= x <= 9 and 3 <= y <= 7 and (x in (5, 9) or y in (3, 7))
    front = 3 <= x <= 7 and 5 <= y <= 9 and (x in (3, 7) or y in (5, 9))
    return back or front


def minimize_glyph(x, y):
    return 3 <= x <= 9 and y in (8, 9)


def help_glyph(x, y):
    return (y == 3 and 5 <= x <= 7) or (x == 8 and 4 <= y <= 5) or (y == 6 and x == 7) \
        or (x == 6 and y == 7) or (x == 6 and y == 9)


def coin(x, y, n=23):
    """The small icon at the left of the title bar: a golden coin with a square hole."""
    cx = cy = (n - 1) / 2
    d = math.hypot(x - cx, y - cy)
    if d > 11.2:
        return None
    if abs(x - cx) <= 2.5 and abs(y - cy) <= 2.5:
        return None
    if d > 9.8 or (abs(x - cx) <= 3.5 and abs(y - cy) <= 3.5):
        return (150, 100, 20)
    return lerp((255, 230, 120), (220, 160, 40), d / 10)


PICTURES = {
    "imgTitleLeft": (19, 30, title_left),
    "imgTitleMain": (19, 30, title_strip),
    "imgTitleRight": (19, 30, title_right),
    "imgWindowLeft": (19, 30, side_left),
    "imgWindowRight": (19, 30, side_right),
    "imgWindowBottom": (19, 30, bottom),
    "imgWindowBottomLeft": (19, 30, bottom_left),
    "imgWindowBottomRight": (19, 30, bottom_right),
    "imgTitleClose": (13, 13, caption_button(close_glyph)),
    "imgTitleMaximize": (13, 13, caption_button(maximize_glyph)),
    "imgTitleMaxRestore": (13, 13, caption_button(maximize_glyph)),
    "imgTitleRestore": (13, 13, caption_button(restore_glyph)),
    "imgTitleMinimize": (13, 13, caption_button(minimize_glyph)),
    "imgTitleHelp": (13, 13, caption_button(help_glyph)),
    "Img_qkb": (23, 23, coin),
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(folder, exist_ok=True)
    for name, (w, h, pixel) in PICTURES.items():
        with open(os.path.join(folder, name + ".gif"), "wb") as f:
            f.write(gif_bytes(w, h, pixel))


if __name__ == "__main__":
    main()
