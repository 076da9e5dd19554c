"""Shared helpers of the scripts that draw koprc's pictures: shapes as
functions that say whether a point lies inside, their coverage of a pixel
from sub-samples, and a 32-bit RGBA PNG writer.
"""
import struct
import zlib


def coverage(inside, x, y, samples=4):
    """The share of pixel (x, y) that `inside` covers, from sub-samples."""
    hits = 0
    for sy in range(samples):
        for sx in range(samples):
            if inside(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def rounded(left, top, right, bottom, radius):
    """A rectangle with corners of `radius`."""
    def inside(px, py):
        if px < left or px > right or py < top or py > bottom:
            return False
        cx = min(max(px, left + radius), right - radius)
        cy = min(max(py, top + radius), bottom - radius)
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2
    return inside


def write_png(path, width, height, rows):
    """Writes rows of (r, g, b, a) tuples, straight alpha, as a PNG file."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel) for pixel in row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
