#!/usr/bin/env python3
"""Draws the frames of the sign-in domain editor's edit as PNG files.

input_box_normal.png (grey border) and input_box_error.png (red border):
24 by 24 pixels, white inside a 1-pixel border with rounded corners, drawn
as a nine-grid with 10-pixel corners. The PNG files are kept in the
repository so that the build needs no Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 24
RADIUS = 4.0


def inside(x, y, inset):
    """Whether (x, y) lies inside the rounded square shrunk by `inset`."""
    lo, hi = inset, SIZE - inset
    r = max(RADIUS - inset, 0.0)
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r or r == 0.0


def coverage(x, y, inset, samples=4):
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples, inset):
                hits += 1
    return hits / (samples * samples)


def png(path, border):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            outer = coverage(x, y, 0.0)
            inner = coverage(x, y, 1.0)
            # White inside, the border colour in the ring, clear outside.
            r = round(border[0] * (outer - inner) + 255 * inner)
            g = round(border[1] * (outer - inner) + 255 * inner)
            b = round(border[2] * (outer - inner) + 255 * inner)
            a = round(255 * outer)
            if a:
                r, g, b = (min(255, round(c * 255 / a)) for c in (r, g, b))
            row += bytes([r, g, b, a])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    body = zlib.compress(b"".join(rows), 9)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", body) + chunk(b"IEND", b""))


png(os.path.join(HERE, "input_box_normal.png"), (0xB8, 0xC0, 0xCA))
png(os.path.join(HERE, "input_box_error.png"), (0xC4, 0x31, 0x4B))
