// The previews of the Atom and Bond pages of Edit Objects show when the
// page opens and stay after the whole dialog is painted again, before any
// control has been changed.
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "core/framework/tests/window_pixels.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/edit_objects_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kSelectTool = 1000, kSelectAll = 776, kEditObject = 1281;
constexpr int32_t kAtomPreview = 1512, kBondPreview = 12309;

// Dark pixels inside the frame control, as the dialog shows it.
int DarkInFrame(HWND dialog, int32_t frameId) {
  RECT outer{}, frame{};
  GetWindowRect(dialog, &outer);
  HWND f = GetDlgItem(dialog, frameId);
  if (f == 0) return -1;
  GetWindowRect(f, &frame);
  OffsetRect(&frame, -outer.left, -outer.top);
  InflateRect(&frame, -2, -2);
  WindowPixels seen = ReadWindowPixels(dialog);
  int dark = 0;
  for (int y = frame.top; y < frame.bottom; ++y)
    for (int x = frame.left; x < frame.right; ++x) {
      COLORREF c = seen.At(x, y);
      if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++dark;
    }
  return dark;
}

class MoleculePagePreview : public CanvasProgramTest {
 protected:
  // The preview's dark pixels once the page has painted as it opens, and
  // again after the whole dialog has been painted afresh.
  void Look(int32_t page, int32_t frameId, int* opened, int* repainted) {
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
      ASSERT_TRUE(GoToTabPage(d, page));
      RedrawWindow(d, nullptr, 0, RDW_UPDATENOW | RDW_ALLCHILDREN);
      *opened = DarkInFrame(d, frameId);
      RedrawWindow(d, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      *repainted = DarkInFrame(d, frameId);
      SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    Menu(kEditObject);
    EXPECT_EQ(VokaAgentFailures(), 0);
  }
};

// One ring atom made nitrogen (a label to show), selected with a click.
TEST_F(MoleculePagePreview, TheAtomPageShowsTheAtomBeforeAnyChange) {
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i)
      if (c->items[i].type == kObjAtom && c->items[i].rec) {
        SkRec<SkAtom>(c, i)->element = 7;
        MarkObjChanged(c, i);
        break;
      }
  });
  Tool(kSelectTool);
  Click(RingAtoms().at(0));
  int opened = -1, repainted = -1;
  Look(kPageAtom, kAtomPreview, &opened, &repainted);
  EXPECT_GT(opened, 10) << "the N shows when the page opens";
  EXPECT_GT(repainted, 10) << "and after a repaint";
}

TEST_F(MoleculePagePreview, TheBondPageShowsTheBondsBeforeAnyChange) {
  Menu(kSelectAll);
  int opened = -1, repainted = -1;
  Look(kPageBond, kBondPreview, &opened, &repainted);
  EXPECT_GT(opened, 30) << "the bonds show when the page opens";
  EXPECT_GT(repainted, 30) << "and after a repaint";
}

// One ring atom dragged out: the bonds' lengths differ, the length field is
// empty, and the units popup shows the unit a typed length is read in,
// the one the standard length is shown in.
TEST_F(MoleculePagePreview, MixedLengthsShowTheUnitALengthIsReadIn) {
  Tool(kSelectTool);
  POINT atom = RingAtoms().at(0);
  Drag(atom, POINT{atom.x + 25, atom.y});
  Menu(kSelectAll);
  std::string length, unit, standard;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kPageBond));
    char t[64] = {};
    GetDlgItemTextA(d, 12295, t, sizeof t);
    length = t;
    HWND popup = GetDlgItem(d, 12800);
    int32_t item = QELPopupGetCurrent(popup);
    char u[256] = {};
    SendMessageA(popup, QELM_POPUPGETSTR, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(u));
    unit = u;
    GetDlgItemTextA(d, 12300, t, sizeof t);
    standard = t;
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(length, "");
  ASSERT_FALSE(unit.empty());
  EXPECT_EQ(standard.substr(standard.size() - unit.size()), unit) << standard;
}

}  // namespace
