#!/usr/bin/env python3
"""Writes picture_strip.png: a strip of three 30 x 20 frames, red, green and
blue, opaque, for the skin picture tests. Run it from this folder; the PNG is
checked in so that the build needs no Python."""
import struct
import zlib

WIDTH, HEIGHT = 90, 20
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


rows = b""
for _ in range(HEIGHT):
    row = b"\x00"
    for x in range(WIDTH):
        r, g, b = COLOURS[x // 30]
        row += bytes((r, g, b, 255))
    rows += row

png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9))
png += chunk(b"IEND", b"")
with open("picture_strip.png", "wb") as out:
    out.write(png)
