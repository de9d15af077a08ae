// Data boxes and table boxes on screen: placing content, binary sizes,
// soft-break marks, clipboard text checks, query rows and pasted ids.
#include "base/forms/box_display.h"
#include "base/forms/data_transfer.h"
#include "base/forms/table_screen.h"
#include "base/forms/tests/forms_fixture.h"

#include <cstring>
#include <string>

namespace {

// Copies the terminator too, so the handle is one byte larger than the text.
QELGlobalHandle Text(const std::string& text) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(text.size()) + 1);
  std::memcpy(QELGlobalLock(h), text.c_str(), text.size() + 1);
  QELGlobalUnlock(h);
  return h;
}

// The string is copied out while the handle is locked, and the handle stays with the caller.
std::string Read(QELGlobalHandle h) {
  std::string s = static_cast<const char*>(QELGlobalLock(h));
  QELGlobalUnlock(h);
  return s;
}

}  // namespace

// The frame is 200 by 100 and the content 50 by 20. Centred, the left is 100 + (200 - 50) / 2 =
// 175 and the top 100 + (100 - 20) / 2 = 140; at the far edges they are 300 - 50 = 250 and 200 -
// 20 = 180.
TEST(AlignRectInRect, PlacesByTheAlignmentBitsAndClipsToTheFrame) {
  const RECT frame{100, 100, 300, 200};
  const RECT content{0, 0, 50, 20};
  struct Case {
    int32_t flags;
    RECT expected;
  } cases[] = {
      {0, {100, 100, 150, 120}},
      {0x20, {175, 100, 225, 120}},
      {0x40, {250, 100, 300, 120}},
      {0x200, {100, 140, 150, 160}},
      {0x400 | 0x40, {250, 180, 300, 200}},
  };
  for (const Case& c : cases) {
    RECT out{};
    AlignRectInRect(&out, c.flags, &frame, &content);
    EXPECT_EQ(out.left, c.expected.left) << c.flags;
    EXPECT_EQ(out.top, c.expected.top) << c.flags;
    EXPECT_EQ(out.right, c.expected.right) << c.flags;
    EXPECT_EQ(out.bottom, c.expected.bottom) << c.flags;
  }
  // Content wider than the frame is cut at the frame's right edge, 300, instead of reaching 600.
  const RECT wide{0, 0, 500, 20};
  RECT out{};
  AlignRectInRect(&out, 0, &frame, &wide);
  EXPECT_EQ(out.right, 300);
}

TEST(BinaryData, TextFormatOneShowsTheSizeAndOthersNothing) {
  FieldDisplay display{};
  display.textFormat = 1;
  QELGlobalHandle text = MakeBinaryDataText(&display, 1024);
  ASSERT_NE(text, 0u);
  EXPECT_EQ(Read(text), "Binary data, Size = 1024 bytes");
  qelGlobalFree(text);
  display.textFormat = 0;
  EXPECT_EQ(MakeBinaryDataText(&display, 1024), 0u);
}

TEST(SoftBreaks, MarksAreStrippedAndLineBreaksBecomeBlanks) {
  // The literal is split after the marks because a hex escape runs on over following hex digits:
  // "\x01cd" would be read as one character.
  char text[] = "ab\x01" "cd\x01\x01" "e";
  // The result is the number of marks removed.
  EXPECT_EQ(StripMarkChars(text), 3);
  EXPECT_STREQ(text, "abcde");
  // One blank per character: the pair after a gives two blanks and the single return after b gives
  // one, so the length stays the same.
  char lines[] = "a\r\nb\rc";
  ReplaceLineBreaks(lines);
  EXPECT_STREQ(lines, "a  b c");
}

TEST(PastedText, LineEndsBecomeLineFeeds) {
  QELGlobalHandle h = Text("a\r\nb\rc");
  NormalizeLineEnds(h);
  // Here a return and line feed pair becomes a single line feed, so the text gets shorter, unlike
  // with ReplaceLineBreaks.
  EXPECT_EQ(Read(h), "a\nb\nc");
  qelGlobalFree(h);
}

// The limit counts the text without its terminator: the handle that still passes is 32001 bytes
// long.
TEST(PastedText, ThirtyTwoThousandBytesPassAndOneMoreIsTooMuch) {
  QELGlobalHandle fits = Text(std::string(32000, 'x'));
  QELGlobalHandle over = Text(std::string(32001, 'x'));
  EXPECT_EQ(IsTextTooLarge(fits), 0);
  EXPECT_EQ(IsTextTooLarge(over), 1);
  qelGlobalFree(fits);
  qelGlobalFree(over);
}

// The box shows soft-break marks that the user never typed, so they are left out of the
// comparison. With nothing shown, a typed text counts as a change.
TEST(DataChanged, RetypingTheShownTextMarksAsideIsNoChange) {
  FieldDisplay display{};
  display.field = -1;
  QELGlobalHandle shown = Text("long\x01text");
  QELGlobalHandle same = Text("longtext");
  QELGlobalHandle other = Text("longer");
  EXPECT_EQ(IsDataChanged(&display, shown, same), 0);
  EXPECT_EQ(IsDataChanged(&display, shown, other), 1);
  EXPECT_EQ(IsDataChanged(&display, 0, same), 1);
  qelGlobalFree(shown);
  qelGlobalFree(same);
  qelGlobalFree(other);
}

TEST_F(FormsTest, QueryDataSetsHoldTwentyFiveEmptyRows) {
  QELGlobalHandle form = NewForm();
  FormRecord* record = Lock(form);
  FormObject* table = AddTable(record);
  ASSERT_NE(table, nullptr);
  AppendTableColumn(table, -1, 500);
  PrepareQueryRows(table);
  EXPECT_EQ(GetTableRowCount(table, 1), 25);
  EXPECT_EQ(GetTableRowCount(table, 2), 25);
  EXPECT_EQ(GetTableCurRow(table, 1), 0);
  // Set 0, the one for real records, is left without rows.
  EXPECT_EQ(GetTableRowCount(table, 0), 0);
  QELGlobalUnlock(form);
}

TEST_F(FormsTest, PastedObjectsGetANewIdWhenTheFormUsesTheirs) {
  QELGlobalHandle destination = NewForm(4);
  FormRecord* d = Lock(destination);
  AddBox(d);
  AddBox(d);
  // Noted before the append, because the new object must get the next number after it.
  int32_t lastId = d->lastId;
  int32_t firstId = FormObjAt(d, 0)->id;
  QELGlobalUnlock(destination);

  QELGlobalHandle source = NewForm(2);
  FormRecord* s = Lock(source);
  AddBox(s);
  // Makes sure the two forms really share an id; without the clash the test would prove nothing.
  ASSERT_EQ(FormObjAt(s, 0)->id, firstId);
  QELGlobalHandle grown = AppendFormObjs(destination, s);
  QELGlobalUnlock(source);
  ASSERT_NE(grown, 0u);
  // The append returns the handle to use from now on, so the fixture's list is updated to free
  // that one.
  forms_[0] = grown;
  d = Lock(grown);
  ASSERT_EQ(d->count, 3);
  EXPECT_EQ(FormObjAt(d, 2)->id, lastId + 1);
  EXPECT_EQ(d->lastId, lastId + 1);
  QELGlobalUnlock(grown);
}
