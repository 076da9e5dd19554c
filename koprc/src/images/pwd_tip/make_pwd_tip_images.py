#!/usr/bin/env python3
"""Draws the password tip's frame as a PNG file beside this script.

popup.png: the frame of a popup with an arrow. The arrow sits on the bottom
edge, pointing down, in the band from x 125 to 150; the frame's widths are
20 left, 15 top, 20 right and 25 bottom (the arrow's edge), which the popup
stretches as a nine-grid and turns for the side it shows on. The tip's
edit wears the sign-in domain editor's frames (images/domains).

Run it again after changing the drawing; the PNG file is kept in the
repository so that the build needs no Python.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from drawing import coverage, rounded, write_png  # noqa: E402

WHITE = (0xFF, 0xFF, 0xFF)
FRAME = (0xC9, 0xCE, 0xD6)


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, x1, y1, x2, y2):
        return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)

    def inside(px, py):
        d1 = side(px, py, ax, ay, bx, by)
        d2 = side(px, py, bx, by, cx, cy)
        d3 = side(px, py, cx, cy, ax, ay)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def union(*shapes):
    return lambda px, py: any(s(px, py) for s in shapes)


def draw(width, height, outer, inner, border, fill):
    """Straight-alpha RGBA rows: `border` where `outer` covers, `fill` inside `inner`."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            alpha = coverage(outer, x, y)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            mix = coverage(inner, x, y) / alpha
            colour = [round(border[i] * (1 - mix) + fill[i] * mix) for i in range(3)]
            row.append((*colour, round(alpha * 255)))
        rows.append(row)
    return rows


def popup():
    width, height = 180, 60
    # The body reaches into the frame's margins; the arrow's tip sits 3
    # pixels above the bottom edge, at the centre of its band.
    body_bottom = height - 18
    tip_x = 137.5
    outer = union(rounded(7, 3, width - 7, body_bottom + 1, 7),
                  triangle(tip_x - 11, body_bottom, tip_x + 11, body_bottom, tip_x, height - 3))
    inner = union(rounded(8, 4, width - 8, body_bottom, 6),
                  triangle(tip_x - 9.6, body_bottom - 1, tip_x + 9.6, body_bottom - 1, tip_x, height - 4.5))
    write_png(os.path.join(HERE, "popup.png"), width, height, draw(width, height, outer, inner, FRAME, WHITE))


if __name__ == "__main__":
    popup()
