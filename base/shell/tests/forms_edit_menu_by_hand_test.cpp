// The Edit menu of Forms mode as the user pulls it down, three times in a
// row, after selecting with the mouse: Cut, Copy and Clear (the Del key's
// item) follow the selection alike, on a writable database and on a
// read-only one; Paste follows the form copy that Copy or Cut left.
#include "base/forms/form_record.h"
#include "base/shell/menu_commands.h"
#include "base/shell/tests/form_window_driver.h"

#include <string>

namespace {

constexpr int32_t kCut = 771, kCopy = 772, kPaste = 773, kClear = 774, kSelectAll = 776;

enum class Selection { kNothing, kOneBox, kTwoBoxes };

struct Case {
  const char* name;
  bool readOnly;
  Selection selection;
  bool copyFirst;  // Edit > Copy of one box before the selection is made
  bool cut, copy, paste, clear;
};

class FormsEditMenuByHand : public FormWindowDriver {
 protected:
  // The window's database writable or read-only (as a file the user may
  // not write: root writes any file, so the window is told), nothing on
  // the clipboard and no form copy held.
  void Prepare(bool readOnly) {
    FormWindowRecord* record = PushFormWindow(window_);
    ASSERT_NE(record, nullptr);
    record->writable = readOnly ? 0 : 1;
    PopFormWindow(record);
    FreeFormClipboardCopy();
    if (OpenClipboard(0)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  POINT BoxCentre(int32_t n) {
    RECT r = Coords(kObjBox, n);
    return Device((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A press on the form away from every object.
  void ClickBlank() {
    RECT r = Coords(kObjBox, 0);
    Click(Device(r.left - 600, r.top));
  }
  void Select(Selection selection) {
    switch (selection) {
      case Selection::kNothing:
        ClickBlank();
        break;
      case Selection::kOneBox:
        Click(BoxCentre(0));
        break;
      case Selection::kTwoBoxes:
        Click(BoxCentre(0));
        Click(BoxCentre(1), true);
        break;
    }
  }
  int32_t SelectedBoxes() {
    int32_t n = 0;
    for (int32_t i = 0; i < Objects(kObjBox); ++i) n += Selected(kObjBox, i) ? 1 : 0;
    return n;
  }
};

TEST_F(FormsEditMenuByHand, CutCopyPasteAndClearFollowTheSelection) {
  const Case cases[] = {
      {"nothing selected", false, Selection::kNothing, false, false, false, false, false},
      {"one box selected", false, Selection::kOneBox, false, true, true, false, true},
      {"two boxes selected", false, Selection::kTwoBoxes, false, true, true, false, true},
      {"nothing selected after a Copy", false, Selection::kNothing, true, false, false, true, false},
      {"one box after a Copy", false, Selection::kOneBox, true, true, true, true, true},
      {"read-only, nothing selected", true, Selection::kNothing, false, false, false, false, false},
      {"read-only, one box selected", true, Selection::kOneBox, false, true, true, false, true},
      {"read-only, two boxes after a Copy", true, Selection::kTwoBoxes, true, true, true, true, true},
  };
  ASSERT_NE(OpenSample(), nullptr);
  Mode(0);
  ASSERT_EQ(Record().mode, 0);
  ASSERT_GE(Objects(kObjBox), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Prepare(c.readOnly));
    if (c.copyFirst) {
      Click(BoxCentre(0));
      ASSERT_TRUE(Menu(kCopy));
    }
    Select(c.selection);
    const int32_t boxes = c.selection == Selection::kNothing ? 0 : (c.selection == Selection::kOneBox ? 1 : 2);
    ASSERT_EQ(SelectedBoxes(), boxes);
    for (int pull = 1; pull <= 3; ++pull) {
      SCOPED_TRACE("pulled down " + std::to_string(pull) + " times");
      EXPECT_EQ(MenuEnabled(kCut), c.cut);
      EXPECT_EQ(MenuEnabled(kCopy), c.copy);
      EXPECT_EQ(MenuEnabled(kPaste), c.paste);
      EXPECT_EQ(MenuEnabled(kClear), c.clear);
      EXPECT_TRUE(MenuEnabled(kSelectAll));
    }
  }
}

}  // namespace
