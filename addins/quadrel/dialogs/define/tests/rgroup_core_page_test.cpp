// The Rgroup Core page over the PL's chemistry host (sketches, the core
// query) and a scripted database: paste and undo, cancel, and the import
// of sketch files and molfiles.
#include "addins/quadrel/dialogs/define/define_table_dialog.h"

#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/tests/fake_host.h"

#include "core/fontdialog/font_chooser.h"
#include "core/fontdialog/font_dialog.h"
#include "core/fonts/font_list.h"
#include "platform/choose_font.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using quadrel::CDefineTableDlg;
using quadrel_test::FakeField;
using quadrel_test::FakeHost;

constexpr int kCoreTab = 3;

int32_t g_clipboard = 0;             // the molecule "on the clipboard"
bool g_pictures = false;             // whether previews are drawn
std::vector<std::string> g_sketchFiles;  // names read as sketch files
std::vector<std::string> g_bufferFiles;  // names copied into a buffer
int g_copies = 0;                        // sketches put on the clipboard

// Sketches from the chemistry host, the database from the scripted one;
// the clipboard, sketch files and molfile buffers are recorded.
void Host(XILArgs* r, int32_t n) {
  switch (n) {
    case 2044:
      if (g_clipboard != 0) {
        int32_t sketch = *static_cast<int32_t*>(r->args[0]);
        int32_t result = 0;
        XILArgs paste{};
        paste.args[0] = &g_clipboard;
        paste.args[1] = &sketch;
        paste.result = &result;
        XILCallbackFunction(&paste, 5009);
      }
      return;
    case 2002: g_sketchFiles.emplace_back(static_cast<const char*>(r->args[0])); return;
    case 64: g_bufferFiles.emplace_back(static_cast<const char*>(r->args[0])); return;
    case 2045: ++g_copies; return;
    case 49: *static_cast<int32_t*>(r->result) = 77; return;
    case 8067: return;
    case 2067:
      if (!g_pictures) return;
      break;
    default: break;
  }
  // Sketches, their objects, molecules, units and PL buffers from the chemistry
  // host.
  if ((n >= 2000 && n < 3100) || (n >= 5000 && n < 6000) || n == -2 || n == 4000 || n == 4001)
    return XILCallbackFunction(r, n);
  FakeHost::Callback(r, n);
}

class CorePage : public quadrel_test::QuadrelHostTest {
 protected:
  void SetUp() override {
    QuadrelHostTest::SetUp();
    quadrel::SetPendingHostCallback(Host);
    quadrel_test::TwoDatabases(host);
    auto& f = host.databases[1].fields;
    f[0] = FakeField{"Record", 8, 0, -1, -1, 1};
    f[1] = FakeField{"ID", 3, 6, 0, 2, -1};
    f[2] = FakeField{"MOL", 9, 0, 0, -1, -1};
    app.SetModule(LoadLibrary("quadrel"));
    app.hostCallback = Host;
    app.homeDb = app.currentDb = 1;
    tree = std::make_unique<quadrel::CFieldTree>(app);
    ASSERT_EQ(tree->BuildFieldTree(), 1);
    definition = std::make_unique<quadrel::CTableDefinition>(app);
    g_clipboard = 0;
    g_pictures = false;
    g_sketchFiles.clear();
    g_bufferFiles.clear();
    g_copies = 0;
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    for (const std::string& f : VokaAgentFailureLog()) ADD_FAILURE() << f;
    VokaAgentReset();
    VokaTestAgentEnable(false);
    app.hostCallback = nullptr;
    quadrel::DiscardRgroupState(app, true);
    QuadrelHostTest::TearDown();
  }
  INT_PTR Run(std::vector<std::function<void(CDefineTableDlg&)>> steps) {
    CDefineTableDlg d(app, *tree, *definition, 0);
    VokaAgentWhenWindow("#32770", "Define Structure-Activity Table", [&d, steps](HWND dlg) {
      VokaAgentAddStep([&d] { d.SelectPage(kCoreTab); });
      for (const auto& s : steps) VokaAgentAddStep([s, &d] { s(d); });
      VokaAgentAddStep([dlg] { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
    });
    return d.DoModal();
  }
  static void Click(CDefineTableDlg& d, int id) {
    SendMessageA(d.CurrentPage(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 static_cast<LPARAM>(GetDlgItem(d.CurrentPage(), id)));
  }
  // A molecule of n carbons in a chain.
  int32_t Chain(int n) {
    int32_t mol = NewMol();
    int32_t last = 0;
    for (int i = 0; i < n; ++i) {
      int32_t atom = AddAtom(mol, 6, i, 0);
      if (last != 0) AddBond(last, atom);
      last = atom;
    }
    return mol;
  }
  // Atoms of the core query (0 without one).
  int CoreAtoms() {
    int32_t core = quadrel::CopyOfCoreQuery(app);
    if (core == 0) return 0;
    int n = 0;
    for (int32_t o = 1; o <= quadrel::GetTotalSkObjs(core); ++o)
      n += quadrel::GetTotalAtoms(quadrel::GetMolIdOfSkObj(quadrel::GetSkObjId(core, o)));
    quadrel::DeleteSketch(core);
    return n;
  }
  // Answers the next open box with the name.
  static void AnswerOpen(const std::string& name) {
    VokaAgentWhenWindow("#32770", "Open", [name](HWND box) {
      SetDlgItemTextA(box, edt1, name.c_str());
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
  }

  FakeHost host;
  quadrel::CQuadrelApp app;
  std::unique_ptr<quadrel::CFieldTree> tree;
  std::unique_ptr<quadrel::CTableDefinition> definition;
};

TEST_F(CorePage, PasteThenUndoTwiceAlternatesTheCore) {
  quadrel::SetCoreQueryFromSketch(app, InSketch(Chain(2)));
  g_clipboard = Chain(5);
  std::vector<int> cores;
  bool undoOn = false;
  Run({[&](CDefineTableDlg& d) {
         Click(d, 182);
         cores.push_back(CoreAtoms());
         undoOn = IsWindowEnabled(GetDlgItem(d.CurrentPage(), 183));
         Click(d, 183);
         cores.push_back(CoreAtoms());
         Click(d, 183);
         cores.push_back(CoreAtoms());
       }});
  EXPECT_TRUE(undoOn);
  EXPECT_EQ(cores, (std::vector<int>{5, 2, 5}));
}

TEST_F(CorePage, CancelOnThePageRestoresTheCoreItWasEnteredWith) {
  quadrel::SetCoreQueryFromSketch(app, InSketch(Chain(2)));
  g_clipboard = Chain(4);
  int pasted = 0;
  Run({[&](CDefineTableDlg& d) {
    Click(d, 182);
    pasted = CoreAtoms();
    Click(d, IDCANCEL);
  }});
  EXPECT_EQ(pasted, 4);
  EXPECT_EQ(CoreAtoms(), 2);
}

TEST_F(CorePage, AnEmptyClipboardLeavesTheCore) {
  quadrel::SetCoreQueryFromSketch(app, InSketch(Chain(3)));
  Run({[&](CDefineTableDlg& d) { Click(d, 182); }});
  EXPECT_EQ(CoreAtoms(), 3);
  EXPECT_EQ(app.lastMessageId, 8115);
  EXPECT_EQ(app.lastCategory, 2) << "a clipboard error";
}

TEST_F(CorePage, ImportAddsSkcToABareNameAndFallsBackToTheMolfileReader) {
  std::string dir = ::testing::TempDir();
  Run({[&](CDefineTableDlg& d) {
         AnswerOpen(dir + "core");
         Click(d, 228);
       },
       [&](CDefineTableDlg& d) {
         AnswerOpen(dir + "ring.mol");
         Click(d, 228);
       }});
  ASSERT_EQ(g_sketchFiles.size(), 2u);
  EXPECT_EQ(g_sketchFiles[0], dir + "core.skc");
  EXPECT_EQ(g_sketchFiles[1], dir + "ring.mol");
  // Neither read as a sketch: both go to the molfile reader by name.
  EXPECT_EQ(g_bufferFiles, g_sketchFiles);
}

TEST_F(CorePage, ThePastedCoreIsDrawnInItsFrame) {
  g_pictures = true;
  int32_t mol = NewMol();
  std::vector<int32_t> ring;
  for (int i = 0; i < 6; ++i) ring.push_back(AddAtom(mol, 6, 200 + 100 * std::cos(i * 1.047), 200 + 100 * std::sin(i * 1.047)));
  for (int i = 0; i < 6; ++i) AddBond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1);
  int32_t r = AddAtom(mol, 275, 400, 200);
  quadrel::AddRGroupToLabel(r, 1);
  AddBond(r, ring[0]);
  g_clipboard = mol;
  int ink = -1;
  std::string font;
  Run({[&](CDefineTableDlg& d) { Click(d, 182); },
       [&](CDefineTableDlg& d) {
         InvalidateRect(d.CurrentPage(), nullptr, TRUE);
         UpdateWindow(d.CurrentPage());
         // Dark pixels inside the picture's frame.
         HWND picture = GetDlgItem(d.CurrentPage(), 177);
         RECT r;
         GetClientRect(picture, &r);
         HDC dc = GetDC(picture);
         ink = 0;
         for (int y = 4; y < r.bottom - 4; ++y)
           for (int x = 4; x < r.right - 4; ++x) {
             COLORREF c = GetPixel(dc, x, y);
             ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
           }
         ReleaseDC(picture, dc);
         char text[128] = "";
         GetDlgItemTextA(d.CurrentPage(), 151, text, sizeof text);
         font = text;
         if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
           mkdir(keep, 0755);
           VokaWriteWindowPng(d.Window(), (std::string(keep) + "/define_rgroup_core_pasted.png").c_str());
         }
       }});
  EXPECT_EQ(CoreAtoms(), 7);
  EXPECT_GT(ink, 0);
  // The font the core is drawn in is named beside its button.
  EXPECT_EQ(font, definition->coreFontFace + ", " + std::to_string(definition->coreFontSize / 10) + " point");
}

// Each control of the page set away from the definition's value and read
// back once the page is left; Copy puts the core on the clipboard.
TEST_F(CorePage, EachControlReachesTheDefinition) {
  // The host program's Font dialog answers the Font button.
  QELBuildFontList();
  VokaFontChooser before = VokaSetFontChooser(QELChooseFont);
  struct Case {
    const char* what;
    std::function<void(CDefineTableDlg&)> set;
    std::function<bool()> took;
  } cases[] = {
      {"include the core",
       [](CDefineTableDlg& d) {
         HWND page = d.CurrentPage();
         CheckDlgButton(page, 157, IsDlgButtonChecked(page, 157) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
       },
       [&] { return definition->writeQuery; }},
      {"hydrogen labels",
       [](CDefineTableDlg& d) { SendDlgItemMessageA(d.CurrentPage(), 226, CB_SETCURSEL, 2, 0); },
       [&] { return definition->coreHydrogenLabels == 2; }},
      {"font",
       [](CDefineTableDlg& d) {
         VokaAgentWhenWindow("#32770", "Font", [](HWND font) {
           SetDlgItemTextA(font, kQELFontFace, "Times New Roman");
           SetDlgItemTextA(font, kQELFontSize, "14");
           VokaAgentCommand(font, IDOK);
         });
         Click(d, 150);
         char text[128] = "";
         GetDlgItemTextA(d.CurrentPage(), 151, text, sizeof text);
         EXPECT_STREQ(text, "Times New Roman, 14 point");
       },
       [&] { return definition->coreFontFace == "Times New Roman" && definition->coreFontSize == 140; }},
      {"copy", [](CDefineTableDlg& d) { Click(d, 181); }, [] { return g_copies == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    definition = std::make_unique<quadrel::CTableDefinition>(app);
    definition->writeQuery = false;
    quadrel::SetCoreQueryFromSketch(app, InSketch(Chain(2)));
    g_copies = 0;
    // One step: the Font dialog runs its own loop inside the click.
    Run({[&](CDefineTableDlg& d) {
      c.set(d);
      d.SelectPage(0);
    }});
    EXPECT_TRUE(c.took());
  }
  VokaSetFontChooser(before);
  QELFreeFontLists();
}

// A core the table cannot be built on (two R atoms bonded to each other)
// is refused when the user leaves the page, in a box under the exclamation
// icon, and the definition keeps no core.
TEST_F(CorePage, ACoreThatCannotBeTakenIsReportedUnderTheExclamationIcon) {
  int32_t mol = Chain(3);
  int32_t r1 = AddAtom(mol, 275, 5, 0);
  int32_t r2 = AddAtom(mol, 275, 6, 0);
  quadrel::AddRGroupToLabel(r1, 1);
  quadrel::AddRGroupToLabel(r2, 2);
  AddBond(r1, quadrel::GetAtomId(mol, 1));
  AddBond(r1, r2);
  g_clipboard = mol;
  // The add-in's own message boxes, as the loaded add-in installs them.
  static quadrel::CQuadrelApp* reporter = nullptr;
  static std::vector<std::pair<int16_t, int32_t>> reported;
  reporter = &app;
  reported.clear();
  quadrel::AddInServices services;
  services.reportError = [](int16_t category, int32_t id, bool withHelp, int32_t severity) {
    reported.emplace_back(category, id);
    reporter->ReportError(category, id, withHelp, severity);
  };
  quadrel::SetAddInServices(services);
  std::vector<std::string> said;
  bool exclamation = false;
  Run({[&](CDefineTableDlg& d) {
         VokaAgentWhenWindow("#32770", "VOKA SAR Table", [&](HWND box) {
           for (const VokaWindowInfo& child : VokaAgentListWindows(box))
             if (child.cls == "Static" && !child.text.empty()) said.push_back(child.text);
           HICON icon = static_cast<HICON>(SendDlgItemMessageA(box, 20, STM_GETICON, 0, 0));
           exclamation = icon != 0 && icon == LoadIconA(0, IDI_EXCLAMATION);
           PostMessageA(box, WM_COMMAND, IDOK, 0);
         });
         Click(d, 182);
         d.SelectPage(0);
       }});
  quadrel::SetAddInServices(quadrel::AddInServices{});
  EXPECT_EQ(reported, (std::vector<std::pair<int16_t, int32_t>>{{2, 8107}}));
  EXPECT_EQ(said, std::vector<std::string>{app.LoadText(8107)});
  EXPECT_TRUE(exclamation);
}

// The bond length is read when its edit loses the focus: a text that is
// not wholly a number gets the class library's message and the length stays.
TEST_F(CorePage, ABondLengthThatIsNoNumberIsRefusedAndTheLengthKept) {
  definition->coreBondLength = 0.3;
  std::vector<std::string> said;
  double afterBad = 0, afterGood = 0;
  Run({[&](CDefineTableDlg& d) {
         VokaAgentWhenWindow("#32770", "VOKA SAR Table", [&](HWND box) {
           for (const VokaWindowInfo& child : VokaAgentListWindows(box))
             if (child.cls == "Static" && !child.text.empty()) said.push_back(child.text);
           PostMessageA(box, WM_COMMAND, IDOK, 0);
         });
         HWND edit = GetDlgItem(d.CurrentPage(), 225);
         SetWindowTextA(edit, "0.5 inch");
         SendMessageA(d.CurrentPage(), WM_COMMAND, MAKEWPARAM(225, EN_KILLFOCUS), static_cast<LPARAM>(edit));
         afterBad = definition->coreBondLength;
         SetWindowTextA(edit, " 0.75 ");
         SendMessageA(d.CurrentPage(), WM_COMMAND, MAKEWPARAM(225, EN_KILLFOCUS), static_cast<LPARAM>(edit));
         afterGood = definition->coreBondLength;
       }});
  EXPECT_EQ(said, std::vector<std::string>{"Please enter a number."});
  EXPECT_DOUBLE_EQ(afterBad, 0.3);
  EXPECT_DOUBLE_EQ(afterGood, 0.75);
}

}  // namespace
