#!/usr/bin/env python3
"""Draws the ribbon's button images as small BMP files beside this script.

Each picture is drawn on a 32x32 grid from a few shapes and written in the
pixel format named in PICTURES: 24-bit, 32-bit, or 8-bit with a palette
(a full 256-entry palette with the used-colour count 0, or a short one with
the count written). Run it again after changing a drawing; the BMP files are
kept in the repository so that the build needs no Python.
"""
import math
import os
import struct

SIZE = 32
BLUE = (0x2D, 0x6C, 0xDF)
DARK = (0x1F, 0x2A, 0x44)
WHITE = (0xFF, 0xFF, 0xFF)
GREEN = (0x2E, 0xA0, 0x4F)
RED = (0xD1, 0x34, 0x38)
ORANGE = (0xF0, 0x8A, 0x24)
GREY = (0x8A, 0x93, 0xA3)
BACKGROUND = (0xF3, 0xF3, 0xF3)


def canvas():
    return [[BACKGROUND] * SIZE for _ in range(SIZE)]


def rect(px, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            px[y][x] = colour


def disc(px, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                px[y][x] = colour


def ring(px, cx, cy, r0, r1, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if r0 <= d <= r1:
                px[y][x] = colour


def line(px, x0, y0, x1, y1, width, colour):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(steps + 1):
        t = i / steps
        disc(px, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour)


def camera(px, colour):
    rect(px, 3, 9, 21, 24, colour)
    for i in range(8):
        rect(px, 21, 13 - i // 2, 22 + i, 20 + i // 2, colour)


def schedule_meeting():
    px = canvas()
    rect(px, 3, 5, 29, 29, WHITE)
    rect(px, 3, 5, 29, 11, BLUE)
    for y in (14, 19, 24):
        for x in (6, 12, 18, 24):
            rect(px, x, y, x + 3, y + 3, GREY)
    rect(px, 18, 19, 21, 22, BLUE)
    return px


def instant_meeting():
    px = canvas()
    disc(px, 16, 16, 14, BLUE)
    camera_px = canvas()
    camera(camera_px, WHITE)
    for y in range(SIZE):
        for x in range(SIZE):
            if camera_px[y][x] == WHITE and (x - 16) ** 2 + (y - 16) ** 2 < 150:
                px[y][x] = WHITE
    return px


def video_meeting():
    px = canvas()
    camera(px, BLUE)
    return px


def sharing():
    px = canvas()
    rect(px, 3, 5, 29, 23, DARK)
    rect(px, 5, 7, 27, 21, WHITE)
    rect(px, 13, 23, 19, 27, DARK)
    rect(px, 9, 27, 23, 29, DARK)
    line(px, 16, 18, 16, 10, 3, GREEN)
    line(px, 12, 13, 16, 9, 3, GREEN)
    line(px, 20, 13, 16, 9, 3, GREEN)
    return px


def phone(colour):
    px = canvas()
    line(px, 8, 7, 24, 25, 6, colour)
    disc(px, 8, 7, 5, colour)
    disc(px, 24, 25, 5, colour)
    line(px, 12, 11, 20, 21, 4, BACKGROUND)
    return px


def update():
    px = canvas()
    ring(px, 16, 16, 9, 13, GREEN)
    rect(px, 16, 1, 32, 16, BACKGROUND)
    line(px, 16, 5, 22, 5, 4, GREEN)
    line(px, 22, 5, 18, 1, 3, GREEN)
    line(px, 22, 5, 18, 9, 3, GREEN)
    return px


def log_folder():
    px = canvas()
    rect(px, 3, 8, 14, 12, ORANGE)
    rect(px, 3, 11, 29, 27, ORANGE)
    rect(px, 7, 15, 25, 17, WHITE)
    rect(px, 7, 20, 21, 22, WHITE)
    return px


def add_meeting():
    px = canvas()
    camera(px, BLUE)
    disc(px, 24, 24, 7, GREEN)
    rect(px, 20, 23, 29, 26, WHITE)
    rect(px, 23, 20, 26, 29, WHITE)
    return px


def settings():
    px = canvas()
    for a in range(0, 360, 45):
        r = math.radians(a)
        line(px, 16, 16, 16 + 12 * math.cos(r), 16 + 12 * math.sin(r), 5, DARK)
    disc(px, 16, 16, 9, DARK)
    disc(px, 16, 16, 4, BACKGROUND)
    return px


def cancel_meeting():
    px = canvas()
    camera(px, GREY)
    disc(px, 24, 24, 7, RED)
    line(px, 21, 21, 27, 27, 2.5, WHITE)
    line(px, 27, 21, 21, 27, 2.5, WHITE)
    return px


def palette_of(px, full):
    colours = []
    for row in px:
        for c in row:
            if c not in colours:
                colours.append(c)
    if len(colours) > 256:
        raise ValueError("more than 256 colours")
    if full:
        colours += [(0, 0, 0)] * (256 - len(colours))
    return colours


def encode(px, kind):
    """The BMP file bytes of `px` (rows top first) in format `kind`."""
    if kind in ("rgb24", "rgb32"):
        bits = 24 if kind == "rgb24" else 32
        palette = []
        data = b""
        for row in reversed(px):
            line_bytes = b"".join(
                bytes((b, g, r)) + (b"\xff" if bits == 32 else b"") for (r, g, b) in row)
            data += line_bytes + b"\0" * (-len(line_bytes) % 4)
        used = 0
    else:
        bits = 8
        palette = palette_of(px, full=(kind == "pal8_full"))
        used = 0 if kind == "pal8_full" else len(palette)
        data = b""
        for row in reversed(px):
            line_bytes = bytes(palette.index(c) for c in row)
            data += line_bytes + b"\0" * (-len(line_bytes) % 4)
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, bits, 0, len(data), 2835, 2835, used, 0)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + table + data


# File name, drawing, pixel format.
PICTURES = [
    ("schedule_meeting.bmp", schedule_meeting, "rgb24"),
    ("instant_meeting.bmp", instant_meeting, "rgb24"),
    ("video_meeting.bmp", video_meeting, "rgb24"),
    ("sharing.bmp", sharing, "rgb32"),
    ("audio_conference.bmp", lambda: phone(ORANGE), "rgb24"),
    ("check_for_update.bmp", update, "rgb24"),
    ("log_folder.bmp", log_folder, "rgb24"),
    # 8-bit with a full palette and the used-colour count left 0.
    ("add_meeting.bmp", add_meeting, "pal8_full"),
    ("meeting_settings.bmp", settings, "pal8_short"),
    ("cancel_meeting.bmp", cancel_meeting, "rgb24"),
    ("appointment_audio_conference.bmp", lambda: phone(BLUE), "pal8_short"),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw, kind in PICTURES:
        with open(os.path.join(here, name), "wb") as f:
            f.write(encode(draw(), kind))


if __name__ == "__main__":
    main()
