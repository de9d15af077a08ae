// Painting of the tab dialog: the tabs, the frame round the page area and
// the captions, in drawing style 0 (tabs at the top, the selected one two
// pixels higher) and style 1 (outlined tabs with cut corners, at the top or
// turned to a side with the captions written along them).
#include "addins/common/tab_dialog.h"

#include "platform/fonts.h"
#include "platform/gdi.h"

namespace {

// Draws the tabs, the page frame and the captions straight onto a device context, working from the
// strip's settings and the client size. Paint picks one of three painters by style and position;
// each combines the frame with tabs whose rectangles come from TabRect, and hands the text to
// DrawCaption. All strokes go through Line, which leaves its pen selected, so Paint saves and
// restores pen and font round the painters. LineTo leaves out the end point, so many coordinates
// run one pixel past the last one drawn.
void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
  SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

// The change to style 1 for side tabs is stored in the member, so it outlasts this call: tabs
// moved back to the top stay in style 1 until something sets the style again.
void CTabDialog::Paint(HDC dc) {
  // Style 0 knows only tabs at the top.
  if (strip_.position != kTabsTop) drawingStyle_ = 1;
  // Selecting any pen returns the caller's one, which is kept for the restore at the end.
  HGDIOBJ oldPen = SelectObject(dc, strip_.framePen);
  HGDIOBJ oldFont = GetCurrentObject(dc, OBJ_FONT);
  SetBkMode(dc, TRANSPARENT);
  if (drawingStyle_ == 0)
    PaintStyle0(dc);
  else if (strip_.position == kTabsTop)
    PaintStyle1Top(dc);
  else
    PaintStyle1Side(dc);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
}

// The index is not checked, so it must lie within strip_.items. The text colour, alignment and
// font set here stay in the DC for the next caption.
void CTabDialog::DrawCaption(HDC dc, int index, const RECT& tab) {
  const CTabItem& it = *strip_.items[static_cast<size_t>(index)];
  SetTextColor(dc, GetSysColor(it.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  HFONT font = index == strip_.current ? strip_.boldFont : strip_.normalFont;
  if (font != 0) SelectObject(dc, font);
  if (strip_.position == kTabsTop) {
    // The rectangle comes from the margin, not from the tab's top, so the caption of a raised tab
    // stays level with the others. With margin 7 and height 19 it spans y 9 to 26.
    RECT r = {tab.left, strip_.margin + 2, tab.right, strip_.margin + strip_.tabHeight};
    // Without DT_NOPREFIX the "&" is not printed but underlines the mnemonic; DT_VCENTER works
    // only together with DT_SINGLELINE.
    DrawTextA(dc, it.caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  SIZE ext = {0, 0};
  // The extent is measured as for horizontal text: cx runs along the side tab and is centred in
  // its width, cy runs across it and is centred in the tab height. With margin 7, height 19 and cy
  // 13, a left caption starts at x = 7 + 1 + 3 = 11.
  GetTextExtentPoint32A(dc, it.caption.c_str(), static_cast<int>(it.caption.size()), &ext);
  int m = strip_.margin, h = strip_.tabHeight, w = it.width;
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  if (strip_.position == kTabsLeftDown || strip_.position == kTabsLeftUp) {
    // Reading upwards from the tab's lower end.
    TextOutA(dc, m + 1 + (h - ext.cy) / 2, tab.bottom - (w - ext.cx) / 2, it.caption.c_str(),
             static_cast<int>(it.caption.size()));
  } else {
    // Reading downwards from the tab's upper end.
    TextOutA(dc, clientWidth_ - m - (h - ext.cy) / 2 + 1, tab.top + (w - ext.cx) / 2, it.caption.c_str(),
             static_cast<int>(it.caption.size()));
  }
}

void CTabDialog::PaintStyle0(HDC dc) {
  int m = strip_.margin, h = strip_.tabHeight, H = clientHeight_;
  int x0 = m, x1 = m + (clientWidth_ - 2 * m);
  HPEN frame = strip_.framePen, shadow = strip_.shadowPen, light = strip_.highlightPen;
  // The page frame: left, bottom and right sides.
  Line(dc, shadow, m, m + h, m, H - m - 1);
  Line(dc, light, m + 1, m + h, m + 1, H - m - 2);
  Line(dc, shadow, x0, H - m - 1, x1 - 1, H - m - 1);
  Line(dc, frame, x0, H - m, x1, H - m);
  Line(dc, shadow, x1 - 1, H - m - 1, x1 - 1, m + h - 2);
  Line(dc, frame, x1, H - m, x1, m + h - 1);

  for (int i = 0; i < pageCount_; ++i) {
    RECT t = TabRect(i);
    int u = t.left, w = t.right - t.left;
    // The selected tab starts two pixels higher but ends on the same row, so it is taller rather
    // than shifted.
    int top = i == strip_.current ? m - 2 : m;
    Line(dc, shadow, u, top + 3, u, m + h);
    Line(dc, light, u + 1, top + 3, u + 1, m + h);
    // This draws a single pixel, the rounded corner, because the end point is left out.
    Line(dc, light, u + 2, top + 2, u + 3, top + 3);
    Line(dc, light, u + 3, top + 1, u + w - 2, top + 1);
    Line(dc, shadow, u + 3, top, u + w - 2, top);
    Line(dc, shadow, u + w - 2, top + 3, u + w - 2, m + h);
    Line(dc, frame, u + w - 1, top + 3, u + w - 1, m + h);
    DrawCaption(dc, i, t);
  }
  // The top edge of the page is drawn after the tabs, so that it crosses the feet of the
  // unselected ones. It leaves out the selected tab's span, which makes that tab and the page one
  // surface.
  if (strip_.current >= 0) {
    RECT s = TabRect(strip_.current);
    if (strip_.current > 0) Line(dc, light, s.left, m + h - 1, m + 1, m + h - 1);
    Line(dc, light, s.right, m + h - 1, x1, m + h - 1);
    Line(dc, shadow, s.right, m + h - 2, x1, m + h - 2);
  }
}

void CTabDialog::PaintStyle1Top(HDC dc) {
  int m = strip_.margin, h = strip_.tabHeight, W = clientWidth_, H = clientHeight_;
  HPEN frame = strip_.framePen, shadow = strip_.shadowPen, light = strip_.highlightPen;
  int base = m + h;
  // The page frame: outline, double highlight inside the left edge, double
  // shadow inside the bottom and right edges.
  Line(dc, frame, m, base, m, H - m);
  Line(dc, frame, m, H - m, W - m, H - m);
  Line(dc, frame, W - m, H - m, W - m, base - 1);
  // Each pass moves one pixel inwards and stops one pixel earlier, so the highlight and shadow
  // meet in a mitred corner at the bottom left.
  for (int k = 1; k <= 2; ++k) {
    Line(dc, light, m + k, base + 1, m + k, H - m - k);
    Line(dc, shadow, m + k, H - m - k, W - m - k, H - m - k);
    Line(dc, shadow, W - m - k, H - m - k, W - m - k, base);
  }
  RECT sel = {0, 0, 0, 0};
  if (strip_.current >= 0) sel = TabRect(strip_.current);
  // The base line is broken under the selected tab; without a selection it runs through.
  if (strip_.current >= 0) {
    Line(dc, frame, m, base, sel.left, base);
    Line(dc, frame, sel.right, base, W - m, base);
  } else {
    Line(dc, frame, m, base, W - m, base);
  }
  for (int i = 0; i < pageCount_; ++i) {
    RECT t = TabRect(i);
    bool selected = i == strip_.current;
    int l = t.left, r = t.right - 1, top = m;
    // Outline with 45-degree corners 4 pixels long.
    Line(dc, frame, l, base, l, top + 4);
    // Each stroke starts where the previous one ended and so fills in the end point that LineTo
    // left out.
    Line(dc, frame, l, top + 4, l + 4, top);
    Line(dc, frame, l + 4, top, r - 4, top);
    Line(dc, frame, r - 4, top, r, top + 4);
    Line(dc, frame, r, top + 4, r, base);
    int depth = selected ? 2 : 1;
    // The selected tab's inner lines go one row further, through the gap in the base line. With
    // margin 7 and height 19 the base is 26 and they end at 27.
    int end = selected ? base + 1 : base;
    for (int k = 1; k <= depth; ++k) {
      Line(dc, light, l + k, end, l + k, top + 4);
      // Both distances are 4 - k, so the inner corner keeps its 45 degrees at either depth.
      Line(dc, light, l + k, top + 4, l + 4, top + k);
      Line(dc, light, l + 4, top + k, r - 4, top + k);
      Line(dc, shadow, r - k, top + 4, r - k, end);
    }
    DrawCaption(dc, i, t);
  }
}

void CTabDialog::PaintStyle1Side(HDC dc) {
  int m = strip_.margin, h = strip_.tabHeight, W = clientWidth_, H = clientHeight_;
  HPEN frame = strip_.framePen, shadow = strip_.shadowPen, light = strip_.highlightPen;
  bool left = strip_.position == kTabsLeftDown || strip_.position == kTabsLeftUp;
  // The edge of the page frame the tabs stand on.
  int edge = left ? m + h : W - m - h;
  if (strip_.pageFrame) {
    int l = left ? edge : m, r = left ? W - m : edge;
    Line(dc, frame, l, m, r, m);
    Line(dc, frame, l, H - m, r, H - m);
    // Only the side away from the tabs is drawn here; the tab side follows below, even without a
    // page frame, because it needs the gap.
    Line(dc, frame, left ? r : l, m, left ? r : l, H - m);
    for (int k = 1; k <= 2; ++k) {
      Line(dc, light, l + 1, m + k, r - 1, m + k);
      Line(dc, shadow, l + 1, H - m - k, r - 1, H - m - k);
      Line(dc, left ? shadow : light, left ? r - k : l + k, m + 1, left ? r - k : l + k, H - m - 1);
    }
  }
  RECT sel = {0, 0, 0, 0};
  if (strip_.current >= 0) sel = TabRect(strip_.current);
  // The edge joins the selected tab to its page.
  if (strip_.current >= 0) {
    Line(dc, frame, edge, m, edge, sel.top);
    Line(dc, frame, edge, sel.bottom, edge, H - m);
  } else {
    Line(dc, frame, edge, m, edge, H - m);
  }
  for (int i = 0; i < pageCount_; ++i) {
    RECT t = TabRect(i);
    bool selected = i == strip_.current;
    int a = t.top, b = t.bottom - 1;
    int outer = left ? m : W - m;
    // The sign lets one set of strokes serve both sides. With margin 7, height 19 and width 300,
    // the upper line runs from x 26 to 11 on the left and from 274 to 289 on the right.
    int dir = left ? 1 : -1;  // from the outer side inwards
    Line(dc, frame, edge, a, outer + dir * 4, a);
    Line(dc, frame, outer + dir * 4, a, outer, a + 4);
    Line(dc, frame, outer, a + 4, outer, b - 4);
    Line(dc, frame, outer, b - 4, outer + dir * 4, b);
    Line(dc, frame, outer + dir * 4, b, edge, b);
    int depth = selected ? 2 : 1;
    // One pixel past the edge, so that the selected tab's inner lines cross the gap into the page.
    int inner = selected ? edge + dir : edge;
    for (int k = 1; k <= depth; ++k) {
      Line(dc, light, inner, a + k, outer + dir * 4, a + k);
      Line(dc, light, outer + dir * k, a + 4, outer + dir * k, b - 4);
      Line(dc, shadow, outer + dir * 4, b - k, inner, b - k);
    }
    DrawCaption(dc, i, t);
  }
}
