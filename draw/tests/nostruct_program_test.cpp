// The no-structure as the user makes and edits it in the drawing program:
// Chemistry > Create No-Structure... and Object > Edit object... on a
// selected no-structure, the dialogs answered through their fields.
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/nostruct_page.h"

#include <functional>
#include <string>

namespace {

constexpr int32_t kCreateNoStructure = 3075;
constexpr int32_t kEditObject = 1281;

class NoStructProgram : public BenzeneWindowTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    BenzeneWindowTest::TearDown();
  }
  // Types the label and the number into the dialog with the caption and
  // presses OK; every message box on the way is read and answered, and
  // the number field then takes the next of the numbers.
  void Answer(const char* caption, std::string label, std::vector<std::string> numbers, size_t i = 0) {
    VokaAgentWhenWindow(nullptr, caption, [=, this](HWND d) {
      if (i == 0) SetDlgItemTextA(d, kNoStructLabelField, label.c_str());
      SetDlgItemTextA(d, kNoStructRegnoField, numbers[i].c_str());
      if (i + 1 < numbers.size()) {
        VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [=, this](HWND box) {
          char said[256] = {};
          GetDlgItemTextA(box, 0xFFFF, said, sizeof said);
          said_ += std::string(said) + "\n";
          SendMessageA(box, WM_COMMAND, IDOK, 0);
          Answer(caption, label, numbers, i + 1);
        });
      }
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
  }
  struct Seen {
    int count = 0;
    std::string label;
    bool hasLabel = false;
    uint32_t number = 0;
    int32_t item = -1;
  };
  Seen NoStructs() {
    Seen seen;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].type != kObjNoStruct || (d->sketch->items[i].flags & kItemDeleted)) continue;
        ++seen.count;
        seen.item = i;
        auto* g = SkRec<SkGraphicRec>(d->sketch, i);
        seen.number = static_cast<uint32_t>(g->regNumber);
        seen.hasLabel = g->texts[0] != 0;
        char buf[100] = {};
        if (g->texts[0]) EditTextToStr(g->texts[0], buf, sizeof buf);
        seen.label = buf;
      }
    });
    return seen;
  }
  std::string said_;
};

// An empty label with a number gives a no-structure without label; the
// number may have leading zeros.
TEST_F(NoStructProgram, AnEmptyLabelWithANumberLeavesOnlyTheNumber) {
  Answer("Create No-Structure", "", {"0042"});
  Menu(kCreateNoStructure);
  Seen s = NoStructs();
  ASSERT_EQ(s.count, 1);
  EXPECT_FALSE(s.hasLabel);
  EXPECT_EQ(s.number, 42u);
}

// A number with letters after it, two numbers and a negative number are
// refused with the message, and the dialog stays until a number is typed.
TEST_F(NoStructProgram, ABadNumberIsRefusedUntilItIsMended) {
  Answer("Create No-Structure", "Sample", {"12ab", "1 2", "-5", "7"});
  Menu(kCreateNoStructure);
  std::string message = "The regno should be a positive integer.  Please re-enter the value.\n";
  EXPECT_EQ(said_, message + message + message);
  Seen s = NoStructs();
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(s.label, "Sample");
  EXPECT_EQ(s.number, 7u);
}

// Editing a selected no-structure with both fields emptied gives it the
// label "No-Structure" and no number again.
TEST_F(NoStructProgram, EditingWithEmptyFieldsResetsLabelAndNumber) {
  Answer("Create No-Structure", "Sample", {"55"});
  Menu(kCreateNoStructure);
  Seen made = NoStructs();
  ASSERT_EQ(made.count, 1);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) d->sketch->items[i].flags &= ~kItemSelected;
    d->sketch->items[made.item].flags |= kItemSelected;
  });
  std::string label = "unset";
  VokaAgentWhenWindow(nullptr, nullptr, [&](HWND d) {
    char text[100] = {};
    GetDlgItemTextA(d, kNoStructLabelField, text, sizeof text);
    label = text;
    SetDlgItemTextA(d, kNoStructLabelField, "");
    SetDlgItemTextA(d, kNoStructRegnoField, "");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(label, "Sample") << "the page shows the object's label";
  Seen s = NoStructs();
  EXPECT_EQ(s.label, "No-Structure");
  EXPECT_EQ(s.number, 0u);
}

}  // namespace
