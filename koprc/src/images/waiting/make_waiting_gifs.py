#!/usr/bin/env python3
"""Writes the wait dialog's animation and the animation tests' pictures.

The wait dialog's picture (waiting2.gif here) is a row of five dots of
which one at a time is lit, 10 hundredths of a second per frame. The test
pictures (meetplanner/tests/data/) are small solid frames, one colour per
frame, with the delays their tests name. Run it again after changing a
drawing; the GIF files are kept in the repository so that the build needs
no Python.

The encoder writes every pixel as its own LZW code and clears the table
before it grows, so the code width never changes: larger files than a real
compressor makes, but any GIF reader decodes them.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "..", "..", "meetplanner", "tests", "data")

MIN_CODE_SIZE = 7  # room for 128 palette entries; codes are 8 bits wide


def lzw_literal_stream(pixels):
    clear = 1 << MIN_CODE_SIZE
    end = clear + 1
    width = MIN_CODE_SIZE + 1
    # Each literal after the first adds one table entry; clear before the
    # table would need a wider code.
    run = (1 << width) - clear - 3
    codes = []
    for i, p in enumerate(pixels):
        if i % run == 0:
            codes.append(clear)
        codes.append(p)
    codes.append(end)
    out = bytearray()
    bits = 0
    nbits = 0
    for code in codes:
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, width, height, palette, frames, delays):
    """frames: lists of palette indices (width*height each); delays in 1/100 s."""
    table = list(palette) + [(0, 0, 0)] * (128 - len(palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | 0x70 | 0x06, 0, 0)
    for r, g, b in table:
        out += bytes((r, g, b))
    if len(frames) > 1:
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for pixels, delay in zip(frames, delays):
        out += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay, 0, 0)
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out += bytes((MIN_CODE_SIZE,)) + sub_blocks(lzw_literal_stream(pixels))
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


def waiting_frames():
    width, height, dots = 160, 20, 5
    white, dim, lit = 0, 1, 2
    frames = []
    for current in range(dots):
        pixels = [white] * (width * height)
        for d in range(dots):
            cx, cy, r = 16 + d * 32, 10, 5
            colour = lit if d == current else dim
            for y in range(height):
                for x in range(width):
                    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                        pixels[y * width + x] = colour
        frames.append(pixels)
    palette = [(0xFF, 0xFF, 0xFF), (0xC8, 0xD3, 0xE6), (0x2D, 0x6C, 0xDF)]
    return width, height, palette, frames


def solid_frames(count, size=8):
    palette = [(0xFF, 0, 0), (0, 0xFF, 0), (0, 0, 0xFF), (0xFF, 0xFF, 0)]
    return size, size, palette, [[i % len(palette)] * (size * size) for i in range(count)]


def main():
    width, height, palette, frames = waiting_frames()
    write_gif(os.path.join(HERE, "waiting2.gif"), width, height, palette, frames, [10] * len(frames))

    os.makedirs(TESTS, exist_ok=True)
    for name, count, delays in (("four_frames", 4, [10, 20, 30, 40]),
                                ("zero_delays", 3, [0, 0, 0]),
                                ("one_frame", 1, [0])):
        width, height, palette, frames = solid_frames(count)
        write_gif(os.path.join(TESTS, "gif_" + name + ".gif"), width, height, palette, frames, delays)


if __name__ == "__main__":
    main()
