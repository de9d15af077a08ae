// A bond drawn with the Bond tool at a residue of a typed-in sequence: the
// program asks which atom of the residue takes the bond, says whether the
// bond comes from the residue or goes to it, and a click on an atom of the
// preview and OK attach the bond there; Cancel draws nothing.
#include "core/files/directories.h"
#include "core/framework/window_ops.h"
#include "draw/sketch_window_input.h"
#include "draw/tests/draw_program.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/residues/residue_attachment_choice.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSingleBondTool = 1014;
constexpr int kPromptEdit = 102;  // the prompt box's edit field

struct AttachCase {
  const char* name;
  bool drag;          // a drag from below the residue to it, else a click on it
  bool ok;            // OK after an atom was clicked, else Cancel
  const char* words;  // how the dialog says where the bond is
};

class ResidueAttachmentProgram : public BenzeneWindowTest, public ::testing::WithParamInterface<AttachCase> {
 protected:
  void SetUp() override {
    BenzeneWindowTest::SetUp();
    InstallSequenceTemplates();
    FreeResidueLibrary();
    ApplySequenceType(GetCurrentSequenceType());
  }
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    BenzeneWindowTest::TearDown();
  }
  // A new window holding "ACDE" imported as one-letter amino acids.
  QELWindowRecord* SequenceWindow() {
    Menu(513);
    QELWindowRecord* w = Windows().back();
    QELMakeWindowActive(w);
    Pump();
    std::ofstream(Doc("acde.seq")) << "ACDE\r\n";
    VokaAgentWhenWindow(nullptr, "Import", [this](HWND d) {
      SetDlgItemTextA(d, edt1, Doc("acde.seq").c_str());
      SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    VokaAgentWhenWindow(nullptr, "Choose Sequence Type", [](HWND d) {
      HWND list = GetDlgItem(d, 1723);
      SendMessageA(list, LB_SETCURSEL, 0, 0);
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(1723, LBN_SELCHANGE), static_cast<LPARAM>(list));
      VokaAgentCommand(d, IDOK);
    });
    Menu(6660);
    return w;
  }
  // The third residue (D): its level, item, bond count and window pixel.
  struct Residue {
    Sketch* level = nullptr;
    int32_t item = -1;
    int32_t bonds = 0;
    POINT pixel{};
  };
  Residue ThirdResidue(QELWindowRecord* w) {
    Residue found;
    int seen = 0;
    WithSketchWindow(w, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      std::function<void(Sketch*)> walk = [&](Sketch* s) {
        for (int32_t i = 0; s != nullptr && i < s->itemCount && found.item < 0; ++i) {
          if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
          if (s->items[i].type == kObjAtom && SkRec<SkAtom>(s, i)->element == kElemResidue &&
              !IsLeavingGroup(s, i) && ++seen == 3) {
            SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(s, i));
            found = {s, i, SkRec<SkAtom>(s, i)->bondCount, POINT{p.x, p.y}};
          }
          walk(GetObjChildSketch(s, i));
        }
      };
      walk(d->sketch);
      EndSketchDrawing();
    });
    return found;
  }
  // Residue > Open on the residue, a bond drawn in empty space of its
  // window (a fragment of its own), File > Save answered Yes, the window
  // closed and the owner made active again.
  void DrawFragmentInResidueWindow(QELWindowRecord* owner, Sketch* level, int32_t item) {
    WithSketchWindow(owner, [&](SketchWindowData* data) {
      DeselectAll(data->sketch);
      level->items[item].flags |= kItemSelected;
    });
    Menu(5124);  // Residue > Open
    QELWindowRecord* residueWindow = Windows().back();
    ASSERT_NE(residueWindow, owner);
    QELMakeWindowActive(residueWindow);
    Pump();
    SendMessageA(residueWindow->window, kQueryFirst + 0, kSingleBondTool, -1);
    Pump();
    RECT client;
    GetClientRect(residueWindow->window, &client);
    ASSERT_TRUE(VokaAgentClick(residueWindow->window, client.right - 60, client.bottom - 60, VOKA_BUTTON_LEFT));
    Pump();
    VokaAgentWhenWindow(nullptr, "Save Residue Changes", [](HWND dialog) { VokaAgentCommand(dialog, IDYES); });
    Menu(519);
    Menu(517);
    QELMakeWindowActive(owner);
    Pump();
  }
  // Live bonds of the window's whole tree.
  int32_t AllBonds(QELWindowRecord* w) {
    int32_t n = 0;
    WithSketchWindow(w, [&](SketchWindowData* d) {
      std::function<void(Sketch*)> walk = [&](Sketch* s) {
        for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
          if (s->items[i].rec == nullptr || (s->items[i].flags & kItemDeleted)) continue;
          n += s->items[i].type == kObjBond;
          walk(GetObjChildSketch(s, i));
        }
      };
      walk(d->sketch);
    });
    return n;
  }
  // The Bond tool from below the residue up to it, or a click on it.
  void BondAt(QELWindowRecord* w, const Residue& d, bool drag) {
    SendMessageA(w->window, kQueryFirst + 0, kSingleBondTool, -1);
    Pump();
    HWND h = w->window;
    POINT from = drag ? POINT{d.pixel.x, d.pixel.y + 90} : d.pixel;
    ASSERT_TRUE(VokaAgentMouseDown(h, from.x, from.y, VOKA_BUTTON_LEFT));
    if (drag)
      for (int k = 1; k <= 9; ++k) VokaAgentMouseMove(h, from.x, from.y - 10 * k);
    ASSERT_TRUE(VokaAgentMouseUp(h, d.pixel.x, d.pixel.y, VOKA_BUTTON_LEFT));
    Pump();
  }
  int32_t BondsOf(QELWindowRecord* w, const Residue& r) {
    int32_t n = -1;
    WithSketchWindow(w, [&](SketchWindowData*) { n = SkRec<SkAtom>(r.level, r.item)->bondCount; });
    return n;
  }
};

TEST_P(ResidueAttachmentProgram, TheDialogAsksForTheAtomAndOkAttachesTheBond) {
  const AttachCase& c = GetParam();
  QELWindowRecord* w = SequenceWindow();
  Residue d = ThirdResidue(w);
  ASSERT_GE(d.item, 0);
  std::string text;
  bool okBefore = true, okAfter = false;
  VokaAgentWhenWindow(nullptr, "Click on Attachment Atom", [&](HWND dialog) {
    char t[300] = {};
    GetDlgItemTextA(dialog, 1356, t, sizeof t);
    text = t;
    okBefore = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    if (c.ok) {
      // The user moves over the preview until an atom lights up, and
      // clicks it.
      RECT box;
      GetWindowRect(GetDlgItem(dialog, 1355), &box);
      MapWindowPoints(HWND{}, dialog, reinterpret_cast<LPPOINT>(&box), 2);
      for (int y = box.top + 2; y < box.bottom - 2 && GetAttachmentHoverAtomForTest() < 0; y += 2)
        for (int x = box.left + 2; x < box.right - 2; x += 2) {
          SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
          if (GetAttachmentHoverAtomForTest() >= 0) {
            SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            break;
          }
        }
      okAfter = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    }
    VokaAgentCommand(dialog, c.ok ? IDOK : IDCANCEL);
  });
  BondAt(w, d, c.drag);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u) << "the dialog never showed";
  EXPECT_NE(text.find(c.words), std::string::npos) << text;
  EXPECT_FALSE(okBefore) << "OK waits for an atom";
  Residue after = ThirdResidue(w);
  ASSERT_GE(after.item, 0);
  if (c.ok) {
    EXPECT_TRUE(okAfter) << "a clicked atom enables OK";
    EXPECT_EQ(BondsOf(w, after), d.bonds + 1) << "the new bond ends at the residue";
  } else {
    EXPECT_EQ(BondsOf(w, after), d.bonds) << "Cancel draws nothing";
  }
}

// While the residue is open in its own window, a bond drawn to it or from
// it is refused with a message and nothing is drawn; once that window is
// closed the program asks for the atom again.
class ResidueAttachmentRefusal : public ResidueAttachmentProgram {};

TEST_F(ResidueAttachmentRefusal, AResidueOpenInItsWindowRefusesTheBond) {
  for (bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "drag to the residue" : "click on the residue");
    QELWindowRecord* w = SequenceWindow();
    Residue d = ThirdResidue(w);
    ASSERT_GE(d.item, 0);
    WithSketchWindow(w, [&](SketchWindowData* data) {
      DeselectAll(data->sketch);
      d.level->items[d.item].flags |= kItemSelected;
    });
    size_t windows = Windows().size();
    Menu(5124);  // Residue > Open
    ASSERT_EQ(Windows().size(), windows + 1);
    QELWindowRecord* residueWindow = Windows().back();
    QELMakeWindowActive(w);
    Pump();
    int32_t bonds = AllBonds(w);
    std::string said;
    VokaAgentWhenWindow("#32770", BoxTitle().c_str(), [&said](HWND box) {
      char text[512] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      said = text;
      VokaAgentCommand(box, IDOK);
    });
    BondAt(w, d, drag);
    EXPECT_EQ(VokaAgentPendingSteps(), 0u) << "no message";
    EXPECT_EQ(said, "You cannot do this operation on a residue that is being edited.  "
                    "Please close the residue window first.");
    EXPECT_EQ(AllBonds(w), bonds) << "nothing drawn";
    EXPECT_EQ(BondsOf(w, ThirdResidue(w)), d.bonds);
    EXPECT_EQ(Windows().size(), windows + 1) << "the residue window stays";
    // Closed (unchanged, so without a question), the residue takes bonds
    // again: the program asks for the atom.
    QELMakeWindowActive(residueWindow);
    Pump();
    Menu(517);
    ASSERT_EQ(Windows().size(), windows);
    QELMakeWindowActive(w);
    Pump();
    bool asked = false;
    VokaAgentWhenWindow(nullptr, "Click on Attachment Atom", [&asked](HWND dialog) {
      asked = true;
      VokaAgentCommand(dialog, IDCANCEL);
    });
    BondAt(w, ThirdResidue(w), drag);
    EXPECT_TRUE(asked);
    EXPECT_EQ(AllBonds(w), bonds) << "cancelled";
  }
}

// A fragment drawn beside the residue in its window is kept apart from
// the fragment with the crossing bonds: in the preview it lights up, but a
// click on it is refused with a message, OK stays off and the dialog
// stays; an atom of the residue itself then takes the bond.
TEST_F(ResidueAttachmentRefusal, AnAtomOutsideTheFragmentWithTheCrossingBondsIsRefused) {
  QELWindowRecord* w = SequenceWindow();
  Residue d = ThirdResidue(w);
  ASSERT_GE(d.item, 0);
  DrawFragmentInResidueWindow(w, d.level, d.item);
  d = ThirdResidue(w);
  // The atoms of the residue's own bracket (as the preview numbers them).
  std::vector<int32_t> own;
  WithSketchWindow(w, [&](SketchWindowData*) {
    Sketch* f = SkLockAtomSubSketch(d.level, d.item);
    for (int32_t i = 0; f != nullptr && i < f->itemCount; ++i)
      if (f->items[i].rec != nullptr && f->items[i].type == kObjAtom && SkAtomItem(f, i)->sgroupIndex >= 0)
        own.push_back(i);
    SkUnlockAtomSubSketch(d.level, d.item, f);
  });
  ASSERT_FALSE(own.empty());
  // Moves over the preview until an atom lights up that passes; its point.
  auto find = [](HWND dialog, std::function<bool(int32_t, int)> wanted) {
    RECT box;
    GetWindowRect(GetDlgItem(dialog, 1355), &box);
    MapWindowPoints(HWND{}, dialog, reinterpret_cast<LPPOINT>(&box), 2);
    for (int y = box.top + 2; y < box.bottom - 2; y += 2)
      for (int x = box.left + 2; x < box.right - 2; x += 2) {
        SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        int inGroup = 0;
        int32_t atom = GetAttachmentHoverAtomForTest(&inGroup);
        if (atom >= 0 && wanted(atom, inGroup)) return POINT{x, y};
      }
    return POINT{-1, -1};
  };
  bool okAfterRefusal = true, okAfter = false;
  std::string said;
  VokaAgentWhenWindow(nullptr, "Click on Attachment Atom", [&](HWND dialog) {
    POINT p = find(dialog, [](int32_t, int inGroup) { return inGroup != 0; });
    ASSERT_GE(p.x, 0) << "the drawn fragment is in the preview";
    PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    PostMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  });
  VokaAgentWhenWindow("#32770", BoxTitle().c_str(), [&said](HWND box) {
    char text[512] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    VokaAgentCommand(box, IDOK);
  });
  VokaAgentWhenWindow(nullptr, "Click on Attachment Atom", [&](HWND dialog) {
    okAfterRefusal = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    POINT p = find(dialog, [&own](int32_t atom, int inGroup) {
      return inGroup == 0 && std::find(own.begin(), own.end(), atom) != own.end();
    });
    ASSERT_GE(p.x, 0);
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    okAfter = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    VokaAgentCommand(dialog, IDOK);
  });
  BondAt(w, d, true);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(said, "Cannot attach to that atom, either because it is within a bracket, "
                  "or because it is not the fragment with crossing bonds.");
  EXPECT_FALSE(okAfterRefusal) << "a refused atom is no choice";
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(BondsOf(w, ThirdResidue(w)), d.bonds + 1);
}

// A residue without bonds, made of the ring and edited in its window (a
// second fragment drawn there), holds its fragments in groups; a bond drawn
// to it may still start at any of its atoms: one lit and clicked in the
// preview is taken, and the bond is added.
TEST_F(ResidueAttachmentRefusal, AResidueWithoutBondsEditedInItsWindowTakesTheBond) {
  // Residue > Create on the ring's atoms, named at the prompt.
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    DeselectAll(d->sketch);
    Sketch* ring = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; ring != nullptr && i < ring->itemCount; ++i) ring->items[i].flags |= kItemSelected;
  });
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    SetDlgItemTextA(d, kPromptEdit, "Ph");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(5121);
  auto residue = [this] {
    Residue found;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      BeginSketchDrawing();
      Sketch* s = GetObjChildSketch(d->sketch, 0);
      for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i)
        if (s->items[i].type == kObjAtom && SkAtomItem(s, i)->element == kElemResidue) {
          SkPoint p = VirtualToDevicePoint(SkGetAtomPoint(s, i));
          found = {s, i, SkAtomItem(s, i)->bondCount, POINT{p.x, p.y}};
        }
      EndSketchDrawing();
    });
    return found;
  };
  Residue r = residue();
  ASSERT_GE(r.item, 0);
  ASSERT_EQ(r.bonds, 0);
  DrawFragmentInResidueWindow(window_, r.level, r.item);
  bool okAfter = false;
  int inGroup = -1;
  VokaAgentWhenWindow(nullptr, "Click on Attachment Atom", [&](HWND dialog) {
    RECT box;
    GetWindowRect(GetDlgItem(dialog, 1355), &box);
    MapWindowPoints(HWND{}, dialog, reinterpret_cast<LPPOINT>(&box), 2);
    for (int y = box.top + 2; y < box.bottom - 2 && inGroup < 0; y += 2)
      for (int x = box.left + 2; x < box.right - 2; x += 2) {
        SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        int g = 0;
        if (GetAttachmentHoverAtomForTest(&g) >= 0) {
          inGroup = g;
          SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
          SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
          break;
        }
      }
    okAfter = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
    VokaAgentCommand(dialog, okAfter ? IDOK : IDCANCEL);
  });
  r = residue();
  BondAt(window_, r, false);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(inGroup, 0) << "the preview's atoms lie at its top level";
  EXPECT_TRUE(okAfter) << "the clicked atom is taken";
  EXPECT_EQ(residue().bonds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Bonds, ResidueAttachmentProgram,
    ::testing::Values(AttachCase{"ClickFromTheResidue", false, true, "drawn from this residue"},
                      AttachCase{"DragToTheResidue", true, true, "drawn to this residue"},
                      AttachCase{"DragToTheResidueCancelled", true, false, "drawn to this residue"}),
    [](const ::testing::TestParamInfo<AttachCase>& i) { return i.param.name; });

}  // namespace
