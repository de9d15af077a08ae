// The Settings dialog driven as a user would: pages that refuse to be left
// with a value out of range, units that keep the typed number, the grid
// orientation, the ruler choices, OK that asks only when the sketch would
// change, Save and Read.
#include "core/framework/tests/window_pixels.h"
#include "core/controls/combo_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/view/default_text_font.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/settings_dialog.h"
#include "draw/settings_pages.h"
#include "draw/settings_file.h"
#include "draw/tests/draw_program.h"
#include "sketch/residues/sequence_format.h"
#include "platform/draw_recorder.h"
#include "platform/test_agent.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/snapping.h"
#include "sketch/model/sketch.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/view/dialog_values.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "core/dialogs/tests/tab_dialog_driver.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace {

class SettingsDialog : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    SetDefaultDrawSettings(GetDrawProgramSettings());
    SetLastSettingsPageForTest(0);
    VokaTestAgentEnable(true);
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  // Opens the dialog over the first window and runs the step with it; the
  // step ends the dialog. The dialog's result.
  int32_t Run(std::function<void(QELWindowRecord*)> step) {
    VokaAgentAddStep([this, step] {
      HWND found = 0;
      for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
        if (w.text.rfind("Settings - ", 0) == 0) found = w.hwnd;
      }
      ASSERT_NE(found, 0u) << "the dialog is open";
      dialog_ = found;
      step(qelRecordOfWindow(found));
    });
    PushSketchWindow(Windows().back());
    int32_t result = DrawSettingsDialog(nullptr);
    PopSketchWindow();
    return result;
  }
  // Moves to a page as a click on its tab does; false when the page shown
  // refused to be left.
  bool GoTo(int32_t page) { return GoToTabPage(dialog_, page); }
  void Type(int32_t id, const char* text) { TypeIntoItem(dialog_, id, text); }
  void Click(int32_t id) {
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dialog_, id)));
  }
  void Choose(int32_t popup, int32_t entry) {
    QELPopupSetCurrent(qelRecordOfWindow(dialog_), popup, entry);
    SendMessageA(dialog_, WM_COMMAND, static_cast<WPARAM>(popup + entry), kPopupChoice);
  }
  void Press(int32_t id) { SendMessageA(dialog_, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  std::string Text(int32_t id) {
    char t[64] = {};
    GetDlgItemTextA(dialog_, id, t, sizeof t);
    return t;
  }
  bool Checked(int32_t id) { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
  // Keeps a picture of the dialog when the harness asks for pictures.
  void Picture(const std::string& name) {
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      RedrawWindow(dialog_, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      EXPECT_TRUE(VokaWriteWindowPng(dialog_, (std::string(keep) + "/" + name).c_str()));
    }
  }
  // Puts a molecule, a rectangle or nothing into the first window.
  void Fill(const std::string& what) {
    if (what == "molecule") {
      ASSERT_NE(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), nullptr);
      return;
    }
    PushSketchWindow(Windows()[0]);
    if (SketchWindowData* d = LockSketchWindowData()) {
      if (what == "rectangle") AddRectObj(d->sketch, SkRect{500, 500, 900, 800});
      UnlockSketchWindowData();
    }
    PopSketchWindow();
  }
  DrawSettings& Record() { return *GetDrawProgramSettings(); }

  HWND dialog_ = 0;
};

TEST_F(SettingsDialog, AHashSpacingBeyondItsRowKeepsThePageWithTheTypedText) {
  Run([this](QELWindowRecord*) {
    Type(1015, "80");  // points, the default unit of the hash spacing
    EXPECT_FALSE(GoTo(kSettingsPageLineFill));
    EXPECT_EQ(Text(1015), "80") << "the typed text stays";
    Type(1015, "7");
    EXPECT_TRUE(GoTo(kSettingsPageLineFill));
    Press(IDCANCEL);
  });
  std::string said = Messages();
  EXPECT_NE(said.find("Hash spacing must be between 0.0 and 72.0 pt."), std::string::npos) << said;
  EXPECT_EQ(said.find("Hash spacing", said.find("Hash spacing") + 1), std::string::npos) << "shown once";
  EXPECT_EQ(GetSettingsLimitsTable(), 0u) << "the table lives while the dialog is open";
}

TEST_F(SettingsDialog, ANewUnitKeepsTheNumberAndChangesItsMeaning) {
  ASSERT_EQ(Record().chem.stdBondLength.unit, 1);
  Run([this](QELWindowRecord*) {
    Type(1014, "0.70");
    Choose(8960, 1);  // "in"
    EXPECT_EQ(Text(1014).substr(0, 4), "0.70");
    Press(IDOK);
  });
  EXPECT_EQ(Record().chem.stdBondLength.unit, 2);
  EXPECT_NEAR(Record().chem.stdBondLength.value, 0.7 * 720, 0.01);
}

TEST_F(SettingsDialog, OtherThenCancelInGridCoordinatesKeepsTheOrientation) {
  Run([this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageRulerGrid));
    VokaAgentWhenWindow(nullptr, "Grid Coordinates", [](HWND grid) { SendMessageA(grid, WM_COMMAND, IDCANCEL, 0); });
    int32_t before = GetSettingsWorkingCopy()->orientation;
    int32_t picked = GetSettingsWorkingCopy()->rulers.grid.gridPicked;
    ASSERT_NE(before, kOrientOther);
    Click(kOrientOther);
    EXPECT_EQ(GetSettingsWorkingCopy()->orientation, before);
    EXPECT_EQ(GetSettingsWorkingCopy()->rulers.grid.gridPicked, picked);
    EXPECT_TRUE(Checked(before));
    EXPECT_FALSE(Checked(kOrientOther));
    Press(IDCANCEL);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(SettingsDialog, OtherKeepsTheEnteredDirectionAtTheFieldsLength) {
  Run([this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageRulerGrid));
    VokaAgentWhenWindow(nullptr, "Grid Coordinates", [](HWND grid) {
      SetDlgItemTextA(grid, 2041, "1");
      SetDlgItemTextA(grid, 2042, "2");
      SetDlgItemTextA(grid, 2043, "0.6");
      SetDlgItemTextA(grid, 2044, "0.8");
      SendMessageA(grid, WM_COMMAND, IDOK, 0);
    });
    Click(kOrientOther);
    EXPECT_EQ(Text(1276).substr(0, 4), "1.00") << "the vector's length, in cm";
    Type(1276, "2");
    EXPECT_TRUE(GoTo(kSettingsPageChemical));
    Press(IDOK);
  });
  const GridSettings& g = Record().rulers.grid;
  EXPECT_EQ(g.gridPicked, 1);
  double cm = 720 / 2.54;
  EXPECT_NEAR(g.gridVectorX / 65536.0, 1.2 * cm, 0.5);
  EXPECT_NEAR(g.gridVectorY / 65536.0, 1.6 * cm, 0.5);
  EXPECT_NEAR(g.gridOriginX / 65536.0, 1 * cm, 0.5);
}

// A Grid Coordinates field that holds no number asks for one, and a vector
// too long for a bond is refused with the bond length's message; the dialog
// stays open each time.
TEST_F(SettingsDialog, GridCoordinatesAskForANumberAndABondLengthVector) {
  std::vector<std::string> said;
  bool stayed = true;
  Run([&, this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageRulerGrid));
    VokaAgentWhenWindow(nullptr, "Grid Coordinates", [&](HWND grid) {
      SetDlgItemTextA(grid, 2041, "one");
      SetDlgItemTextA(grid, 2042, "0");
      SetDlgItemTextA(grid, 2043, "0.6");
      SetDlgItemTextA(grid, 2044, "0.8");
      VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&, grid](HWND box) {
        char t[200] = {};
        GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
        said.push_back(t);
        SendMessageA(box, WM_COMMAND, IDOK, 0);
        stayed = stayed && IsWindow(grid) != 0;
        SetDlgItemTextA(grid, 2041, "0");
        SetDlgItemTextA(grid, 2043, "300");
        VokaAgentWhenWindow(nullptr, BoxTitle().c_str(), [&, grid](HWND second) {
          char u[200] = {};
          GetDlgItemTextA(second, 0xFFFF, u, sizeof u);
          said.push_back(u);
          SendMessageA(second, WM_COMMAND, IDOK, 0);
          stayed = stayed && IsWindow(grid) != 0;
          SendMessageA(grid, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(grid, WM_COMMAND, IDOK, 0);
      });
      SendMessageA(grid, WM_COMMAND, IDOK, 0);
    });
    Click(kOrientOther);
    Press(IDCANCEL);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "Enter a number:");
  EXPECT_EQ(said[1].rfind("Standard bond/grid length must be between", 0), 0u) << said[1];
  EXPECT_TRUE(stayed);
}

// An origin beyond the unit's limit (56 cm) is refused with the limits in
// the message and the dialog stays; a good one is taken.
TEST_F(SettingsDialog, AGridOriginBeyondItsLimitIsRefusedWithTheLimits) {
  std::string said;
  bool stayed = false;
  Run([&, this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageRulerGrid));
    VokaAgentWhenWindow(nullptr, "Grid Coordinates", [&](HWND grid) {
      SetDlgItemTextA(grid, 2041, "57");
      SetDlgItemTextA(grid, 2042, "2");
      SetDlgItemTextA(grid, 2043, "0.6");
      SetDlgItemTextA(grid, 2044, "0.8");
      VokaAgentWhenWindow(nullptr, nullptr, [&, grid](HWND box) {
        char t[200] = {};
        GetDlgItemTextA(box, 0xFFFF, t, sizeof t);
        said = t;
        SendMessageA(box, WM_COMMAND, IDOK, 0);
        stayed = IsWindow(grid) != 0;
        SetDlgItemTextA(grid, 2041, "-56");
        SendMessageA(grid, WM_COMMAND, IDOK, 0);
      });
      SendMessageA(grid, WM_COMMAND, IDOK, 0);
    });
    Click(kOrientOther);
    EXPECT_TRUE(GoTo(kSettingsPageChemical));
    Press(IDOK);
  });
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(said, "Origin X/Y must be between -56 and 56.");
  EXPECT_TRUE(stayed);
  EXPECT_NEAR(Record().rulers.grid.gridOriginX / 65536.0, -56 * 720 / 2.54, 1);
}

TEST_F(SettingsDialog, RulerChoicesFollowEachOther) {
  Run([this](QELWindowRecord* d) {
    ASSERT_TRUE(GoTo(kSettingsPageRulerGrid));
    Picture("vokadraw-settings-ruler-grid.png");
    CheckDlgButton(dialog_, 1283, BST_CHECKED);
    Click(1283);
    CheckDlgButton(dialog_, 1282, BST_CHECKED);
    Click(1282);
    EXPECT_FALSE(Checked(1283)) << "snapping to the ruler turns the grid off";
    // Centimetres with 10 divisions, then Inches: 1, 2, 4, 8, 16 and 16.
    Click(1272);
    GetSettingsWorkingCopy()->rulers.ruler.divisions = 10;
    FillRulerDivisions(d);
    EXPECT_EQ(GetSettingsWorkingCopy()->rulers.ruler.divisions, 10);
    Click(1271);
    int32_t def = QELPopupFindDef(11776);
    ASSERT_GE(def, 0);
    std::string entries;
    for (int32_t n = 1; n <= QELPopupDefItemCount(def); ++n) {
      char text[130] = {};
      QELPopupGetItemText(def, n, text);
      entries += std::string(text) + ";";
    }
    EXPECT_EQ(entries, "1;2;4;8;16;");
    EXPECT_EQ(GetSettingsWorkingCopy()->rulers.ruler.divisions, 16);
    Press(IDCANCEL);
  });
}

// OK on the 3D page hands its values to the 3D code at once: the 3D Rotate
// tool's step and a new distance's default range.
TEST_F(SettingsDialog, TheThreeDPageReachesTheThreeDCode) {
  Run([this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPage3D));
    Type(1301, "15");
    Type(1304, "1");
    Press(IDOK);
  });
  EXPECT_EQ(Record().query3d.rotateIncrement, 15);
  EXPECT_EQ(Get3DSettings().rotationIncrement, 15);
  EXPECT_EQ(Get3DSettings().distanceDelta.value, 1);
  // The process's 3D defaults go back for the tests after this one.
  SetDefaultDrawSettings(&Record());
  Apply3DDefaults(Record().query3d);
}

TEST_F(SettingsDialog, AGeneralFlagAloneAsksNothingAndIsApplied) {
  Fill("molecule");
  int32_t before = Record().general.snapToObject;
  Run([this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageGeneral));
    Picture("vokadraw-settings-general.png");
    Click(1356);
    Press(IDOK);
  });
  EXPECT_EQ(Messages().find("Apply changes"), std::string::npos);
  EXPECT_EQ(Record().general.snapToObject, before ? 0 : 1);
  EXPECT_EQ(GetSnapToObject(), before ? 0 : 1) << "the object snap itself follows the box";
}

// Yes to "Apply changes to sketch?" reaches the atoms inside the molecule
// groups: the hydrogen labels and the atom number size both change.
TEST_F(SettingsDialog, YesAppliesTheChemicalPageToEveryAtomOfTheMolecules) {
  Fill("molecule");
  Run([this](QELWindowRecord*) {
    Choose(9728, 4);  // On All
    Type(1025, "12");
    Press(IDOK);
  });
  EXPECT_NE(Messages().find("Apply changes to sketch?"), std::string::npos);
  int32_t atoms = ForEachInMolecules(Windows()[0], kObjAtom, [](Sketch* level, int32_t i) {
    const SkAtom* a = SkRec<SkAtom>(level, i);
    EXPECT_EQ(SkAtomField(a->flags, kAtomShiftHShow, 3), 3u);
    EXPECT_EQ(a->numSize, 12);
  });
  EXPECT_EQ(atoms, 6);
}

// A new line colour answered with Yes reaches the bonds inside the
// molecule groups.
TEST_F(SettingsDialog, YesGivesTheBondsOfTheMoleculesTheNewLineColour) {
  Fill("molecule");
  Run([this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageLineFill));
    Choose(11008, 3);  // Red
    Press(IDOK);
  });
  EXPECT_NE(Messages().find("Apply changes to sketch?"), std::string::npos);
  uint32_t red = Record().line.lineColour;
  int32_t bonds = ForEachInMolecules(Windows()[0], kObjBond, [red](Sketch* level, int32_t i) {
    EXPECT_EQ(SkHeader(level, i)->penColor, red);
  });
  EXPECT_EQ(bonds, 6);
}

// A fill colour chosen while the pattern is "none" also gives a pattern,
// so that the colour shows; a chosen line style is its position less one.
TEST_F(SettingsDialog, AFillColourWithNoPatternTurnsThePatternOn) {
  int32_t patternShown = -1;
  Run([&, this](QELWindowRecord* dialog) {
    ASSERT_TRUE(GoTo(kSettingsPageLineFill));
    Choose(13824, 1);  // no pattern
    ASSERT_EQ(GetSettingsWorkingCopy()->line.fillPattern, 0);
    Choose(10752, 5);  // Blue
    patternShown = QELPopupGetCurrent(dialog, 13824);
    Choose(14080, 3);
    Press(IDOK);
  });
  EXPECT_EQ(Record().line.fillPattern, 1);
  EXPECT_EQ(patternShown & 0xFF, 2) << "the pattern popup follows";
  EXPECT_EQ(Record().line.fillColour, GetPaletteColor(5));
  EXPECT_EQ(Record().line.lineStyle, 2);
}

// A size typed on the Font page and OK make it the size of new text.
TEST_F(SettingsDialog, TheFontPagesSizeBecomesTheDefaultTextSize) {
  ASSERT_NE(Record().font.font.fontSize, 240);
  Run([this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageFont));
    Type(312, "24");
    Press(IDOK);
  });
  EXPECT_EQ(Record().font.font.fontSize, 240);
  FontSpec font{};
  GetDefaultFontSpec(&font);
  EXPECT_EQ(font.fontSize, 240);
}

// A new arrow length applied to the drawing makes each arrow that long
// about its centre; its heads keep their size.
TEST_F(SettingsDialog, YesMakesTheArrowsTheNewArrowLengthAndKeepsTheirHeads) {
  int32_t arrow = -1;
  PushSketchWindow(Windows()[0]);
  if (SketchWindowData* d = LockSketchWindowData()) {
    arrow = AddLineObj(d->sketch, SkRect{500, 500, 897, 500});
    SetDefaultArrowheads(d->sketch, arrow);
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  ASSERT_GE(arrow, 0);
  Run([this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageLineFill));
    Type(1113, "2");  // centimetres
    Press(IDOK);
  });
  EXPECT_NE(Messages().find("Apply changes to sketch?"), std::string::npos);
  SkRect r{};
  int32_t head = 0, width = 0;
  PushSketchWindow(Windows()[0]);
  if (SketchWindowData* d = LockSketchWindowData()) {
    GetObjBounds(d->sketch, arrow, &r);
    GetObjArrowSize(d->sketch, arrow, &head, &width);
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  EXPECT_NEAR(std::hypot(r.right - r.left, r.bottom - r.top), 2 * 720 / 2.54, 2);
  EXPECT_NEAR((r.left + r.right) / 2.0, 698.5, 1) << "about its centre";
  EXPECT_EQ(head, 75);
  EXPECT_EQ(width, 34);
}

// The Line/Fill page's preview shows its arrow at the arrow length typed,
// with heads of their own size.
TEST_F(SettingsDialog, ThePreviewArrowTakesTheArrowLengthTyped) {
  double length = 0;
  int32_t head = 0;
  Run([&, this](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageLineFill));
    Type(1113, "2");  // centimetres
    Sketch* s = GetPreviewSketch();
    ASSERT_NE(s, nullptr);
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (s->items[i].type == kObjLine && s->items[i].rec) {
        SkRect r{};
        GetObjBounds(s, i, &r);
        length = std::hypot(r.right - r.left, r.bottom - r.top);
        int32_t width = 0;
        GetObjArrowSize(s, i, &head, &width);
      }
    Press(IDCANCEL);
  });
  EXPECT_NEAR(length, 2 * 720 / 2.54, 2);
  EXPECT_EQ(head, 75);
}

TEST_F(SettingsDialog, ANewBondLengthAsksOnlyWhenTheSketchHoldsMolecules) {
  struct Case {
    const char* content;
    bool asks;
  } cases[] = {{"nothing", false}, {"rectangle", false}, {"molecule", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    Fill(c.content);
    Messages();
    size_t before = Messages().size();
    Run([this](QELWindowRecord*) {
      Type(1014, "1.5");
      Press(IDOK);
    });
    std::string said = Messages().substr(before);
    EXPECT_EQ(said.find("Apply changes to sketch?") != std::string::npos, c.asks) << said;
    EXPECT_NEAR(Record().chem.stdBondLength.value, 1.5 * 720 / 2.54, 0.01);
    SetDefaultDrawSettings(GetDrawProgramSettings());
  }
}

TEST_F(SettingsDialog, SaveWritesTheWorkingValuesAndReadThenCancelKeepsTheFile) {
  std::string path = Doc("mine.cfg");
  Run([this, path](QELWindowRecord*) {
    Type(1025, "9");
    VokaAgentWhenWindow(nullptr, "Save As File Name:", [path](HWND save) {
      SetDlgItemTextA(save, edt1, path.c_str());
      SendMessageA(save, WM_COMMAND, IDOK, 0);
    });
    Press(kSettingsSaveAs);
    EXPECT_EQ(Record().chem.numberSize, 6) << "the program keeps its values";
    Press(IDCANCEL);
  });
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("$$AtomNumSize: 9 "), std::string::npos);
  EXPECT_EQ(Record().chem.numberSize, 6);

  Run([this, path](QELWindowRecord*) {
    VokaAgentWhenWindow(nullptr, "Open", [path](HWND open) {
      SetDlgItemTextA(open, edt1, path.c_str());
      SendMessageA(open, WM_COMMAND, IDOK, 0);
    });
    Press(kSettingsRead);
    EXPECT_EQ(Text(1025), "9") << "the page shows what was read";
    Press(IDCANCEL);
  });
  EXPECT_EQ(Record().chem.numberSize, 9) << "Read changed the record; Cancel leaves it";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A settings file the user made read-only keeps its bytes: Save As onto it
// says so instead of replacing it in silence.
TEST_F(SettingsDialog, SaveAsOntoAReadOnlySettingsFileSaysSoAndWritesNothing) {
  std::string path = Doc("locked.cfg");
  std::ofstream(path) << "kept\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  size_t before = Messages().size();
  Run([this, path](QELWindowRecord*) {
    Type(1025, "9");
    VokaAgentWhenWindow(nullptr, "Save As File Name:", [path](HWND save) {
      SetDlgItemTextA(save, edt1, path.c_str());
      SendMessageA(save, WM_COMMAND, IDOK, 0);
    });
    Press(kSettingsSaveAs);
    Press(IDCANCEL);
  });
  std::string said = Messages().substr(before);
  EXPECT_NE(said.find("locked.cfg: the file is read-only. Nothing was written."), std::string::npos) << said;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "kept\n");
}

// A file read in the dialog fills the record, but what new drawing takes
// waits until the settings are applied.
TEST_F(SettingsDialog, ReadThenCancelChangesNothingNewDrawingTakesUntilApplySettings) {
  const COLORREF red = RGB(255, 0, 0);
  Record().line.lineColour = red;
  Record().font.alignHor = 4;
  std::string path = Doc("red.cfg");
  ASSERT_EQ(WriteDrawSettingsFile(path.c_str(), 92), 1);
  SetDefaultDrawSettings(GetDrawProgramSettings());
  ObjectAttributes before;
  GetCurrentAttributes(&before);
  ASSERT_NE(before.penColor, red);
  Run([this, path](QELWindowRecord*) {
    VokaAgentWhenWindow(nullptr, "Open", [path](HWND open) {
      SetDlgItemTextA(open, edt1, path.c_str());
      SendMessageA(open, WM_COMMAND, IDOK, 0);
    });
    Press(kSettingsRead);
    Press(IDCANCEL);
  });
  EXPECT_EQ(Record().line.lineColour, red);
  ObjectAttributes after;
  GetCurrentAttributes(&after);
  EXPECT_EQ(after.penColor, before.penColor);
  EXPECT_EQ(after.textHAlign, before.textHAlign);
  PushSketchWindow(Windows()[0]);
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, 1038, 0);
  Pump();
  PopSketchWindow();
  GetCurrentAttributes(&after);
  EXPECT_EQ(after.penColor, red);
  EXPECT_EQ(after.textHAlign, 4);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// A file read in the dialog and confirmed with OK is what new drawing
// takes, also in an empty window where nothing is asked.
TEST_F(SettingsDialog, ReadThenOkIntoAnEmptyWindowMakesTheFileCurrent) {
  const COLORREF red = RGB(255, 0, 0);
  Record().line.lineColour = red;
  std::string path = Doc("red.cfg");
  ASSERT_EQ(WriteDrawSettingsFile(path.c_str(), 92), 1);
  SetDefaultDrawSettings(GetDrawProgramSettings());
  Run([this, path](QELWindowRecord*) {
    VokaAgentWhenWindow(nullptr, "Open", [path](HWND open) {
      SetDlgItemTextA(open, edt1, path.c_str());
      SendMessageA(open, WM_COMMAND, IDOK, 0);
    });
    Press(kSettingsRead);
    Press(IDOK);
  });
  ObjectAttributes after;
  GetCurrentAttributes(&after);
  EXPECT_EQ(after.penColor, red);
  EXPECT_EQ(Messages().find("Apply changes"), std::string::npos) << "nothing drawn: nothing asked";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The preview of the Line/Fill page lies inside its frame, over the tab
// control and the "Preview" group box: after a repaint of the whole dialog
// the ring, the rectangles and the arrow are what a person sees there.
TEST_F(SettingsDialog, ThePreviewSurvivesARepaintOfTheWholeDialog) {
  int dark = -1;
  Run([this, &dark](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageLineFill));
    InvalidateRect(dialog_, nullptr, TRUE);
    UpdateWindow(dialog_);
    RECT outer{}, frame{};
    GetWindowRect(dialog_, &outer);
    GetWindowRect(GetDlgItem(dialog_, 1119), &frame);
    OffsetRect(&frame, -outer.left, -outer.top);
    InflateRect(&frame, -2, -2);
    WindowPixels seen = ReadWindowPixels(dialog_);
    ASSERT_GT(seen.width, 0);
    dark = 0;
    for (int y = frame.top; y < frame.bottom; ++y)
      for (int x = frame.left; x < frame.right; ++x) {
        COLORREF c = seen.At(x, y);
        if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++dark;
      }
    Picture("vokadraw-settings-line-fill-repainted.png");
    Press(IDCANCEL);
  });
  // The ring's six bonds alone cover more than a hundred pixels.
  EXPECT_GT(dark, 100);
}

TEST_F(SettingsDialog, ThicknessFieldReadsThinForWidthsTooFineToDraw) {
  Run([this](QELWindowRecord* d) {
    ASSERT_TRUE(GoTo(kSettingsPageLineFill));
    Picture("vokadraw-settings-line-fill.png");
    ASSERT_NE(GetPreviewSketch(), nullptr) << "the page shows its preview";
    ASSERT_EQ(GetSettingsWorkingCopy()->line.thickness.unit, 0);
    struct Case {
      const char* typed;
      double value;
      const char* shown;
    } cases[] = {{"0.05", 0, "Thin"}, {"0", 0, "0"}, {"0.1", 0.1, "0.1"}, {"thin", 0, "Thin"}};
    for (const Case& c : cases) {
      SetDlgItemTextA(dialog_, 1112, c.typed);
      double v = -1;
      EXPECT_EQ(ReadDlgItemDimension(d, 1112, &v), 1);
      EXPECT_DOUBLE_EQ(v, c.value) << c.typed;
      EXPECT_EQ(Text(1112), c.shown) << c.typed;
    }
    Press(IDCANCEL);
  });
  EXPECT_EQ(GetPreviewSketch(), nullptr) << "the preview goes with the dialog";
}

TEST_F(SettingsDialog, EveryPageShowsAndTheLastOneShownReturns) {
  Run([this](QELWindowRecord*) {
    for (int32_t page : {kSettingsPageLineFill, kSettingsPageFont, kSettingsPage3D, kSettingsPageGeneral, kSettingsPageRulerGrid, kSettingsPageChecks,
                         kSettingsPageSequence, kSettingsPageBracket, kSettingsPageChemical}) {
      EXPECT_TRUE(GoTo(page)) << page;
      const char* names[] = {"chemical-drawing", "line-fill", "font", "3d", "general",
                             "ruler-grid", "checks", "sequence", "bracket"};
      Picture(std::string("vokadraw-settings-") + names[page] + ".png");
    }
    ASSERT_TRUE(GoTo(kSettingsPage3D));
    Press(IDCANCEL);
  });
  EXPECT_EQ(GetLastSettingsPageForTest(), kSettingsPage3D);
  Run([this](QELWindowRecord* d) {
    EXPECT_EQ(QELGetCurrentTabPage(d), kSettingsPage3D);
    Type(1301, "200");
    EXPECT_FALSE(GoTo(kSettingsPageGeneral));
    Press(IDCANCEL);
  });
  EXPECT_NE(Messages().find("Rotation angle is invalid."), std::string::npos);
}

// The Sequence page edits the working copy; OK hands the new format to the
// sequence code, and a wrap out of range keeps the page.
TEST_F(SettingsDialog, TheSequencePageChangesWhatTheSequenceCodeUses) {
  int32_t result = Run([this](QELWindowRecord*) {
    bool shown = GoTo(kSettingsPageSequence) && GetDlgItem(dialog_, 1701) != 0;
    EXPECT_TRUE(shown) << "the Sequence page shows";
    if (!shown) {
      Press(IDCANCEL);
      return;
    }
    Type(1701, "5000");
    EXPECT_FALSE(GoTo(0)) << "a wrap of 5000 is refused";
    Type(1701, "10");
    CheckDlgButton(dialog_, 1714, BST_CHECKED);  // sequence bonds
    Click(1714);
    Press(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(GetDrawProgramSettings()->sequence.lineLength, 10);
  EXPECT_EQ(GetDrawProgramSettings()->sequence.showSeqBonds, 1);
  EXPECT_EQ(GetSequenceShowField(kSeqWrap), 10);
  EXPECT_EQ(GetSequenceShowField(kSeqShowSequenceBonds), 1);
  EXPECT_NE(Messages().find("Wrap distance is invalid"), std::string::npos);
}

TEST_F(SettingsDialog, CancelLeavesTheSequenceFormatAlone) {
  Run([this](QELWindowRecord*) {
    EXPECT_TRUE(GoTo(kSettingsPageSequence));
    Type(1701, "12");
    Press(IDCANCEL);
  });
  EXPECT_EQ(GetDrawProgramSettings()->sequence.lineLength, 0);
  EXPECT_EQ(GetSequenceShowField(kSeqWrap), 0);
}

// The Sequence page's delimiter box lists the eight delimiters, shows the
// current one, and OK stores the one chosen.
TEST_F(SettingsDialog, TheSequenceDelimiterBoxShowsAndStoresTheChosenDelimiter) {
  constexpr int32_t kDelimiterBox = 15616;
  const struct {
    int32_t current;
    const char* shown;
    int32_t entry;  // 1-based, as the user picks it
    int32_t stored;
  } rows[] = {{'-', "-", 8, '\n'}, {'\t', "TAB", 2, ':'}, {'\n', "Return", 1, '-'}};
  for (const auto& row : rows) {
    Record().sequence.delimiter = row.current;
    std::vector<std::string> entries;
    std::string shown;
    int32_t result = Run([&](QELWindowRecord* d) {
      ASSERT_TRUE(GoTo(kSettingsPageSequence));
      HWND box = GetDlgItem(dialog_, kDelimiterBox);
      for (LRESULT k = 0; k < SendMessageA(box, CB_GETCOUNT, 0, 0); ++k) {
        char text[64] = {};
        SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
      }
      int32_t current = QELComboBoxGetCurrent(d, kDelimiterBox);
      if (current > 0 && current <= static_cast<int32_t>(entries.size())) shown = entries[current - 1];
      QELComboBoxSetCurrent(d, kDelimiterBox, row.entry);
      Press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(entries, (std::vector<std::string>{"-", ":", ";", ".", ",", "Space", "TAB", "Return"}));
    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(Record().sequence.delimiter, row.stored) << row.shown;
  }
}

// Each display box of the Sequence page shows its own setting and OK
// stores it there: with one setting on the page shows that box alone
// checked; the user turns it off and the other three on.
TEST_F(SettingsDialog, EachSequenceDisplayBoxShowsAndSetsItsOwnSetting) {
  const struct {
    int32_t box;
    int32_t DrawSequenceSection::*setting;
  } boxes[] = {{1714, &DrawSequenceSection::showSeqBonds},
               {1715, &DrawSequenceSection::showBrackets},
               {1716, &DrawSequenceSection::showCrossBonds},
               {1717, &DrawSequenceSection::showLeaving}};
  for (const auto& on : boxes) {
    for (const auto& b : boxes) Record().sequence.*b.setting = b.box == on.box;
    int32_t result = Run([&](QELWindowRecord*) {
      ASSERT_TRUE(GoTo(kSettingsPageSequence));
      for (const auto& b : boxes) {
        EXPECT_EQ(Checked(b.box), b.box == on.box) << "box " << b.box << " with " << on.box << " on";
        CheckDlgButton(dialog_, b.box, b.box == on.box ? BST_UNCHECKED : BST_CHECKED);
        Click(b.box);
      }
      Press(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    for (const auto& b : boxes)
      EXPECT_EQ(Record().sequence.*b.setting, b.box == on.box ? 0 : 1) << "box " << b.box << " with " << on.box << " on";
  }
}

// The Sequence page's preview draws the sequence at half its size: with
// residues an inch apart, the boxes stand half an inch apart on screen.
TEST_F(SettingsDialog, TheSequencePreviewDrawsTheSequenceAtHalfSize) {
  constexpr int32_t kPreviewFrame = 1713;
  Record().sequence.residueSpace = {1.0, kSeqUnitInch};
  Record().sequence.residuePlus = 0;
  Record().sequence.blockSize = 0;
  Record().sequence.lineLength = 0;
  Record().sequence.showLeaving = 0;
  std::vector<VokaDrawRecord> log;
  Run([&](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageSequence));
    HWND frame = GetDlgItem(dialog_, kPreviewFrame);
    VokaDrawRecorderStart(frame);
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    log = VokaDrawRecorderTake();
    VokaDrawRecorderStop();
    Press(IDCANCEL);
  });
  // The residue boxes are the rectangles inside the preview's margin.
  std::vector<const VokaDrawRecord*> residues;
  for (const VokaDrawRecord& r : log)
    if (r.kind == VOKA_DRAW_RECTANGLE && r.logical.size() == 2 && r.logical[0].x > 0 && r.logical[0].y > 0)
      residues.push_back(&r);
  ASSERT_GE(residues.size(), 4u);
  HDC screen = GetDC(0);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(0, screen);
  const VokaDrawRecord& first = *residues.front();
  const VokaDrawRecord& last = *residues.back();
  const int32_t inches = (last.logical[0].x - first.logical[0].x) / 720;
  ASSERT_GE(inches, 3);
  EXPECT_EQ(last.logical[0].x - first.logical[0].x, inches * 720) << "residues an inch apart";
  EXPECT_NEAR(last.device[0].x - first.device[0].x, inches * dpi / 2, 1) << inches << " inches at " << dpi << " dpi";
}

}  // namespace

namespace {

// The Bracket page: the star-atom box and the hook width typed there are
// the drawing settings after OK; a width beyond its limits keeps the page.
TEST_F(SettingsDialog, TheBracketPageSetsStarAtomsAndHookWidth) {
  constexpr int32_t kWidthField = 1731, kStarBox = 1732;
  int32_t stars = Record().bracket.autoStar;
  bool left = true;
  int dark = -1;
  Run([&](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageBracket));
    // The preview frame shows the bracketed chain a person sees there.
    InvalidateRect(dialog_, nullptr, TRUE);
    UpdateWindow(dialog_);
    RECT outer{}, frame{};
    GetWindowRect(dialog_, &outer);
    GetWindowRect(GetDlgItem(dialog_, 1734), &frame);
    OffsetRect(&frame, -outer.left, -outer.top);
    InflateRect(&frame, -2, -2);
    WindowPixels seen = ReadWindowPixels(dialog_);
    dark = 0;
    for (int y = frame.top; y < frame.bottom; ++y)
      for (int x = frame.left; x < frame.right; ++x) {
        COLORREF c = seen.At(x, y);
        if (c != CLR_INVALID && GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) ++dark;
      }
    EXPECT_EQ(Checked(kStarBox), stars != 0);
    Click(kStarBox);
    EXPECT_EQ(Checked(kStarBox), stars == 0);
    Type(kWidthField, "100000");
    VokaAgentWhenWindow(nullptr, nullptr, [](HWND box) { SendMessageA(box, WM_COMMAND, IDOK, 0); });
    left = GoTo(kSettingsPageGeneral);
    VokaAgentReset();
    Type(kWidthField, "25");
    Press(IDOK);
  });
  EXPECT_GT(dark, 20) << "the preview is drawn in its frame";
  EXPECT_FALSE(left) << "an out-of-range width keeps the page";
  EXPECT_EQ(Record().bracket.autoStar, stars ? 0 : 1);
  EXPECT_DOUBLE_EQ(Record().bracket.width, 25.0);
}

// On the Settings page a new height unit keeps the number shown and takes
// it in the new unit: 0.5 typed in cm, then inches chosen, is half an inch.
TEST_F(SettingsDialog, TheBracketHeightUnitKeepsTheNumberShown) {
  constexpr int32_t kHeightField = 1730, kUnitsPopup = 20480;
  std::string shown, least;
  Run([&](QELWindowRecord*) {
    ASSERT_TRUE(GoTo(kSettingsPageBracket));
    Choose(kUnitsPopup, 2);  // "cm"
    // The down arrow stops at the least height, 0.02 cm.
    Type(kHeightField, "0.02");
    SendMessageA(GetDlgItem(dialog_, kHeightField), WM_KEYDOWN, VK_DOWN, 0);
    least = Text(kHeightField);
    Type(kHeightField, "0.5");
    Choose(kUnitsPopup, 1);  // "in"
    shown = Text(kHeightField);
    Press(IDOK);
  });
  EXPECT_EQ(least, "0.02");
  EXPECT_EQ(std::atof(shown.c_str()), 0.5);
  EXPECT_EQ(Record().bracket.height.unit, 2);
  EXPECT_NEAR(Record().bracket.height.value, 360.0, 0.5);  // 720 units an inch
}

}  // namespace

