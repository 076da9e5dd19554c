#!/usr/bin/env python3
"""Draws editdefaultbk_new.png beside this script: the soft shadow around
the alternate hosts' search results.

A 9 x 9 picture whose border of 3 pixels is the shadow (a nine-grid with
corners of 3 on each side): a thin grey line next to the popup that fades
outwards, black with falling alpha, the centre fully transparent. Run it
again after changing the drawing; the PNG is kept in the repository so that
the build needs no Python.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 9
BORDER = 3
# Alpha by distance from the popup's edge: 1 next to it, 3 at the outside.
ALPHA = {1: 0x50, 2: 0x28, 3: 0x0C}


def alpha_at(x, y):
    """The shadow's alpha at pixel (x, y); 0 inside the centre."""
    dx = max(BORDER - x, x - (SIZE - 1 - BORDER), 0)
    dy = max(BORDER - y, y - (SIZE - 1 - BORDER), 0)
    if dx == 0 and dy == 0:
        return 0
    # Corners fade with the larger distance, rounded off a little more.
    distance = max(dx, dy) + (1 if dx and dy and dx + dy > BORDER else 0)
    return ALPHA.get(distance, 0)


def png(width, height, pixels):
    """A 32-bit RGBA PNG of rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def main():
    rows = [[(0, 0, 0, alpha_at(x, y)) for x in range(SIZE)] for y in range(SIZE)]
    with open(os.path.join(HERE, "editdefaultbk_new.png"), "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
