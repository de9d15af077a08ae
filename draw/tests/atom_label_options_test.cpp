// The Options menu's label switches as the user meets them in the drawing
// program: Show Atom Maps and Show Inv/Ret Mark change what a labelled
// atom shows, its measured size, and the window is repainted at once.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/canvas_program.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <vector>

namespace {

class AtomLabelOptions : public BenzeneWindowTest {
 protected:
  void Open(const char* fixture) {
    window_ = OpenFileInWindow(Fixture(fixture).c_str(), 34);
    ASSERT_NE(window_, nullptr);
    QELMakeWindowActive(window_);
    Pump();
    UpdateWindow(window_->window);
  }
  // Every atom of the window (nested groups included) with its sketch.
  struct Found {
    Sketch* sketch;
    int32_t item;
  };
  static void Collect(Sketch* s, std::vector<Found>* out) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
      if (s->items[i].type == kObjAtom) out->push_back({s, i});
      Collect(GetObjChildSketch(s, i), out);
    }
  }
  // The first atom that passes the test; the area it last measured.
  template <typename Test>
  int32_t SizeOfFirst(Test test) {
    int32_t width = -1;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      std::vector<Found> atoms;
      Collect(d->sketch, &atoms);
      for (const Found& f : atoms) {
        SkAtom* a = SkRec<SkAtom>(f.sketch, f.item);
        if (!test(a)) continue;
        SkRect r;
        GetObjBounds(f.sketch, f.item, &r);
        width = (r.right - r.left) * (r.bottom - r.top);
        break;
      }
    });
    return width;
  }
  // The atom flag set on the first labelled atom with a map number, as an
  // edit leaves it: measured again and repainted.
  void FlagFirstLabelledMapped(uint32_t flag) {
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      std::vector<Found> atoms;
      Collect(d->sketch, &atoms);
      for (const Found& f : atoms) {
        SkAtom* a = SkRec<SkAtom>(f.sketch, f.item);
        if (a->element == 6 || a->aamapNum <= 0) continue;
        a->flags |= flag;
        MarkObjChanged(f.sketch, f.item);
        break;
      }
      BeginSketchDrawing();
      FinishSketchEdit();
      EndSketchDrawing();
    });
  }
  std::vector<COLORREF> Pixels() { return ClientPixels(window_->window); }
  // What the window shows after the command, and what a full repaint of
  // the same state shows.
  void ExpectRepainted(const std::vector<COLORREF>& before) {
    std::vector<COLORREF> shown = Pixels();
    InvalidateRect(window_->window, nullptr, TRUE);
    UpdateWindow(window_->window);
    std::vector<COLORREF> repainted = Pixels();
    EXPECT_NE(shown, before) << "the command changed nothing on the screen";
    EXPECT_EQ(shown, repainted) << "the window was not repainted where the labels changed";
  }
};

bool LabelledMapped(const SkAtom* a) { return a->element != 6 && a->aamapNum > 0; }

// With maps off a labelled atom (the reaction's O, S and N) loses its map
// number as the carbons do, and the screen follows at once; on again brings
// it back.
TEST_F(AtomLabelOptions, ShowAtomMapsHidesTheMapOfLabelledAtomsAndRepaints) {
  Open("mapped.rxn");
  int32_t shown = SizeOfFirst(LabelledMapped);
  ASSERT_GT(shown, 0);
  std::vector<COLORREF> before = Pixels();
  Menu(1032);
  int32_t hidden = SizeOfFirst(LabelledMapped);
  EXPECT_LT(hidden, shown) << "the map number is still measured beside the label";
  ExpectRepainted(before);
  before = Pixels();
  Menu(1032);
  EXPECT_EQ(SizeOfFirst(LabelledMapped), shown);
  ExpectRepainted(before);
}

// A shown atom number stays the atom's number when maps are hidden.
TEST_F(AtomLabelOptions, WithMapsHiddenAnAtomShowsItsOwnNumber) {
  Open("mapped.rxn");
  Menu(1032);
  int32_t plain = SizeOfFirst(LabelledMapped);
  FlagFirstLabelledMapped(kAtomShowNumber);
  EXPECT_GT(SizeOfFirst(LabelledMapped), plain) << "the atom number is not shown";
}

// Show Inv/Ret Mark takes the ".inv." text off the label and puts it back,
// and the screen follows.
TEST_F(AtomLabelOptions, ShowInvRetMarkTogglesTheReactionFlagText) {
  Open("mapped.rxn");
  auto marked = [](const SkAtom* a) { return (a->flags & kAtomRxnInversion) != 0; };
  FlagFirstLabelledMapped(kAtomRxnInversion);
  UpdateWindow(window_->window);
  int32_t withMark = SizeOfFirst(marked);
  ASSERT_GT(withMark, 0);
  std::vector<COLORREF> before = Pixels();
  Menu(1033);
  EXPECT_LT(SizeOfFirst(marked), withMark) << "the .inv. text is still measured";
  ExpectRepainted(before);
  Menu(1033);
  EXPECT_EQ(SizeOfFirst(marked), withMark);
}

}  // namespace
