#!/usr/bin/env python3
"""Draws the scheduler windows' icons as ICO files beside this script.

window_small.ico (icon 123) and window_big.ico (icon 124): a blue rounded
square with a white camera, at the sizes Windows asks for (16 to 48
pixels), each image 32-bit with its alpha. Run it again after changing the
drawing; the ICO files are kept in the repository so that the build needs
no Python.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from drawing import coverage  # noqa: E402

BLUE = (0x2D, 0x6C, 0xDF)
WHITE = (0xFF, 0xFF, 0xFF)


def rounded_square(size):
    radius = size * 0.22

    def inside(px, py):
        cx = min(max(px, radius), size - radius)
        cy = min(max(py, radius), size - radius)
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
    return inside


def camera(size):
    # The body and the lens wedge, in a 16-unit grid scaled to the size.
    u = size / 16.0

    def inside(px, py):
        x, y = px / u, py / u
        body = 3.0 <= x <= 10.0 and 5.0 <= y <= 11.0
        wedge = 10.0 <= x <= 13.0 and abs(y - 8.0) <= 0.5 + (x - 10.0)
        return body or wedge
    return inside


def draw(size):
    square, glyph = rounded_square(size), camera(size)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            a = coverage(square, x, y)
            w = coverage(glyph, x, y)
            colour = tuple(round(b * (1 - w) + c * w) for b, c in zip(BLUE, WHITE))
            row.append(colour + (round(a * 255),))
        rows.append(row)
    return rows


def bmp_entry(size):
    pixels = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    data = bytearray()
    for row in reversed(pixels):  # bottom-up rows
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    data += bytes(mask_row * size)  # the alpha decides; the mask shows all
    return header + bytes(data)


def write_ico(path, sizes):
    images = [bmp_entry(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    with open(path, "wb") as f:
        f.write(out)


def main():
    write_ico(os.path.join(HERE, "window_small.ico"), [16, 20, 24, 32])
    write_ico(os.path.join(HERE, "window_big.ico"), [32, 40, 48])


if __name__ == "__main__":
    main()
