#!/usr/bin/env python3
"""Writes the add-in manager's pictures into pictures/: the running mark of
the add-in list (17 x 17, white is transparent), the four faces of the
check button (25 x 25: up, down, focused, disabled), the add-in icon
(32 x 32) and the cursor over the mark column (32 x 32). Run it by hand
after changing it:
    python3 addins/vokaaim/res/make_pictures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")

GREY, DARK, BLACK, WHITE = (192, 192, 192), (128, 128, 128), (0, 0, 0), (255, 255, 255)
GREEN, BLUE, YELLOW = (0, 128, 0), (0, 0, 160), (255, 255, 0)

# The check mark in unit coordinates (y down).
CHECK = [(0.15, 0.55), (0.4, 0.8), (0.85, 0.2)]


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            for k in range(width):
                self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + k, c)

    def polyline(self, pts, x, y, size, c, width):
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            self.line(x + ax * size, y + ay * size, x + bx * size, y + by * size, c, width)

    def box(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def bevel(self, light, dark):
        self.line(0, 0, self.w - 1, 0, light)
        self.line(0, 0, 0, self.h - 1, light)
        self.line(0, self.h - 1, self.w - 1, self.h - 1, BLACK)
        self.line(self.w - 1, 0, self.w - 1, self.h - 1, BLACK)
        self.line(1, self.h - 2, self.w - 2, self.h - 2, dark)
        self.line(self.w - 2, 1, self.w - 2, self.h - 2, dark)

    def dib(self):
        row = (self.w * 3 + 3) & ~3
        data = b""
        for y in range(self.h - 1, -1, -1):
            data += b"".join(bytes((b, g, r)) for (r, g, b) in self.px[y]) + b"\0" * (row - self.w * 3)
        return data

    def bmp(self):
        data = self.dib()
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return head + info + data


def mask_rows(c, transparent):
    rows = []
    for y in range(c.h - 1, -1, -1):
        bits = 0
        for x in range(c.w):
            bits = (bits << 1) | (1 if transparent(c.px[y][x]) else 0)
        rows.append(struct.pack(">I", bits))
    return b"".join(rows)


def icon_file(c, transparent):
    xor = c.dib()
    image = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 24, 0, len(xor) + 128, 0, 0, 0, 0)
    image += xor + mask_rows(c, transparent)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 24, len(image), 22) + image


def cursor_file(c, hot):
    xor_rows = b"".join(struct.pack(">I", 0) for _ in range(32))
    image = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 256, 0, 0, 2, 0)
    image += bytes((0, 0, 0, 0, 255, 255, 255, 0)) + xor_rows + mask_rows(c, lambda p: p != BLACK)
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", 32, 32, 2, 0, hot[0], hot[1], len(image), 22) + image


def face(kind):
    c = Canvas(25, 25, GREY)
    shift = 1 if kind == "D" else 0
    if kind == "D":
        c.bevel(DARK, GREY)
    else:
        c.bevel(WHITE, DARK)
    c.polyline(CHECK, 5 + shift, 4 + shift, 14, DARK if kind == "X" else GREEN, 3)
    if kind == "F":
        for k in range(4, 21, 2):
            for (x, y) in ((k, 3), (k, 21), (3, k), (21, k)):
                c.dot(x, y, BLACK)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    mark = Canvas(17, 17, WHITE)
    mark.polyline(CHECK, 1, 1, 15, GREEN, 3)
    with open(os.path.join(OUT, "mark.bmp"), "wb") as f:
        f.write(mark.bmp())
    for kind in "UDFX":
        with open(os.path.join(OUT, "check%s.bmp" % kind.lower()), "wb") as f:
            f.write(face(kind).bmp())
    # The icon: a plug-in card with its contacts.
    icon = Canvas(32, 32, WHITE)
    icon.box(6, 4, 25, 22, BLUE)
    icon.box(9, 7, 22, 12, YELLOW)
    for x in range(8, 25, 4):
        icon.box(x, 23, x + 1, 28, DARK)
    with open(os.path.join(OUT, "addin.ico"), "wb") as f:
        f.write(icon_file(icon, lambda p: p == WHITE))
    # The cursor over the mark column: an arrow with a small check mark.
    cur = Canvas(32, 32, WHITE)
    for y in range(12):
        cur.line(0, y, y // 2, y, BLACK)
    cur.line(2, 10, 7, 16, BLACK, 2)
    cur.polyline(CHECK, 12, 12, 14, BLACK, 2)
    with open(os.path.join(OUT, "mark.cur"), "wb") as f:
        f.write(cursor_file(cur, (0, 0)))


if __name__ == "__main__":
    main()
