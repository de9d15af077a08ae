// Button lists without drawing: adding from resources, placement, deleting,
// the fields by identifier, tooltips and growing.
#include "core/controls/button_lists.h"
#include "core/controls/tests/button_lists_test_bitmaps.h"
#include "core/framework/tests/framework_fixture.h"

#include <string>

namespace {

// Starts each test with an empty list made for one button, so that adding more also exercises
// growing. Both bitmaps are 16 by 12, which the expected rectangles below are worked out from.
class ButtonListModelTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    bitmaps_.AddSolid(7101, 16, 12, RGB(0, 128, 0));
    bitmaps_.AddSolid(7102, 16, 12, RGB(128, 0, 0));
    bitmaps_.Register();
    ASSERT_EQ(Start(), kQELInitOk);
    list_ = QELCreateButtonList(1);
    ASSERT_NE(list_, 0u);
  }
  void TearDown() override {
    QELFreeButtonList(list_);
    FrameworkTest::TearDown();
  }
  void Add(int32_t id, POINT at = POINT{0, 0}, uint32_t placement = 0) {
    // The call returns the list's handle, and the tests go on with that one rather than the handle
    // they passed in.
    list_ = QELAddResBitmapButton(list_, at, placement, id, 0, 3, kQELButtonPush, 7101, 0, 0);
  }
  RECT RectOf(int32_t id) {
    // An absent button leaves the rectangle as it was, and -1 cannot be mistaken for a button
    // placed at 0.
    RECT r{-1, -1, -1, -1};
    QELGetButtonRect(list_, QELFindButtonNumberFromId(list_, id), &r);
    return r;
  }
  TestBitmapResources bitmaps_;
  uint32_t list_ = 0;
};

TEST_F(ButtonListModelTest, ResourceButtonsNeedTheirUpBitmap) {
  EXPECT_EQ(QELCreateButtonList(0), 0u);
  // The down bitmap 7102 exists, but without an up bitmap the button is still not added.
  list_ = QELAddResBitmapButton(list_, POINT{0, 0}, 0, 1, 0, 0, kQELButtonPush, 9999, 7102, 0);
  EXPECT_EQ(qelButtonCount(list_), 0);
  Add(1, POINT{5, 6});
  ASSERT_EQ(qelButtonCount(list_), 1);
  RECT r = RectOf(1);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  // Inclusive edges: 5 + 16 - 1 = 20 and 6 + 12 - 1 = 17.
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 17);
  // New bitmaps go in only when the up one loads.
  EXPECT_EQ(QELSetButtonBitmaps(list_, 1, 9999, 7102, 0), 0);
  EXPECT_EQ(QELSetButtonBitmaps(list_, 1, 7102, 0, 0), 1);
  EXPECT_EQ(QELSetButtonBitmaps(list_, 42, 7102, 0, 0), 0);
}

TEST_F(ButtonListModelTest, PlacementBesideUnderOrAfterTheLastButton) {
  Add(1, POINT{10, 10});                    // (10,10)-(25,21)
  Add(2, POINT{4, 0}, kQELButtonSameRow | 1);  // right of 1, its row
  Add(3, POINT{0, 2}, kQELButtonSameColumn | 1);  // under 1, its column
  Add(4, POINT{1, 1}, kQELButtonSameRow | 999);   // no 999: after button 3
  struct Want {
    int32_t id, left, top;
  } wants[] = {{1, 10, 10}, {2, 29, 10}, {3, 10, 23}, {4, 26, 24}};
  for (const Want& w : wants) {
    RECT r = RectOf(w.id);
    EXPECT_EQ(r.left, w.left) << w.id;
    EXPECT_EQ(r.top, w.top) << w.id;
  }
  // A first button placed relative to nothing is placed by its own size.
  uint32_t other = QELCreateButtonList(1);
  other = QELAddResBitmapButton(other, POINT{1, 0}, kQELButtonSameRow | 5, 5, 0, 0,
                                kQELButtonPush, 7101, 0, 0);
  RECT first{};
  QELGetButtonRect(other, 0, &first);
  // Its own rectangle at the origin ends at 15, and the offset of 1 gives 16.
  EXPECT_EQ(first.left, 16);
  EXPECT_EQ(first.top, 0);
  QELFreeButtonList(other);
}

TEST_F(ButtonListModelTest, DeletingClosesTheGap) {
  for (int32_t id : {1, 2, 3}) Add(id, POINT{id * 20, 0});
  QELDeleteButtonFromList(list_, 2);
  EXPECT_EQ(qelButtonCount(list_), 2);
  EXPECT_EQ(QELFindButtonNumberFromId(list_, 2), -1);
  // Button 3 moves down from number 2 to 1, but its place in the window stays at 60.
  EXPECT_EQ(QELFindButtonNumberFromId(list_, 3), 1);
  EXPECT_EQ(RectOf(3).left, 60);
  QELDeleteButtonFromList(list_, 2);  // absent: nothing
  EXPECT_EQ(qelButtonCount(list_), 2);
  // This point lay in button 2, which covered 40 to 55, so the deleted button no longer takes
  // hits.
  EXPECT_EQ(QELButtonHit(list_, POINT{45, 5}), -1);
  int32_t id = 0, kind = 0;
  // The result is the number in the list; the identifier and kind come back through the pointers.
  EXPECT_EQ(QELButtonHit(list_, POINT{65, 5}, &id, &kind), 1);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(kind, kQELButtonPush);
}

TEST_F(ButtonListModelTest, FieldsByIdentifierAndAbsentOnes) {
  Add(1);
  EXPECT_EQ(QELGetButtonGroup(list_, 1), 3);
  EXPECT_EQ(QELGetButtonType(list_, 1), kQELButtonPush);
  QELSetButtonType(list_, 1, kQELButtonRadio);
  EXPECT_EQ(QELGetButtonType(list_, 1), kQELButtonRadio);
  EXPECT_EQ(QELSetButtonId(list_, 1, 77), 1);
  EXPECT_EQ(QELFindButtonNumberFromId(list_, 77), 0);
  // Identifier 1 went away with the renaming, so from here on it is absent and its fields read as
  // 0.
  EXPECT_EQ(QELSetButtonId(list_, 1, 78), 0);
  EXPECT_EQ(QELGetButtonGroup(list_, 1), 0);
  EXPECT_EQ(QELGetButtonType(list_, 1), 0);
  RECT untouched{1, 2, 3, 4};
  QELGetButtonRect(list_, 5, &untouched);
  EXPECT_EQ(untouched.right, 3);
  // A handle that names no list does nothing.
  EXPECT_EQ(QELAddResBitmapButton(12345, POINT{0, 0}, 0, 1, 0, 0, 102, 7101, 0, 0), 12345u);
  EXPECT_EQ(qelButtonCount(12345), 0);
  EXPECT_EQ(QELGrowButtonList(12345, 3), 12345u);
}

TEST_F(ButtonListModelTest, TooltipTextsKeepFiftyCharacters) {
  Add(1);
  char buffer[80] = "stale";
  // A button without a tooltip gives 0, even though the button itself exists.
  EXPECT_EQ(QELGetTooltipText(list_, 1, buffer, sizeof buffer), 0);
  EXPECT_EQ(QELSetTooltipText(list_, 9, "x"), 0);
  std::string long_text(60, 'T');
  EXPECT_EQ(QELSetTooltipText(list_, 1, long_text.c_str()), 1);
  ASSERT_EQ(QELGetTooltipText(list_, 1, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), std::string(50, 'T'));
  char small[8];
  ASSERT_EQ(QELGetTooltipText(list_, 1, small, sizeof small), 1);
  // The buffer of 8 holds seven characters and the terminator.
  EXPECT_EQ(std::string(small), "TTTTTTT");

  NMTTDISPINFOA request{};
  request.hdr.code = TTN_NEEDTEXT;
  // A non-zero instance makes the tooltip treat its text as a string resource, so the call has to
  // clear it. Starting from 1 shows that it does.
  request.hinst = static_cast<HINSTANCE>(1);
  QELEvent event{nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request)};
  QELSetButtonTooltipText(&event, long_text.c_str());
  EXPECT_EQ(std::string(request.szText), std::string(50, 'T'));
  EXPECT_EQ(request.hinst, 0u);
  NMTTDISPINFOA other{};
  // Only TTN_NEEDTEXT asks for a text, so any text written for another notification would be
  // wrong.
  other.hdr.code = TTN_SHOW;
  event.lparam = reinterpret_cast<LPARAM>(&other);
  QELSetButtonTooltipText(&event, "no");
  EXPECT_EQ(other.szText[0], '\0');
}

TEST_F(ButtonListModelTest, GrowingMakesRoomForExactlyTheButtonsAsked) {
  // The list was made for one button, so the other 39 fit only if adding makes room.
  for (int32_t id = 1; id <= 40; ++id) Add(id, POINT{id, 0});
  EXPECT_EQ(qelButtonCount(list_), 40);
  EXPECT_EQ(QELFindButtonNumberFromId(list_, 40), 39);
  // A request for room beyond any tool bar is refused, and the list stays.
  EXPECT_EQ(QELGrowButtonList(list_, INT32_MAX), list_);
  // Adding still works after the refused request, so the refusal did no harm to the list.
  Add(41);
  EXPECT_EQ(qelButtonCount(list_), 41);
  // No window is needed: the list and the tooltip are read back from the record alone, and 7 is
  // just a value to recognise.
  QELWindowRecord record{};
  QELSetWindowsButtonList(&record, list_);
  EXPECT_EQ(QELGetWindowsButtonList(&record), list_);
  HWND tip = static_cast<HWND>(7);
  QELSetWindowTooltip(&record, tip);
  EXPECT_EQ(QELGetWindowTooltip(&record), tip);
  EXPECT_EQ(QELGetWindowsButtonList(nullptr), 0u);
}

TEST_F(ButtonListModelTest, TheSecondaryModuleIsSearchedFirst) {
  TestBitmapResources module_bitmaps;
  // The same identifier as in the program but 30 wide instead of 16, so the width tells which
  // module the bitmap came from.
  module_bitmaps.AddSolid(7101, 30, 12, RGB(0, 0, 0));
  module_bitmaps.Register("btntestres");
  HMODULE module = LoadLibraryA("btntestres.dll");
  ASSERT_NE(module, 0u);
  auto width_of = [](int32_t id) {
    HBITMAP bitmap = QELLoadButtonBitmap(id);
    BITMAP info{};
    int width = bitmap != 0 && GetObjectA(bitmap, sizeof info, &info) != 0 ? info.bmWidth : 0;
    // The loaded bitmap belongs to the caller, so each probe deletes its own.
    if (bitmap != 0) DeleteObject(bitmap);
    return width;
  };
  EXPECT_EQ(width_of(7101), 16);
  QELSetSecondaryButtonInstModule(module);
  EXPECT_EQ(width_of(7101), 30);
  EXPECT_EQ(width_of(7102), 16);  // only the program has it
  EXPECT_EQ(width_of(0), 0);
  // Reset before the library is freed, so that later loads do not search an unloaded module.
  QELSetSecondaryButtonInstModule(0);
  EXPECT_EQ(width_of(7101), 16);
  FreeLibrary(module);
}

}  // namespace
