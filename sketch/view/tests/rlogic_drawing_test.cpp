// The R-logic block's lines: plain entries, IF/THEN rules and the entries
// that only a rule names.
#include "core/memory/global_handle.h"
#include "platform/byte_order.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One table entry. A nonzero restH adds "(RestH)" to its line; then holds the number of the
// R-group that the rule names, or 0 for a plain entry.
struct Row {
  int32_t number;
  const char* occurrence;
  int32_t restH, then;
};

// Builds the packed entries byte by byte: numbers are little-endian at offsets 148, 212 and 216 of
// each entry, the text is at 152, and all other bytes stay zero. The tests pass the handle
// straight to AddRLogicObj and do not free it.
QELGlobalHandle Table(const std::vector<Row>& rows) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(rows.size()) * kRLogicEntrySize);
  auto* e = static_cast<uint8_t*>(QELGlobalLock(h));
  std::memset(e, 0, rows.size() * kRLogicEntrySize);
  for (size_t k = 0; k < rows.size(); ++k) {
    uint8_t* row = e + k * kRLogicEntrySize;
    voka::PutLE32(row + 148, static_cast<uint32_t>(rows[k].number));
    // The text has the 60 bytes from 152 to 212, so at most 59 characters and the terminating
    // zero.
    std::strcpy(reinterpret_cast<char*>(row + 152), rows[k].occurrence);
    voka::PutLE32(row + 212, static_cast<uint32_t>(rows[k].restH));
    voka::PutLE32(row + 216, static_cast<uint32_t>(rows[k].then));
  }
  QELGlobalUnlock(h);
  return h;
}

// The lines as drawn: the label pieces' texts top to bottom.
std::vector<std::string> Lines(const std::vector<VokaDrawRecord>& log) {
  std::vector<std::string> out;
  for (const VokaDrawRecord& r : log)
    if (r.kind == VOKA_DRAW_TEXT) out.push_back(r.text);
  return out;
}

// Entry 1 has 2 in then, so entry 2 appears only in the THEN line. An occurrence that begins with
// an operator, such as ">0", is written as it is; a bare "1-3" gets "=" in front.
TEST(RLogic, ARuleWritesTwoLinesAndTheRGroupItNamesNoLineOfItsOwn) {
  ViewCanvas canvas(nullptr, 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  int32_t item = AddRLogicObj(s, 300, 300, 2, Table({{1, ">0", 0, 2}, {2, "1-3", 0, 0}}));
  ASSERT_GE(item, 0);
  // Discards whatever was recorded so far, so that the next Take holds this drawing alone.
  canvas.Take();
  DrawRLogicObj(s, item, kDrawNormal);
  EXPECT_EQ(Lines(canvas.Take()), (std::vector<std::string>{"IF R1 >0", "  THEN R2 =1-3"}));
}

TEST(RLogic, PlainEntriesWithRestHAndTheirBox) {
  ViewCanvas canvas(nullptr, 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  int32_t item = AddRLogicObj(s, 300, 300, 2, Table({{1, "2", 1, 0}, {3, ">1", 0, 0}}));
  canvas.Take();
  DrawRLogicObj(s, item, kDrawNormal);
  EXPECT_EQ(Lines(canvas.Take()), (std::vector<std::string>{"  R1 =2 (RestH)", "  R3 >1"}));
  CalcRLogicBounds(s, item);
  SkRect r;
  GetObjBounds(s, item, &r);
  // The box starts exactly at the position given to AddRLogicObj, with no margin at the left or
  // top.
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 300);
  EXPECT_GT(r.right, 300);
  EXPECT_GT(r.bottom, 300);
  // Outline modes show the box only.
  DrawRLogicObj(s, item, 5);
  // Checks only that no text was drawn, not that the box was.
  EXPECT_TRUE(Lines(canvas.Take()).empty());
}

}  // namespace
