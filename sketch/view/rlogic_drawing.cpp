// R-logic lines are built from the table the sketch file keeps: per entry
// the R-group number, its occurrence text (an equals sign goes in front of
// one that starts with a digit), the RestH flag and the R-group of its
// THEN part. An R-group named by another entry's rule is written only in
// that rule.
#include "sketch/view/rlogic_drawing.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/memory/global_handle.h"
#include "platform/byte_order.h"
#include "sketch/geometry/label_part_list.h"
#include "sketch/geometry/text_line_rects.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_drawing.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Byte offsets inside one table row; the occurrence text fills 152 to 211, right up to the RestH
// flag.
constexpr int32_t kNumberAt = 148;
constexpr int32_t kOccurrenceAt = 152;
constexpr int32_t kOccurrenceSize = 60;
constexpr int32_t kRestHAt = 212;
constexpr int32_t kThenAt = 216;
constexpr size_t kLineSize = 99;

// One table row, copied out so that it outlives the lock on the table. A then of 0 means the entry
// has no THEN part.
struct Entry {
  int32_t number;
  std::string occurrence;
  int32_t restH;
  int32_t then;
};

std::vector<Entry> ReadEntries(Sketch* sketch, int32_t item) {
  std::vector<Entry> out;
  int32_t n = 0;
  QELGlobalHandle table = GetRLogicTable(sketch, item, &n);
  if (!table || n <= 0) return out;
  const auto* rows = static_cast<const uint8_t*>(QELGlobalLock(table));
  if (!rows) return out;
  // The stored count is limited to the whole rows the block holds, so a count that is too large
  // cannot read past its end.
  int32_t fit = QELGlobalSize(table) / kRLogicEntrySize;
  if (n > fit) n = fit;
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t* row = rows + k * kRLogicEntrySize;
    // The text may fill all 60 bytes without a terminator, so the copy has one byte more for it.
    char occ[kOccurrenceSize + 1];
    std::memcpy(occ, row + kOccurrenceAt, kOccurrenceSize);
    occ[kOccurrenceSize] = 0;
    out.push_back({voka::GetLE32s(row + kNumberAt), occ, voka::GetLE32s(row + kRestHAt), voka::GetLE32s(row + kThenAt)});
  }
  QELGlobalUnlock(table);
  return out;
}

std::string Condition(const std::string& occurrence) {
  // Turns "2" into "=2" and leaves ">0" or an empty text alone. The cast matters because isdigit
  // is undefined for negative char values.
  bool digit = !occurrence.empty() && std::isdigit(static_cast<unsigned char>(occurrence[0]));
  return (digit ? "=" : "") + occurrence;
}

std::string Number(const char* format, int32_t n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}
}  // namespace

// Drawing and measuring share this one layout, so the bounds match what is drawn. Lines are
// collected first, then stacked from the object's top-left corner.
void LayoutRLogicText(Sketch* sketch, int32_t item, int measure) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  SelectTableFont(GetObjFontIndex(sketch, item));
  SkRect g;
  GetObjBounds(sketch, item, &g);
  int32_t x = g.left, y = g.top;
  std::vector<Entry> entries = ReadEntries(sketch, item);
  std::vector<std::string> lines;
  for (const Entry& e : entries) {
    if (e.then == 0) {
      bool named = false;
      // An entry named in a THEN part gets no line of its own. With R1 ">0" then 2 and R2 "1" then
      // 0, the result is "IF R1 >0" and "  THEN R2 =1", with nothing separate for R2.
      for (const Entry& o : entries) named = named || o.then == e.number;
      if (named) continue;
      lines.push_back(Number("  R%d ", e.number) + Condition(e.occurrence) + (e.restH ? " (RestH)" : ""));
      continue;
    }
    lines.push_back(Number("IF R%d ", e.number) + Condition(e.occurrence) + (e.restH ? " (RestH)" : ""));
    std::string then = Number("  THEN R%d ", e.then);
    for (const Entry& o : entries) {
      // The first entry with that number supplies the condition; if there is none, the THEN line
      // ends after the R-group number.
      if (o.number == e.then) {
        then += Condition(o.occurrence);
        break;
      }
    }
    lines.push_back(then);
  }
  for (std::string& line : lines) {
    if (line.size() > kLineSize) line.resize(kLineSize);
    SkRect r;
    GetTextRectAt(x, y, line.c_str(), kTextAlignTop, 0, &r);
    DrawLabelPiece(r, line.c_str(), measure ? 1 : 0);
    // Each line starts where the one before ended, so the height follows the selected font.
    y = r.bottom;
  }
  QELSetFont(QELSystemFont());
}

void DrawRLogicObj(Sketch* sketch, int32_t item, int32_t mode) {
  // Outline mode shows just the frame of the stored bounds and lays out no text.
  if (mode & kDrawOutline) {
    SkRect g;
    GetObjBounds(sketch, item, &g);
    RECT r{g.left, g.top, g.right, g.bottom};
    QELFrameRect(&r);
    return;
  }
  LayoutRLogicText(sketch, item, 0);
}

void CalcRLogicBounds(Sketch* sketch, int32_t item) {
  if (!SkValidItem(sketch, item) || !sketch->items[item].rec) return;
  SkRect g;
  GetObjBounds(sketch, item, &g);
  // The label pieces are shared state: they are cleared before measuring so that earlier pieces do
  // not count, and again afterwards so that these do not leak into the next label.
  ClearLabelPieces();
  UnionLabelBounds(SkRect{g.left, g.top, g.left, g.top});
  LayoutRLogicText(sketch, item, 1);
  SkRect r{g.left, g.top, g.left, g.top};
  GetLabelBounds(&r);
  ClearLabelPieces();
  // Stored only after the layout, which reads the old bounds itself to find the top-left corner.
  // The header's copy is set to the same rectangle.
  SetObjBounds(sketch, item, r);
  SkHeader(sketch, item)->bounds = r;
}
