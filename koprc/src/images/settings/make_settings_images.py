#!/usr/bin/env python3
"""Draws the meeting-settings window's skin pictures as PNG files beside
this script.

checkbox_bk.png: the data-centre regions' check boxes, a strip of six
18 by 18 cells of which the window takes two: the empty box at x 0 to 18 and
the ticked box at x 90 to 108; the cells between stay clear. The boxes are
those of the window's other check boxes (check_off.svg, check_on.svg).

combox.png, combox_hover.png, combox_pressed.png, combox_disable.png: a
drop-down list's frame with its arrow, 64 by 24, stretched with corners of
8, 8, 40, 8 (left, top, right, bottom): the arrow sits in the right corner,
inside the middle band, so that taller lists keep it whole. The normal frame
has the colour of the window's edits' border.

scrollbar_thumb.png: the thumb of the window's scroll bars, three 10 by 30
cells (normal, hot, pushed), stretched with corners of 0, 5, 0, 5.

Run it again after changing the drawing; the PNG files are kept in the
repository so that the build needs no Python.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from drawing import coverage, rounded, write_png  # noqa: E402

WHITE = (0xFF, 0xFF, 0xFF)
BLUE = (0x0E, 0x72, 0xED)
BOX_EDGE = (0x6E, 0x76, 0x81)


def polyline(points, width):
    """Inside a stroke of `width` along the segments through `points`."""
    half = width / 2.0

    def near(px, py, ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - ax - t * dx, py - ay - t * dy) <= half

    def inside(px, py):
        return any(near(px, py, *points[i], *points[i + 1]) for i in range(len(points) - 1))
    return inside


class Canvas:
    """Straight-alpha RGBA pixels, painted over with `fill` by coverage."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0, 0, 0, 0.0)] * width for _ in range(height)]

    def fill(self, inside, colour, left=0, top=0, right=None, bottom=None):
        right = self.width if right is None else right
        bottom = self.height if bottom is None else bottom
        for y in range(top, bottom):
            for x in range(left, right):
                a = coverage(inside, x, y)
                if a == 0:
                    continue
                r, g, b, under = self.pixels[y][x]
                out = a + under * (1 - a)
                mixed = [(colour[i] * a + (r, g, b)[i] * under * (1 - a)) / out for i in range(3)]
                self.pixels[y][x] = (*mixed, out)

    def write(self, name):
        rows = [[(round(r), round(g), round(b), round(a * 255)) if a else (0, 0, 0, 0) for r, g, b, a in row]
                for row in self.pixels]
        write_png(os.path.join(HERE, name), self.width, self.height, rows)


def check_boxes():
    cell = 18
    canvas = Canvas(cell * 6, cell)
    # The 16-pixel box of the SVG check boxes, centred in the cell.
    for left, ticked in ((0, False), (90, True)):
        x, y = left + 1, 1
        outer = rounded(x + 0.4, y + 0.4, x + 15.6, y + 15.6, 2.6)
        inner = rounded(x + 1.6, y + 1.6, x + 14.4, y + 14.4, 1.4)
        canvas.fill(outer, BLUE if ticked else BOX_EDGE, left, 0, left + cell)
        canvas.fill(inner, BLUE if ticked else WHITE, left, 0, left + cell)
        if ticked:
            tick = polyline([(x + 4, y + 8.2), (x + 7, y + 11), (x + 12, y + 5)], 1.8)
            canvas.fill(tick, WHITE, left, 0, left + cell)
    canvas.write("checkbox_bk.png")


def combo(name, border, ground, arrow):
    width, height = 64, 24
    canvas = Canvas(width, height)
    canvas.fill(rounded(0, 0, width, height, 2), border)
    canvas.fill(rounded(1, 1, width - 1, height - 1, 1), ground)
    # A chevron 8 wide and 4 high, 13 pixels from the right edge: inside the
    # list's right text padding and the middle rows 8 to 16.
    middle = width - 13
    canvas.fill(polyline([(middle - 4, 10), (middle, 14), (middle + 4, 10)], 1.5), arrow)
    canvas.write(name)


def scroll_thumbs():
    cell_width, height = 10, 30
    canvas = Canvas(cell_width * 3, height)
    for index, colour in enumerate(((0xC1, 0xC7, 0xCF), (0xA3, 0xAB, 0xB6), (0x8A, 0x91, 0x99))):
        left = index * cell_width
        canvas.fill(rounded(left + 2, 1, left + 8, height - 1, 3), colour, left, 0, left + cell_width)
    canvas.write("scrollbar_thumb.png")


if __name__ == "__main__":
    check_boxes()
    grey_arrow = (0x4A, 0x53, 0x61)
    combo("combox.png", (0xB8, 0xC0, 0xCA), WHITE, grey_arrow)
    combo("combox_hover.png", (0x8A, 0x91, 0x99), WHITE, grey_arrow)
    combo("combox_pressed.png", BLUE, WHITE, grey_arrow)
    combo("combox_disable.png", (0xD4, 0xDA, 0xE2), (0xF2, 0xF4, 0xF7), (0xB8, 0xC0, 0xCA))
    scroll_thumbs()
