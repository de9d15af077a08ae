#!/usr/bin/env python3
"""Writes the faces of the inspector's three picture buttons into pictures/:
Explain (1005, a page of text), Recheck (1010, a turning arrow) and Help
(98, a question mark), 18 x 16 pixels on the button face's grey, so that
they fit both sizes of the buttons. The buttons load them by their control
ids. Run it by hand after changing it:
    python3 sketch/chem/dialogs/res/make_inspector_pictures.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")
GREY, BLACK, WHITE, BLUE = (192, 192, 192), (0, 0, 0), (255, 255, 255), (0, 0, 160)
W, H = 18, 16


class Canvas:
    def __init__(self):
        self.px = [[GREY] * W for _ in range(H)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def box(self, x0, y0, x1, y1, fill, edge):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, fill)
        self.line(x0, y0, x1, y0, edge)
        self.line(x0, y1, x1, y1, edge)
        self.line(x0, y0, x0, y1, edge)
        self.line(x1, y0, x1, y1, edge)

    def bmp(self):
        row = (W * 3 + 3) & ~3
        data = b""
        for y in range(H - 1, -1, -1):
            data += b"".join(bytes((b, g, r)) for (r, g, b) in self.px[y]) + b"\0" * (row - W * 3)
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return head + info + data


def explain():
    c = Canvas()
    c.box(4, 1, 13, 14, WHITE, BLACK)
    for y in (4, 6, 8, 10):
        c.line(6, y, 11 if y != 10 else 9, y, BLUE)
    return c


def recheck():
    c = Canvas()
    r, cx, cy = 5.5, 8.5, 8
    a0, a1 = -0.6, 4.3
    steps = 40
    pts = [(cx + r * math.cos(a0 + (a1 - a0) * k / steps), cy + r * math.sin(a0 + (a1 - a0) * k / steps))
           for k in range(steps + 1)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, BLACK)
    # A filled head at the arc's end, pointing the way it turns.
    ex, ey = pts[-1]
    tx, ty = -math.sin(a1), math.cos(a1)
    tip = (ex + 2.5 * tx, ey + 2.5 * ty)
    for k in range(7):
        s = (k - 3) / 3.0
        c.line(tip[0], tip[1], ex - 1.5 * tx + s * 3 * ty, ey - 1.5 * ty - s * 3 * tx, BLACK)
    return c


def help_mark():
    c = Canvas()
    stroke = [(6, 5), (7, 3), (9, 2), (11, 3), (12, 5), (11, 7), (9, 8), (9, 10)]
    for (x0, y0), (x1, y1) in zip(stroke, stroke[1:]):
        c.line(x0, y0, x1, y1, BLUE)
        c.line(x0 + 1, y0, x1 + 1, y1, BLUE)
    c.box(9, 12, 10, 13, BLUE, BLUE)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in (("explain1005", explain), ("recheck1010", recheck), ("help98", help_mark)):
        with open(os.path.join(OUT, name + ".bmp"), "wb") as f:
            f.write(make().bmp())


if __name__ == "__main__":
    main()
