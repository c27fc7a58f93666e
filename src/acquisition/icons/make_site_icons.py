#!/usr/bin/env python3
"""Draws the site icons of the "native" skin.

Each icon is a Windows icon file holding two 32-bit images, 16x16 and 32x32,
drawn here from simple shapes: a coloured badge (rounded square or disc) with
a white mark (a play triangle or a letter from a small 5x7 grid font). Pixels
are anti-aliased by 4x4 supersampling. Only the Python standard library is
used, so the icons can be redrawn anywhere:

    python3 make_site_icons.py <skins/native folder>
"""
import os
import struct
import sys

GLYPHS = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "d": ["00001", "00001", "01111", "10001", "10001", "10011", "01101"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "b": ["10000", "10000", "10110", "11001", "10001", "10001", "11110"],
    "v": ["00000", "00000", "10001", "10001", "10001", "01010", "00100"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
}

# name: (badge shape, badge colour, mark)
SITES = {
    "youtube": ("square", (0xC8, 0x1E, 0x1E), "play"),
    "metacafe": ("square", (0xE8, 0x7A, 0x12), "M"),
    "dailymotion": ("square", (0x1B, 0x3F, 0x8A), "d"),
    "break": ("square", (0x2E, 0x8B, 0x3A), "B"),
    "aol": ("disc", (0x26, 0x26, 0x2E), "A"),
    "vimeo": ("square", (0x2A, 0x9F, 0xD6), "V"),
    "revver": ("disc", (0x7A, 0x3E, 0xB0), "R"),
    "blip": ("disc", (0x12, 0x8C, 0x8C), "b"),
    "vidilife": ("disc", (0xD9, 0xA4, 0x00), "v"),
    "stickam": ("square", (0xD6, 0x3A, 0x8C), "S"),
}

WHITE = (0xFF, 0xFF, 0xFF)
SAMPLES = 4


def in_badge(shape, x, y):
    """x, y in 0..1; inside the badge (margin 1/16)."""
    m = 1.0 / 16
    if shape == "disc":
        return (x - 0.5) ** 2 + (y - 0.5) ** 2 <= (0.5 - m) ** 2
    r = 0.2
    lo, hi = m, 1 - m
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_mark(mark, x, y):
    if mark == "play":
        # A triangle pointing right, centred a little right of the middle.
        x0, x1, y0, y1 = 0.36, 0.72, 0.28, 0.72
        if not (x0 <= x <= x1):
            return False
        half = (y1 - y0) / 2 * (1 - (x - x0) / (x1 - x0))
        return abs(y - 0.5) <= half
    rows = GLYPHS[mark]
    left, top, w, h = 0.28, 0.22, 0.44, 0.56
    if not (left <= x < left + w and top <= y < top + h):
        return False
    col = int((x - left) / w * 5)
    row = int((y - top) / h * 7)
    return rows[row][col] == "1"


def draw(site, size):
    shape, colour, mark = SITES[site]
    pixels = []
    for py in range(size):
        line = []
        for px in range(size):
            badge = ink = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if in_badge(shape, x, y):
                        badge += 1
                        if in_mark(mark, x, y):
                            ink += 1
            n = SAMPLES * SAMPLES
            alpha = badge * 255 // n
            if badge:
                t = ink / badge
                rgb = tuple(round(c * (1 - t) + w * t) for c, w in zip(colour, WHITE))
            else:
                rgb = (0, 0, 0)
            line.append(rgb + (alpha,))
        pixels.append(line)
    return pixels


def dib(pixels):
    """A 32-bit BGRA device-independent bitmap with its AND mask, as icons hold."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(body) + bytes(mask)


def icon(site):
    images = [dib(draw(site, s)) for s in (16, 32)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip((16, 32), images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    for site in SITES:
        with open(os.path.join(folder, site + ".ico"), "wb") as f:
            f.write(icon(site))


if __name__ == "__main__":
    main()
