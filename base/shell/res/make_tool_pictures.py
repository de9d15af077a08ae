#!/usr/bin/env python3
"""Writes the faces of the form windows' tool buttons into pictures/
(bitmaps 151-161, 25 x 25, 24 bits): the select arrow, box, table, line
and text tools of Forms mode, and the browse pointer, previous, go to,
next, transfer, last and first record buttons of the data modes. Each is
a small line drawing on the button grey. Run it by hand after changing it:
    python3 base/shell/res/make_tool_pictures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")
GREY, BLACK, WHITE, BLUE = (192, 192, 192), (0, 0, 0), (255, 255, 255), (0, 0, 160)
SIZE = 25


class Face:
    def __init__(self):
        self.px = [[GREY] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c=BLACK):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=BLACK):
        n = max(abs(x1 - x0), abs(y1 - y0)) or 1
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def rect(self, l, t, r, b, c=BLACK):
        self.line(l, t, r, t, c)
        self.line(l, b, r, b, c)
        self.line(l, t, l, b, c)
        self.line(r, t, r, b, c)

    def fill(self, l, t, r, b, c):
        for y in range(t, b + 1):
            for x in range(l, r + 1):
                self.dot(x, y, c)

    def triangle(self, points, c=BLACK):
        # filled, by scan lines
        ys = [p[1] for p in points]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for i in range(3):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % 3]
                if y0 != y1 and min(y0, y1) <= y <= max(y0, y1):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            if xs:
                self.line(round(min(xs)), y, round(max(xs)), y, c)

    def bmp(self):
        row = (SIZE * 3 + 3) & ~3
        data = b""
        for y in range(SIZE - 1, -1, -1):
            data += b"".join(bytes((b, g, r)) for (r, g, b) in self.px[y]) + b"\0" * (row - SIZE * 3)
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return head + info + data


def arrow(f):
    f.triangle([(7, 4), (7, 18), (16, 13)])
    f.line(11, 14, 15, 21)
    f.line(12, 14, 16, 21)


def select_tool():
    f = Face()
    arrow(f)
    return f


def box_tool():
    f = Face()
    f.rect(4, 6, 20, 18)
    f.fill(5, 7, 19, 17, WHITE)
    f.line(7, 12, 17, 12, BLUE)
    return f


def table_tool():
    f = Face()
    f.rect(3, 5, 21, 19)
    f.fill(4, 6, 20, 18, WHITE)
    f.fill(4, 6, 20, 8, BLUE)
    for y in (12, 15):
        f.line(4, y, 20, y)
    for x in (9, 15):
        f.line(x, 6, x, 18)
    return f


def line_tool():
    f = Face()
    f.line(4, 20, 20, 4)
    f.line(5, 20, 21, 4)
    return f


def text_tool():
    f = Face()
    # a serif capital A
    f.line(12, 4, 6, 20)
    f.line(12, 4, 18, 20)
    f.line(13, 4, 19, 20)
    f.line(8, 14, 17, 14)
    f.line(4, 20, 9, 20)
    f.line(15, 20, 21, 20)
    return f


def browse_pointer():
    f = Face()
    arrow(f)
    f.rect(15, 3, 21, 9, BLUE)
    return f


def previous_record():
    f = Face()
    f.triangle([(16, 5), (16, 19), (7, 12)])
    return f


def next_record():
    f = Face()
    f.triangle([(8, 5), (8, 19), (17, 12)])
    return f


def go_to_record():
    f = Face()
    # "#"
    f.line(9, 5, 8, 19)
    f.line(16, 5, 15, 19)
    f.line(5, 9, 19, 9)
    f.line(4, 15, 18, 15)
    return f


def transfer():
    f = Face()
    # a benzene ring with an arrow to the right
    pts = [(8, 6), (13, 9), (13, 15), (8, 18), (3, 15), (3, 9)]
    for i in range(6):
        f.line(*pts[i], *pts[(i + 1) % 6])
    f.line(5, 10, 5, 14)
    f.line(15, 12, 22, 12, BLUE)
    f.line(19, 9, 22, 12, BLUE)
    f.line(19, 15, 22, 12, BLUE)
    return f


def last_record():
    f = Face()
    f.triangle([(6, 5), (6, 19), (15, 12)])
    f.fill(16, 5, 18, 19, BLACK)
    return f


def first_record():
    f = Face()
    f.triangle([(18, 5), (18, 19), (9, 12)])
    f.fill(6, 5, 8, 19, BLACK)
    return f


FACES = {
    151: select_tool, 152: box_tool, 153: table_tool, 154: line_tool, 155: text_tool,
    156: previous_record, 157: go_to_record, 158: next_record, 159: transfer,
    160: last_record, 161: first_record,
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for number, make in FACES.items():
        with open(os.path.join(OUT, "tool%d.bmp" % number), "wb") as out:
            out.write(make().bmp())
