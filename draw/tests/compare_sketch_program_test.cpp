// The Compare Sketch test (F5) on what a user draws: texts typed with the
// Text tool and arrows drawn with an arrow tool, compared with a saved
// reference; the result box and the log say where they differ.
#include "core/files/directories.h"
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kTextTool = 1010, kFirstArrowTool = 1300;

class CompareSketchProgram : public EmptyCanvasProgramTest {
 protected:
  void TypeText(POINT at, const char* text) {
    Tool(kTextTool);
    Click(at);
    VokaAgentTypeText(text);
    Pump();
    Tool(1000);  // another tool ends the edit
  }
  void SaveReference() {
    reference_ = Doc("reference.skc");
    std::vector<char> name(reference_.begin(), reference_.end());
    name.push_back('\0');
    WithSketchWindow(window_, [&](SketchWindowData* d) { ASSERT_EQ(SaveFileOfType(name.data(), d->sketch, 30), 1); });
  }
  // F5, the reference typed into the dialog, OK; the title of the result
  // box.
  std::string Compare(const char* deviation = nullptr) {
    std::string result;
    VokaAgentWhenWindow(nullptr, "Compare Sketch", [&](HWND dialog) {
      SetDlgItemTextA(dialog, 2094, reference_.c_str());
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2094, EN_CHANGE), 0);
      if (deviation != nullptr) {
        SetDlgItemTextA(dialog, 2095, deviation);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2095, EN_CHANGE), 0);
      }
      VokaAgentWhenWindow("#32770", nullptr, [&](HWND shown) {
        char title[32] = {};
        GetWindowTextA(shown, title, sizeof title);
        result = title;
        SendMessageA(shown, WM_COMMAND, IDOK, 0);
      });
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    QELSetDirStr(docs_.c_str(), kQELDirDocument);
    SendMessageA(window_->window, WM_KEYDOWN, VK_F5, 0);
    Pump();
    VokaAgentReset();
    return result;
  }
  std::string FirstLogLine() {
    char dir[300] = {};
    QELGetDirStr(dir, kQELDirDocument);
    std::ifstream log(std::string(dir) + "/a1.log");
    std::string line;
    std::getline(log, line);
    return line;
  }
  std::string reference_;
};

// "ABC" saved as the reference; the same window passes with an empty log,
// and "ACB" typed at the same place instead fails at the text.
TEST_F(CompareSketchProgram, TextsThatDifferFailWithTheirLogLine) {
  TypeText(At(-100, 0), "ABC");
  SaveReference();
  EXPECT_EQ(Compare(), "Passed ");
  EXPECT_EQ(FirstLogLine(), "");
  ClearWindow();
  TypeText(At(-100, 0), "ACB");
  EXPECT_EQ(Compare(), "Failed ");
  EXPECT_EQ(FirstLogLine().rfind(" Differ in Text Handle** ", 0), 0u) << FirstLogLine();
}

// An arrow drawn with the first arrow tool passes against its own copy;
// with its head's length shown in another unit it fails at the arrowhead.
TEST_F(CompareSketchProgram, AnArrowWithAnotherHeadFailsAtTheArrowhead) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  SaveReference();
  EXPECT_EQ(Compare(), "Passed ");
  WithSketchWindow(window_, [](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i)
      if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec) {
        int32_t length = 0, width = 0;
        GetObjArrowUnits(d->sketch, i, &length, &width);
        SetObjArrowUnits(d->sketch, i, length == 2 ? 1 : 2, width);
      }
  });
  EXPECT_EQ(Compare(), "Failed ");
  EXPECT_EQ(FirstLogLine().rfind(" Differ in object Arrow Length, Unit, type, width ** ", 0), 0u) << FirstLogLine();
}

// The arrowhead's kind is compared on a line, the ends that carry it are
// not (a line's direction is its end points): a drawn arrow whose head is
// given another kind fails at the arrowhead; one whose head is moved to
// the other end in the word alone still passes.
TEST_F(CompareSketchProgram, ALineIsComparedByItsArrowheadKindNotByItsEnds) {
  Tool(kFirstArrowTool);
  Click(At(-150, 40));
  SaveReference();
  struct Case {
    const char* what;
    void (*change)(Sketch*, int32_t);
    const char* result;
    const char* line;
  } cases[] = {
      {"another kind", [](Sketch* s, int32_t i) { SetObjArrowStyle(s, i, GetObjArrowStyle(s, i) == 1 ? 2 : 1); },
       "Failed ", " Differ in object Arrow Length, Unit, type, width ** "},
      {"other ends", [](Sketch* s, int32_t i) { SetObjArrowDir(s, i, GetObjArrowDir(s, i) == 1 ? 2 : 1); }, "Passed ", ""},
  };
  for (const Case& c : cases) {
    ClearWindow();
    Tool(kFirstArrowTool);
    Click(At(-150, 40));
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjLine && d->sketch->items[i].rec) c.change(d->sketch, i);
    });
    EXPECT_EQ(Compare(), c.result) << c.what;
    EXPECT_EQ(FirstLogLine().rfind(c.line, 0), 0u) << c.what << ": " << FirstLogLine();
  }
}

// The deviation typed is counted in thousandths of the page's width: an
// atom moved by a hundredth of the page passes with 12 and fails with 8.
TEST_F(CompareSketchProgram, TheDeviationIsInThousandthsOfThePageWidth) {
  window_ = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  SaveReference();
  int32_t pageRight = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    pageRight = d->pageVirtualRect.right;
    // The leftmost atom moves along the drawing's left edge: the bounds
    // stay as they were, so the reference is laid over it unscaled.
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
      Sketch* c = GetObjChildSketch(d->sketch, i);
      int32_t left = -1;
      for (int32_t k = 0; c != nullptr && k < c->itemCount; ++k)
        if (c->items[k].type == kObjAtom && (left < 0 || SkGetAtomXY(c, k).x < SkGetAtomXY(c, left).x)) left = k;
      if (left >= 0) {
        SkRealPoint p = SkGetAtomXY(c, left);
        SkSetAtomXY(c, left, SkRealPoint{p.x, p.y + pageRight / 100.0});
      }
    }
  });
  ASSERT_GT(pageRight, 1000);
  EXPECT_EQ(Compare("12"), "Passed ") << FirstLogLine() << " page " << pageRight;
  EXPECT_EQ(Compare("8"), "Failed ");
}

// A reaction (molecules, plus signs and the arrow) passes against its own
// saved copy.
TEST_F(CompareSketchProgram, AReactionPassesAgainstItsOwnCopy) {
  window_ = OpenFileInWindow(Fixture("mapped.rxn").c_str(), 34);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
  SaveReference();
  EXPECT_EQ(Compare(), "Passed ");
  EXPECT_EQ(FirstLogLine(), "");
}

}  // namespace
