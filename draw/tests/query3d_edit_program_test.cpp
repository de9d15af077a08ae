// Edit Objects on a selected distance in the program: the 3D page shows
// its kind, range, name and measured value, a range it cannot read keeps
// the dialog with the message, and a range typed backwards is stored in
// order on OK.
#include "core/framework/window_ops.h"
#include "draw/tests/draw_program.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/tests/query3d_test_support.h"

#include <string>

namespace {

// Puts a distance between two atoms in a new window, selects it alone and sends the Edit Object
// command. The dialog is driven from a callback registered before that command, which reads the
// fields, presses OK twice and leaves its findings in locals of the test. These are checked after
// the command, together with the stored record.
constexpr int32_t kEditObject = 1281;

class Query3DEdit : public BenzeneWindowTest {
 protected:
  static std::string Text(HWND d, int32_t id) {
    char t[200] = {};
    GetDlgItemTextA(d, id, t, sizeof t);
    return t;
  }
};

TEST_F(Query3DEdit, TheThreeDPageShowsTheDistanceAndStoresAnEditedRange) {
  Menu(513);
  QELWindowRecord* w = Windows().back();
  QELMakeWindowActive(w);
  Pump();
  int32_t distance = -1;
  WithSketchWindow(w, [&](SketchWindowData* d) {
    Sketch* s = d->sketch;
    int32_t a = AddAtomObj(s, SkPoint{3000, 3000}), b = AddAtomObj(s, SkPoint{3480, 3000});
    distance = query3d_test::Feature(s, 56, {a, b});
    ASSERT_GE(distance, 0);
    auto* r = SkRec<Sk3DObject>(s, distance);
    r->low = 1.5;
    r->high = 2.5;
    r->valueFlag = 1;
    Set3DName(s, distance, "gap");
    // Edit Object works on the selection, so every flag is cleared before the distance alone is
    // marked.
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
    s->items[distance].flags |= kItemSelected;
  });
  std::string kind, range, name, refused;
  size_t said = 0;
  bool stayed = false;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
    kind = Text(d, 1087);
    range = Text(d, 1083);
    name = Text(d, 1085);
    // Marks the end of the message log, so the later search finds only text added by the refused
    // OK.
    said = Messages().size();
    SetDlgItemTextA(d, 1083, "5 -");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    // Has to be read before the second OK, which is expected to close the dialog.
    stayed = IsWindow(d) != FALSE;
    // Typed high end first: 5 - 2 must be stored as low 2 and high 5.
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
  WithSketchWindow(w, [&](SketchWindowData* d) {
    auto* r = SkRec<Sk3DObject>(d->sketch, distance);
    EXPECT_DOUBLE_EQ(r->low, 2);
    EXPECT_DOUBLE_EQ(r->high, 5);
  });
}

}  // namespace
