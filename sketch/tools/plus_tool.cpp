// The Plus tool.
#include "sketch/tools/plus_tool.h"

#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/drag_tracking.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/sketch.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"

int32_t PlusSignTextSize(double bondLength) {
  double size = bondLength * 180.0 / 198.4248;
  if (!(size > 80)) return 80;
  if (size > 32000) return 32000;
  return static_cast<int32_t>(size);
}

int32_t DoPlusTool(Sketch* s, SkPoint p) {
  SkPoint q;
  while (NextDragPoint(&q)) {
  }
  if (!s) return -1;
  // The sign is built in the default text style at its own size and
  // measured with the fonts of the drawing target; the default style
  // keeps its size.
  int32_t saved = GetDefaultTextSize();
  SetDefaultTextSize(PlusSignTextSize(GetStdBondLength()));
  int32_t w = 0, h = 0;
  QELGlobalHandle text = MakeDefaultStyleText("+", &w, &h);
  SetDefaultTextSize(saved);
  if (!text) return -1;
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  SkRect r;
  r.left = p.x - w / 2;
  r.top = p.y - h / 2;
  r.right = r.left + w - 1;
  r.bottom = r.top + h - 1;
  int32_t i = AddTextObj(s, r, text);
  if (i < 0) {
    EditTextDelete(text);
    return -1;
  }
  MarkObjChanged(s, i);
  return i;
}
