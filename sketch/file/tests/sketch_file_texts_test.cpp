// Styled texts in the sketch file: the serialised form in the binary file
// and buffer, rich text in the text form, and damaged text records.
#include "core/files/directories.h"
#include "platform/platform.h"
#include "core/files/tests/temp_home.h"
#include "core/memory/small_alloc.h"
#include "core/styledtext/edit_text.h"
#include "platform/byte_order.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/model/item_texts.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Pack(Sketch* s) {
  int32_t n = 0;
  uint8_t* p = PackSketchToBuffer(s, &n);
  if (!p) return {};
  std::vector<uint8_t> v(p, p + n);
  qelfree(p);
  return v;
}

Sketch* Unpack(const std::vector<uint8_t>& v) {
  return UnpackSketchFromBuffer(v.data(), static_cast<int32_t>(v.size()));
}

std::string Plain(Sketch* s, int32_t i) {
  char buf[128];
  EditTextToStr(GetTextObjText(s, i), buf, sizeof buf);
  return buf;
}

struct Style {
  std::string face;
  int32_t size = 0;
  uint8_t style = 0;
};

Style StyleAt(Sketch* s, int32_t item, int32_t index) {
  Style st;
  char face[32] = {};
  uint8_t mask = 0;
  QELEditTextGetRangeStyle(GetTextObjText(s, item), index, index + 1, face, &st.size, &mask, &st.style);
  st.face = face;
  return st;
}

// A text item "CH3 label" whose first two characters are bold and larger,
// aligned to the right.
Sketch* MakeStyledTextSketch() {
  Sketch* s = NewSketch(4);
  EditTextHandle text = EditTextFromStr("CH3 label");
  QELEditTextRestyleRange(text, 0, 2, "Arial", 200, kEditTextBold, kEditTextBold);
  QELEditTextSetAlign(text, kEditTextRight);
  AddTextObj(s, {100, 100, 900, 300}, text);
  return s;
}

int32_t FirstOfType(Sketch* s, int32_t type) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == type && !(s->items[i].flags & kItemDeleted)) return i;
  return -1;
}

TEST(SketchFileTexts, StyledTextRoundTripsThroughTheBufferByteForByte) {
  SketchHolder s(MakeStyledTextSketch());
  auto bytes = Pack(s);
  ASSERT_FALSE(bytes.empty());
  SketchHolder a(Unpack(bytes));
  ASSERT_NE(a.s, nullptr);
  int32_t t = FirstOfType(a, kObjText);
  ASSERT_GE(t, 0);
  EXPECT_EQ(Plain(a, t), "CH3 label");
  Style bold = StyleAt(a, t, 0);
  Style plain = StyleAt(a, t, 5);
  EXPECT_EQ(bold.size, 200);
  EXPECT_EQ(bold.style & kEditTextBold, kEditTextBold);
  EXPECT_EQ(plain.style & kEditTextBold, 0);
  EXPECT_NE(plain.size, 200);
  EXPECT_EQ(QELEditTextGetAlign(GetTextObjText(a, t)), kEditTextRight);
  EXPECT_EQ(QELEditTextGetFlags(GetTextObjText(a, t)), QELEditTextGetFlags(GetTextObjText(s, 0)));
  // The stored form holds no spare room of the text in memory: the text
  // read back writes exactly the bytes it was read from.
  EXPECT_EQ(Pack(a), bytes);
  // Its head counts 9 characters with room for 10, and 2 fonts with room
  // for 2 (the words at 12, 14, 16 and 18 of the stored text).
  const uint8_t head[] = {9, 0, 10, 0, 2, 0, 2, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(head), std::end(head)), bytes.end());
}

// The count word of a stored text is read signed, so 32,767 stored bytes
// is the largest text a file holds: it is written with its bytes and comes
// back whole.
TEST(SketchFileTexts, TheLargestStoredTextComesBackWhole) {
  // One font: 40 + 35 + 2 bytes a character.
  std::string chars(16346, 'x');
  chars.replace(0, 4, "CH3 ");
  chars.replace(chars.size() - 3, 3, "end");
  SketchHolder s(NewSketch(4));
  EditTextHandle text = EditTextFromStr(chars.c_str());
  ASSERT_EQ(QELEditTextByteCount(text), 32767);
  AddTextObj(s, {100, 100, 900, 300}, text);
  AddRectObj(s, {0, 0, 50, 50});
  auto bytes = Pack(s);
  ASSERT_FALSE(bytes.empty());
  SketchHolder a(Unpack(bytes));
  ASSERT_NE(a.s, nullptr);
  int32_t t = FirstOfType(a, kObjText);
  ASSERT_GE(t, 0);
  std::vector<char> back(chars.size() + 2);
  EditTextToStr(GetTextObjText(a, t), back.data(), static_cast<int32_t>(back.size()));
  EXPECT_EQ(std::string(back.data()), chars);
  EXPECT_GE(FirstOfType(a, kObjRect), 0);
}

TEST(SketchFileTexts, TextFormCarriesRichTextWithFlagsAndAlignment) {
  TempHome home;
  SketchHolder s(MakeStyledTextSketch());
  // A data S-group whose value text was made without the auto-size flag.
  int32_t d = AppendObjOfType(s, kObjDataSgroup);
  EditTextHandle value = EditTextFromStr("12.5");
  QELEditTextSetFlags(value, 0);
  SetTextObjText(s, d, value);
  std::string tgf = home.path() + "/texts.tgf";
  ASSERT_EQ(WriteSketchText(s, tgf.c_str()), 1);
  SketchHolder r(ReadSketchText(tgf.c_str()));
  ASSERT_NE(r.s, nullptr);
  int32_t t = FirstOfType(r, kObjText);
  int32_t v = FirstOfType(r, kObjDataSgroup);
  ASSERT_GE(t, 0);
  ASSERT_GE(v, 0);
  EXPECT_EQ(Plain(r, t), "CH3 label");
  EXPECT_EQ(Plain(r, v), "12.5");
  // The text form keeps one flag choice and the alignment.
  EXPECT_EQ(QELEditTextGetFlags(GetTextObjText(r, t)), 0xC000u);
  EXPECT_EQ(QELEditTextGetFlags(GetTextObjText(r, v)), 0x2000u);
  EXPECT_EQ(QELEditTextGetAlign(GetTextObjText(r, t)), kEditTextRight);
  Style bold = StyleAt(r, t, 1);
  EXPECT_EQ(bold.size, 200);
  EXPECT_EQ(bold.style & kEditTextBold, kEditTextBold);
  EXPECT_EQ(StyleAt(r, t, 6).style & kEditTextBold, 0);
  // What follows a text record is read in step.
  EXPECT_EQ(r->itemCount, s->itemCount);
}

// Finds the payload of the first record with the tag in a binary stream.
size_t FindRecord(const std::vector<uint8_t>& v, uint8_t tag) {
  size_t p = 0;
  while (p + 3 <= v.size()) {
    size_t head = v[p] == 255 ? 2 : 1;
    uint8_t t = v[p];
    uint16_t len = static_cast<uint16_t>(v[p + head] | (v[p + head + 1] << 8));
    if (t == tag) return p + head + 2;
    p += head + len;
  }
  return std::string::npos;
}

TEST(SketchFileTexts, DamagedSerialisedTextDropsTheItemAndReadingGoesOn) {
  SketchHolder s(MakeStyledTextSketch());
  AddRectObj(s, {0, 0, 50, 50});
  auto bytes = Pack(s);
  size_t p = FindRecord(bytes, 21);
  ASSERT_NE(p, std::string::npos);
  // The character count of the serialised text (after the byte-count word)
  // now names more characters than the record holds.
  voka::PutLE16(&bytes[p + 2 + 12], 30000);
  int32_t before = VokaMessageBoxHeadlessCount();
  testing::internal::CaptureStderr();
  SketchHolder a(Unpack(bytes));
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(a.s, nullptr);
  EXPECT_EQ(FirstOfType(a, kObjText), -1);
  EXPECT_GE(FirstOfType(a, kObjRect), 0);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before + 1);
  EXPECT_NE(said.find("Not enough memory to read the object."), std::string::npos) << said;
}

TEST(SketchFileTexts, TextByteCountBeyondTheInputFailsTheRead) {
  SketchHolder s(MakeStyledTextSketch());
  auto bytes = Pack(s);
  size_t p = FindRecord(bytes, 21);
  ASSERT_NE(p, std::string::npos);
  voka::PutLE16(&bytes[p], 32000);
  EXPECT_EQ(Unpack(bytes), nullptr);
}

}  // namespace
