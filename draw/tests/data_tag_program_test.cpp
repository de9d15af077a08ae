// A data value read with a tag character shows the tag beside the member
// it stands for in the drawing program's window; the same data without a
// tag leaves that place blank.
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/view/window_stack.h"

#include <climits>
#include <functional>
#include <fstream>
#include <string>

namespace {

class DataTagProgram : public CanvasProgramTest {
 protected:
  QELWindowRecord* Open(const std::string& name, const std::string& tag) {
    std::ofstream(Doc(name)) << "mp\n  -VOKA-  0101261200\n\n"
                                "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                "    0.0000    0.0000    0.0000 C   0  0\n"
                                "    1.2990    0.7500    0.0000 O   0  0\n"
                                "  1  2  1  0\n"
                                "M  STY  1   1 DAT\n"
                                "M  SAL   1  1   1\n"
                                "M  SDT   1 mp\n"
                                "M  SDD   1     3.0000   -2.0000    DA    ALL  1    " +
                                    tag +
                                    "\n"
                                    "M  SED   1 120\n"
                                    "M  END\n";
    QELWindowRecord* w = OpenFileInWindow(Doc(name).c_str(), kFileTypeMolfile);
    EXPECT_NE(w, nullptr) << Messages();
    Pump();
    return w;
  }
  // Runs f on the first live item of the type in the window's sketch tree,
  // with the window current and its drawing context open.
  template <typename F>
  void OnFirst(QELWindowRecord* window, int32_t type, F f) {
    WithSketchWindow(window, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      std::function<bool(Sketch*)> walk = [&](Sketch* level) {
        for (int32_t i = 0; level && i < level->itemCount; ++i) {
          if (level->items[i].type == type && level->items[i].rec) {
            f(level, i);
            return true;
          }
          if (walk(GetObjChildSketch(level, i))) return true;
        }
        return false;
      };
      walk(d->sketch);
      EndSketchDrawing();
    });
  }
  // Where the tag of the window's data value stands, in device pixels.
  RECT TagPixels(QELWindowRecord* window, int32_t tag) {
    RECT out{};
    OnFirst(window, kObjDataSgroup, [&](Sketch* level, int32_t i) {
      // The place is measured with the tag set, whatever the file said.
      int32_t had = GetDataSgroupTag(level, i);
      SkDataSgroupItem(level, i)->tagChar = static_cast<int8_t>(tag);
      SkRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      DrawDataSgroupTags(level, i, 2, &r, SkPoint{0, 0});
      SkDataSgroupItem(level, i)->tagChar = static_cast<int8_t>(had);
      SkPoint a = VirtualToDevicePoint(SkPoint{r.left, r.top});
      SkPoint b = VirtualToDevicePoint(SkPoint{r.right, r.bottom});
      out = RECT{a.x, a.y, b.x, b.y};
    });
    return out;
  }
  // The first atom (the data's member) in device pixels.
  POINT Member(QELWindowRecord* window) {
    POINT out{};
    OnFirst(window, kObjAtom, [&](Sketch* level, int32_t i) {
      const SkAtom* a = SkRec<SkAtom>(level, i);
      SkPoint p = VirtualToDevicePoint(SkPoint{a->xInt, a->yInt});
      out = POINT{p.x, p.y};
    });
    return out;
  }
  int32_t DarkIn(QELWindowRecord* window, const RECT& r) {
    HDC dc = GetDC(window->window);
    int32_t ink = 0;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) ++ink;
      }
    ReleaseDC(window->window, dc);
    return ink;
  }
};

TEST_F(DataTagProgram, ATaggedValueShowsItsTagBesideTheMember) {
  QELWindowRecord* tagged = Open("tagged.mol", "Q");
  ASSERT_NE(tagged, nullptr);
  RECT place = TagPixels(tagged, 'Q');
  ASSERT_GT(place.right, place.left);
  ASSERT_GT(place.bottom, place.top);
  EXPECT_GT(DarkIn(tagged, place), 3) << "the tag is drawn";
  QELWindowRecord* plain = Open("plain.mol", "");
  ASSERT_NE(plain, nullptr);
  RECT same = TagPixels(plain, 'Q');
  // The same place beside the member in either window.
  POINT taggedAtom = Member(tagged), plainAtom = Member(plain);
  EXPECT_EQ(same.left - plainAtom.x, place.left - taggedAtom.x);
  EXPECT_EQ(same.top - plainAtom.y, place.top - taggedAtom.y);
  EXPECT_EQ(DarkIn(plain, same), 0) << "no tag, nothing there";
}

// Dragging the molecule takes the tag along: it shows at the new place
// and the old one is blank again.
TEST_F(DataTagProgram, TheTagFollowsItsMemberWhenTheMoleculeIsDragged) {
  constexpr int32_t kSelectAll = 776, kSelectTool = 1000;
  window_ = Open("tagged.mol", "Q");
  ASSERT_NE(window_, nullptr);
  RECT before = TagPixels(window_, 'Q');
  Tool(kSelectTool);
  Menu(kSelectAll);
  POINT c = Member(window_);
  Drag(c, POINT{c.x + 90, c.y + 40});
  RECT after = TagPixels(window_, 'Q');
  EXPECT_NEAR(after.left - before.left, 90, 2);
  EXPECT_GT(DarkIn(window_, after), 3);
  EXPECT_EQ(DarkIn(window_, before), 0) << "the tag left its old place";
}

// The tag is the value as drawn: a Select-tool click on it picks the data
// value, not the atom beside it and not empty canvas.
TEST_F(DataTagProgram, AClickOnTheTagSelectsTheDataValue) {
  constexpr int32_t kSelectTool = 1000;
  window_ = Open("tagged.mol", "Q");
  ASSERT_NE(window_, nullptr);
  Tool(kSelectTool);
  RECT tag = TagPixels(window_, 'Q');
  Click(POINT{tag.right + 150, tag.bottom + 150});  // empty canvas: nothing selected
  Click(POINT{(tag.left + tag.right) / 2, (tag.top + tag.bottom) / 2});
  bool dataSelected = false, atomSelected = false;
  OnFirst(window_, kObjDataSgroup, [&](Sketch* level, int32_t i) {
    dataSelected = (level->items[i].flags & kItemSelected) != 0;
  });
  OnFirst(window_, kObjAtom, [&](Sketch* level, int32_t i) {
    atomSelected = (level->items[i].flags & kItemSelected) != 0;
  });
  EXPECT_TRUE(dataSelected);
  EXPECT_FALSE(atomSelected);
}

}  // namespace
