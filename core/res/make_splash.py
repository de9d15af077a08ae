#!/usr/bin/env python3
"""Writes splash.bmp, the placeholder picture of the start-up window: a
320 x 200 picture in sixteen colours with a framed blue field and a ring
of six bonds, as the program shows while it starts."""
import math
import os
import struct

WIDTH, HEIGHT = 320, 200
PALETTE = [
    (255, 255, 255),  # 0 white
    (0, 0, 0),        # 1 black
    (32, 64, 160),    # 2 deep blue
    (96, 144, 208),   # 3 light blue
    (240, 240, 240),  # 4 pale grey
]
PALETTE += [(0, 0, 0)] * (16 - len(PALETTE))

pixels = [[4] * WIDTH for _ in range(HEIGHT)]


def fill(x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(HEIGHT, y1)):
        for x in range(max(0, x0), min(WIDTH, x1)):
            pixels[y][x] = colour


def line(x0, y0, x1, y1, colour, width=3):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(steps + 1):
        t = i / steps
        x = round(x0 + (x1 - x0) * t)
        y = round(y0 + (y1 - y0) * t)
        fill(x - width // 2, y - width // 2, x + width - width // 2, y + width - width // 2, colour)


# A black frame round a deep blue field with a light band below it.
fill(0, 0, WIDTH, HEIGHT, 1)
fill(2, 2, WIDTH - 2, HEIGHT - 2, 2)
fill(2, HEIGHT - 40, WIDTH - 2, HEIGHT - 2, 3)
# A hexagon of white bonds with three inner double bonds.
cx, cy, r = WIDTH // 2, 80, 50
corners = [(cx + r * math.cos(math.radians(90 + 60 * k)),
            cy - r * math.sin(math.radians(90 + 60 * k))) for k in range(6)]
for k in range(6):
    (xa, ya), (xb, yb) = corners[k], corners[(k + 1) % 6]
    line(xa, ya, xb, yb, 0)
    if k % 2 == 0:
        shrink = 0.78
        line(cx + (xa - cx) * shrink, cy + (ya - cy) * shrink,
             cx + (xb - cx) * shrink, cy + (yb - cy) * shrink, 0, 2)

# Rows bottom up, two pixels a byte, each row padded to four bytes.
row_bytes = ((WIDTH * 4 + 31) // 32) * 4
bits = bytearray()
for y in range(HEIGHT - 1, -1, -1):
    row = bytearray()
    for x in range(0, WIDTH, 2):
        row.append((pixels[y][x] << 4) | pixels[y][x + 1])
    row += bytes(row_bytes - len(row))
    bits += row
info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 4, 0, len(bits), 0, 0, 16, 0)
colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
offset = 14 + len(info) + len(colours)
header = struct.pack('<2sIHHI', b'BM', offset + len(bits), 0, 0, offset)
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, 'splash.bmp'), 'wb') as out:
    out.write(header + info + colours + bits)
