#!/usr/bin/env python3
"""Writes the pictures of the Arrow page's head-style choices into
pictures/ and arrowhead_pictures.rc: one 24 x 16 picture per choice of the
style popup, a shaft ending in the head of that style (choice 1, no head,
a plain shaft). The heads follow the head drawing's shapes: the point
B a head length behind the tip, the barbs half a width either side of B,
the notch of a swept-back head 0.7 head lengths behind the tip, and a half
head keeping its upper barb only. Run it by hand after changing it:
    python3 sketch/view/res/make_arrowhead_pictures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "res"))
from make_tool_pictures import BLACK, WHITE, Canvas  # noqa: E402

# Picture id of each popup choice 1 to 11 and the head style it shows.
CHOICES = [(442, 0), (412, 4), (413, 1), (414, 5), (415, 2), (416, 3),
           (417, 10), (418, 11), (419, 12), (420, 13), (421, 14)]
FILLED = {1, 4, 10, 11}
OUTLINE = {2, 5, 12, 13}
SWEPT = {4, 5, 10, 12}
HALF = {10, 11, 12, 13, 14}

W, H = 24, 16
TAIL, TIP, Y = 2, 21, 8.0
LENGTH, HALF_WIDTH = 9.0, 4.5


def inside(pts, x, y):
    hit = False
    for k in range(len(pts)):
        (x0, y0), (x1, y1) = pts[k - 1], pts[k]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def outline(c, pts):
    for k in range(len(pts)):
        (x0, y0), (x1, y1) = pts[k - 1], pts[k]
        c.line(x0, y0, x1, y1, BLACK)


def head(c, style):
    tip = (TIP, Y)
    back = (TIP - LENGTH, Y)
    up, down = (back[0], Y - HALF_WIDTH), (back[0], Y + HALF_WIDTH)
    if style in (3, 14):
        c.line(up[0], up[1], tip[0], tip[1], BLACK)
        if style == 3:
            c.line(down[0], down[1], tip[0], tip[1], BLACK)
        return TIP
    if style in SWEPT:
        notch = (TIP - 0.7 * LENGTH, Y)
        pts = [notch, up, tip] if style in HALF else [notch, up, tip, down]
    else:
        pts = [back, up, tip] if style in HALF else [back, up, tip, down]
    if style in FILLED:
        for y in range(H):
            for x in range(W):
                if inside(pts, x + 0.5, y + 0.5):
                    c.dot(x, y, BLACK)
    outline(c, pts)
    return pts[0][0]


def picture(style):
    c = Canvas(W, H, WHITE)
    end = head(c, style) if style else TIP
    c.line(TAIL, Y, end, Y, BLACK)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    lines = ["// The Arrow page's head-style pictures, written by make_arrowhead_pictures.py.", ""]
    for pid, style in CHOICES:
        with open(os.path.join(OUT, "arrowhead%d.bmp" % pid), "wb") as f:
            f.write(picture(style).bmp())
        lines.append('%d BITMAP "pictures/arrowhead%d.bmp"' % (pid, pid))
    with open(os.path.join(HERE, "arrowhead_pictures.rc"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
