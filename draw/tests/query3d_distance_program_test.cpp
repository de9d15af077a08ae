// A distance feature in a new window of the program, worked through the
// 3D menu and Edit Objects: 3D > Measure turns its value label from the
// range to the measured value and back (layout, redraw and check mark);
// Edit Object shows the 3D page with its kind, range and name, keeps the
// dialog with the message on a range it cannot read, and stores a range
// typed backwards in order.
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "draw/tests/draw_program.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_header.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/query3d/menu3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <string>

namespace {

constexpr int32_t kEditObject = 1281;

class Query3DDistance : public BenzeneWindowTest {
 protected:
  // A new active window with two atoms apart by the given units and a
  // distance between them with the range low - high; only the distance is
  // selected.
  void NewDistance(int32_t apart, double low, double high, const char* name) {
    Menu(513);
    w_ = Windows().back();
    QELMakeWindowActive(w_);
    Pump();
    WithSketchWindow(w_, [&](SketchWindowData* d) {
      Sketch* s = d->sketch;
      int32_t a = AddAtomObj(s, SkPoint{3000, 3000}), b = AddAtomObj(s, SkPoint{3000 + apart, 3000});
      distance_ = query3d_test::Feature(s, 56, {a, b});
      ASSERT_GE(distance_, 0);
      auto* r = SkRec<Sk3DObject>(s, distance_);
      r->low = low;
      r->high = high;
      r->valueFlag = 1;
      if (name != nullptr) Set3DName(s, distance_, name);
      for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
      s->items[distance_].flags |= kItemSelected;
    });
  }
  struct Label {
    std::string value;
    SkRect bounds;
  };
  Label Read() {
    Label l{};
    WithSketchWindow(w_, [&](SketchWindowData* d) {
      char name[32] = {}, value[64] = {};
      Format3DLabelTexts(d->sketch, distance_, name, value);
      l.value = value;
      l.bounds = SkHeader(d->sketch, distance_)->bounds;
    });
    return l;
  }
  static std::string Text(HWND d, int32_t id) {
    char t[200] = {};
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
  }
  QELWindowRecord* w_ = nullptr;
  int32_t distance_ = -1;
};

TEST_F(Query3DDistance, TheMeasureCommandShowsTheMeasuredValueInsteadOfTheRange) {
  // The atoms 0.4 angstroms (96 units) apart: the labels are wider than
  // the segment.
  NewDistance(96, 2.5, 5, nullptr);
  WithSketchWindow(w_, [&](SketchWindowData* d) { d->sketch->items[distance_].flags &= ~kItemSelected; });
  InvalidateRect(w_->window, nullptr, TRUE);
  Pump();
  Label range = Read();
  int32_t rangePixels = DarkPixelsOf(w_->window);
  EXPECT_EQ(range.value, "2.5 - 5 \xC5");
  Menu(kCmd3DMeasure);
  Pump();
  Label measured = Read();
  EXPECT_EQ(measured.value, "0.4 \xC5");
  EXPECT_NE(QELIsMenuItemChecked(kCmd3DMeasure), 0);
  EXPECT_LT(measured.bounds.right - measured.bounds.left, range.bounds.right - range.bounds.left)
      << "the layout follows the shorter label";
  EXPECT_NE(DarkPixelsOf(w_->window), rangePixels) << "the window shows the measured label";
  Menu(kCmd3DMeasure);
  Pump();
  EXPECT_EQ(Read().value, range.value);
  EXPECT_EQ(QELIsMenuItemChecked(kCmd3DMeasure), 0);
  EXPECT_EQ(DarkPixelsOf(w_->window), rangePixels);
}

TEST_F(Query3DDistance, TheThreeDPageShowsTheDistanceAndStoresAnEditedRange) {
  NewDistance(480, 1.5, 2.5, "gap");
  std::string kind, range, name;
  size_t said = 0;
  bool stayed = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    kind = Text(d, 1087);
    range = Text(d, 1083);
    name = Text(d, 1085);
    said = Messages().size();
    SetDlgItemTextA(d, 1083, "5 -");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    stayed = IsWindow(d) != FALSE;
    SetDlgItemTextA(d, 1083, "5 - 2");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u) << "no dialog";
  EXPECT_EQ(kind, "Distance");
  EXPECT_EQ(range, "1.5 - 2.5");
  EXPECT_EQ(name, "gap");
  EXPECT_TRUE(stayed) << "an unreadable range keeps the dialog";
  EXPECT_NE(Messages().find("Range is invalid.", said), std::string::npos) << Messages();
  WithSketchWindow(w_, [&](SketchWindowData* d) {
    auto* r = SkRec<Sk3DObject>(d->sketch, distance_);
    EXPECT_DOUBLE_EQ(r->low, 2);
    EXPECT_DOUBLE_EQ(r->high, 5);
  });
}

}  // namespace
