// The chemistry check before a structure leaves the drawing program: the
// transfer button of a window linked to a database box, and File > Export
// > Molfile, each with the use the link or the structure implies.
#include "core/controls/palettes.h"
#include "core/memory/small_alloc.h"
#include "core/menus/popup_control.h"
#include "core/framework/window_ops.h"
#include "core/shell/start_files.h"
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/ole_return_button.h"
#include "draw/tests/draw_program.h"
#include "draw/tests/export_check_fixtures.h"
#include "draw/tests/transfer_peer.h"
#include "draw/transfer_link.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/tools/palette.h"
#include "sketch/view/window_stack.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr int32_t kSelectAll = 776;

// Propane whose middle atom is the list [N, O].
const char* const kAtomList =
    "listed\n  -VOKA-  0101261200\n\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n"
    "    1.2990    0.7500    0.0000 L   0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0\n"
    "  1  2  1  0\n  2  3  1  0\n"
    "M  ALS   2  2 F N   O   \n"
    "M  END\n";

bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void CloseInspector() {
  if (InspectorState* st = GetInspectorState(); st != nullptr && IsChemInspectorOpen(st)) CloseChemInspector(st);
}

// Propene.
const char* const kPropene =
    "propene\n  -VOKA-  0101261200\n\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n"
    "    1.2990    0.7500    0.0000 C   0  0\n"
    "    2.5981    0.0000    0.0000 C   0  0\n"
    "  1  2  2  0\n  2  3  1  0\n"
    "M  END\n";

class TransferCheckProgram : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    ASSERT_EQ(Start(), 1);
    VokaSetIdleWait(10000);
    VokaClockUseReal();
    WriteBox("box1", kAtomList, false);
    WriteBox("box2", kPropene, true);
    peer_ = std::make_unique<TransferPeer>(home_.path());
    ASSERT_TRUE(peer_->Start());
  }
  void TearDown() override {
    CloseInspector();
    VokaAgentReset();
    VokaTestAgentEnable(false);
    peer_.reset();
    VokaSetIdleWait(0);
    DrawProgramTest::TearDown();
  }
  // The box as the database program serves it: packed, and as text. With
  // sided, its double bonds keep their second line on one side, which
  // only the drawing shows (a connection table has no room for it).
  void WriteBox(const std::string& item, const char* molfile, bool sided) {
    std::ofstream(home_.path() + "/" + item + ".mol", std::ios::binary) << molfile;
    Sketch* s = ReadConnectionTableText(molfile);
    ASSERT_NE(s, nullptr);
    if (sided) SideDoubleBonds(s);
    int32_t length = 0;
    uint8_t* packed = PackSketchToBuffer(s, &length);
    std::ofstream(home_.path() + "/" + item + ".sk", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed), length);
    qelfree(packed);
    DisposeSketch(s);
  }
  static void SideDoubleBonds(Sketch* s) {
    for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
      if (s->items[i].type == kObjBond && SkBondType(SkRec<SkBond>(s, i)) == 2)
        SkRec<SkBond>(s, i)->displayWord |= 1u << kBondShiftDblSide;
      SideDoubleBonds(GetObjChildSketch(s, i));
    }
  }
  // The box opened in its window as the database program links it (local
  // or host database), its drawing marked changed.
  QELWindowRecord* LinkBox(const char* mode, int32_t n, const char* item = "box1", int remote = 0) {
    std::string command = std::string("ColdLinkToBase T,") + item + ",Form1,Label," + mode + "," +
                          std::to_string(n) + ",0," + std::to_string(remote) + ",9,0";
    EXPECT_EQ(DrawDDEExecuteCallback("System", command.c_str()), 1);
    QELWindowRecord* w = FindLinkedSketchWindow("T", item);
    if (w != nullptr)
      WithSketchWindow(w, [](SketchWindowData* d) { d->sketch->flags |= kSketchModified; });
    peer_->Clear();
    return w;
  }
  // Presses the window's transfer button, as a click on it does.
  static void PressTransfer(QELWindowRecord* w) {
    PushSketchWindow(w);
    HWND button = GetPaletteButtonWindow(0);
    PopSketchWindow();
    ASSERT_NE(button, 0u);
    SendMessageA(w->window, QELM_PALETTECHOICE, MAKEWPARAM(kTransferButtonTool, 0), static_cast<LPARAM>(button));
  }
  std::unique_ptr<TransferPeer> peer_;
};

// An atom list in a molecule box of a local form in Update mode is an
// error for registration: the transfer stops, nothing goes back, and the
// inspector shows the finding over the entire sketch.
TEST_F(TransferCheckProgram, AnAtomListStopsTheTransferAndOpensTheInspector) {
  QELWindowRecord* w = LinkBox("Update", 3);
  ASSERT_NE(w, nullptr);
  Lines asked;
  std::string caption;
  VokaTestAgentEnable(true);
  VokaClockUseReal();
  VokaAgentWhenWindow(nullptr, "Error", [&](HWND dialog) {
    asked = DialogChildTexts(dialog);
    char text[64] = {};
    GetWindowTextA(dialog, text, sizeof text);
    caption = text;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  PressTransfer(w);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(caption, "Error");
  EXPECT_TRUE(Has(asked, "There are problems transferring this sketch to VOKA/Base.")) << ::testing::PrintToString(asked);
  EXPECT_TRUE(Has(asked, "Click OK for more details."));
  EXPECT_TRUE(peer_->Log().empty()) << ::testing::PrintToString(peer_->Log());
  WithSketchWindow(w, [](SketchWindowData* d) {
    EXPECT_NE(d->sketch->flags & kSketchModified, 0u) << "nothing was delivered";
    EXPECT_EQ(d->inspectorUse, 7170);
  });
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  EXPECT_TRUE(IsChemInspectorOpen(st));
  EXPECT_EQ(GetInspectorUse(st), 7170) << "Local mol register";
  EXPECT_EQ(st->checkSelected, 0) << "Check entire sketch";
  const Lines& items = GetInspectorResultItemsForTest();
  EXPECT_TRUE(Has(items, "   Non-query mol or rxn has query features: 1 instance(s)")) << ::testing::PrintToString(items);
}

// The same box in Query mode is a query: it goes back without a question.
// With Browse chosen on the mode menu nothing is checked and no structure
// is sent.
TEST_F(TransferCheckProgram, AQueryGoesBackAndBrowseSendsNoStructure) {
  QELWindowRecord* w = LinkBox("Query", 1);
  ASSERT_NE(w, nullptr);
  PressTransfer(w);
  Lines log = peer_->Log();
  ASSERT_EQ(log.size(), 4u) << ::testing::PrintToString(log);
  EXPECT_EQ(log[0], "exec:ChangeMode T, 1");
  EXPECT_EQ(log[3].rfind("poke:box1:3:", 0), 0u) << log[3];
  EXPECT_EQ(GetInspectorState(), nullptr);

  w = LinkBox("Update", 3);
  HWND menu = 0;
  WithSketchWindow(w, [&](SketchWindowData* d) { menu = d->transferMenu; });
  ASSERT_NE(menu, HWND(0));
  SendMessageA(menu, QELM_POPUPSELECT, 2, 0);  // Browse
  Pump();
  peer_->Clear();
  PressTransfer(w);
  EXPECT_EQ(peer_->Log(), (Lines{"exec:ChangeMode T, 2", "exec:ActivateWindow T, 2"}));
  EXPECT_EQ(GetInspectorState(), nullptr) << "nothing was checked";
}

// A drawing feature that a host database cannot hold asks, with its switch
// on, before an Update; Continue Transfer sends the structure. In Query
// mode the form takes a query, and the feature is not looked at; with the
// switch off nothing asks.
TEST_F(TransferCheckProgram, AHostFormInQueryModeIsNotAskedAboutFormatting) {
  const auto saved = GetDrawProgramSettings()->checks.ctfileWarn;
  GetDrawProgramSettings()->checks.ctfileWarn = 1;
  QELWindowRecord* w = LinkBox("Update", 3, "box2", 1);
  ASSERT_NE(w, nullptr);
  Lines asked;
  VokaTestAgentEnable(true);
  VokaClockUseReal();
  VokaAgentWhenWindow(nullptr, "Warning", [&](HWND dialog) {
    asked = DialogChildTexts(dialog);
    // The transfer that follows waits for the partner in real time.
    VokaTestAgentEnable(false);
    VokaClockUseReal();
    SendMessageA(dialog, WM_COMMAND, 1002, 0);
  });
  PressTransfer(w);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_TRUE(Has(asked, "Show Vave Rerorarad")) << ::testing::PrintToString(asked);
  EXPECT_TRUE(Has(asked, "Continue Transfer"));
  Lines log = peer_->Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("poke:box2:3:", 0), 0u) << ::testing::PrintToString(log);

  w = LinkBox("Query", 1, "box2", 1);
  ASSERT_NE(w, nullptr);
  PressTransfer(w);
  log = peer_->Log();
  ASSERT_FALSE(log.empty()) << "sent without a question";
  EXPECT_EQ(log.back().rfind("poke:box2:3:", 0), 0u) << ::testing::PrintToString(log);
  EXPECT_EQ(GetInspectorState(), nullptr);

  // With the switch off, an Update asks nothing either.
  GetDrawProgramSettings()->checks.ctfileWarn = 0;
  w = LinkBox("Update", 3, "box2", 1);
  ASSERT_NE(w, nullptr);
  PressTransfer(w);
  log = peer_->Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("poke:box2:3:", 0), 0u) << ::testing::PrintToString(log);
  GetDrawProgramSettings()->checks.ctfileWarn = saved;
}

// A window linked to a reaction box of a host database is checked for the
// use its link implies whenever it becomes active, whatever use was chosen
// for it before: "Host rxn query" in Query mode, "Host rxn register" once
// Browse is chosen on its mode menu, which the open inspector hears at once.
TEST_F(TransferCheckProgram, ALinkedReactionBoxIsCheckedForTheUseItsLinkImplies) {
  ASSERT_EQ(DrawDDEExecuteCallback("System", "ColdLinkToBase T,box2,Form1,Label,Query,1,0,1,10,0"), 1);
  QELWindowRecord* linked = FindLinkedSketchWindow("T", "box2");
  ASSERT_NE(linked, nullptr);
  QELMakeWindowActive(linked);
  Pump();
  Command(linked, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(GetInspectorUse(st), 7175);
  HWND menu = 0;
  WithSketchWindow(linked, [&](SketchWindowData* d) { menu = d->transferMenu; });
  ASSERT_NE(menu, HWND(0));
  SendMessageA(menu, QELM_POPUPSELECT, 2, 0);  // Browse
  Pump();
  EXPECT_EQ(GetInspectorUse(st), 7176);
  SendMessageA(st->dialog->window, WM_COMMAND, static_cast<WPARAM>(7169), kPopupChoiceCode);
  EXPECT_EQ(GetInspectorUse(st), 7169) << "the chosen use is checked";
  Command(linked, 513);  // File > New: another window
  ASSERT_NE(Windows().back(), linked);
  QELMakeWindowActive(Windows().back());
  Pump();
  EXPECT_EQ(st->settings->window, static_cast<void*>(Windows().back()));
  QELMakeWindowActive(linked);
  Pump();
  EXPECT_EQ(st->settings->window, static_cast<void*>(linked));
  EXPECT_EQ(GetInspectorUse(st), 7176);
}

// The inspector judges what a connection table would drop only where a
// structure goes out whole: a host form in Update mode shows the sided
// double bond, a Query form holding the same drawing shows no formatting
// finding.
TEST_F(TransferCheckProgram, TheInspectorLeavesFormattingAloneInAQueryForm) {
  const auto saved = GetDrawProgramSettings()->checks.ctfileWarn;
  GetDrawProgramSettings()->checks.ctfileWarn = 1;
  const std::string sided = "   Manually set double bond side will be ignored: 1 instance(s)";
  WriteBox("box3", kPropene, true);
  for (const auto& [mode, n, box, shown] :
       {std::tuple{"Update", 3, "box2", true}, std::tuple{"Query", 1, "box3", false}}) {
    SCOPED_TRACE(mode);
    QELWindowRecord* w = LinkBox(mode, n, box, 1);
    ASSERT_NE(w, nullptr);
    // A query form's box starts empty: the Update form's drawing is pasted.
    if (ItemsOf(w) == 0) Command(w, 773);
    ASSERT_GT(ItemsOf(w), 0);
    Command(w, kMenuChemistry + 16);
    InspectorState* st = GetInspectorState();
    ASSERT_NE(st, nullptr);
    SendMessageA(st->dialog->window, WM_COMMAND, static_cast<WPARAM>(7174), kPopupChoiceCode);  // Host mol register
    ASSERT_EQ(GetInspectorUse(st), 7174);
    const Lines& items = GetInspectorResultItemsForTest();
    EXPECT_EQ(Has(items, sided), shown) << ::testing::PrintToString(items);
    if (!shown) {
      for (const std::string& line : items) EXPECT_EQ(line.find("will be ignored"), std::string::npos) << line;
    }
    CloseInspector();
    Command(w, kSelectAll);
    Command(w, 772);  // Copy
  }
  GetDrawProgramSettings()->checks.ctfileWarn = saved;
}

class ExportCheckProgram : public AgentProgramTest {
 protected:
  void TearDown() override {
    CloseInspector();
    AgentProgramTest::TearDown();
  }
  // File > Export > Molfile with the file dialog answered by the name; what
  // the question before it showed, empty when none came.
  Lines Export(QELWindowRecord* window, const std::string& name, int32_t answer) {
    Lines asked;
    VokaAgentWhenWindow(nullptr, "Warning", [&asked, answer](HWND question) {
      asked = DialogChildTexts(question);
      SendMessageA(question, WM_COMMAND, answer, 0);
    });
    VokaAgentWhenWindow(nullptr, "Error", [&asked](HWND question) {
      asked = DialogChildTexts(question);
      SendMessageA(question, WM_COMMAND, IDOK, 0);
    });
    VokaAgentWhenWindow(nullptr, "Export", [name](HWND dialog) {
      SetDlgItemTextA(dialog, edt1, name.c_str());
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(window, kMenuExport + 1);
    VokaAgentReset();
    return asked;
  }
};

// A structure with query features goes out as a query: the atom list that
// a registration would refuse is written, with its list line.
TEST_F(ExportCheckProgram, AQueryStructureIsCheckedAsAQueryAndWritten) {
  std::ofstream(Doc("listed.mol")) << kAtomList;
  QELWindowRecord* window = OpenFileInWindow(Doc("listed.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr);
  Lines asked = Export(window, Doc("out.mol"), 1002);
  EXPECT_TRUE(asked.empty()) << ::testing::PrintToString(asked);
  std::ifstream in(Doc("out.mol"));
  ASSERT_TRUE(in.good());
  bool listLine = false;
  for (std::string line; std::getline(in, line);) listLine = listLine || line.rfind("M  ALS", 0) == 0;
  EXPECT_TRUE(listLine);
  EXPECT_EQ(GetInspectorState(), nullptr);
}

// With the inspector open, the warning is the short one with Cancel as its
// default and no Show button; Cancel writes nothing and shows the findings
// for the molfile use in the open inspector.
TEST_F(ExportCheckProgram, WithTheInspectorOpenTheWarningIsShortAndCancelShowsTheFindings) {
  std::ofstream(Doc("data.mol")) << kOverlappedAtomsMolfile;
  QELWindowRecord* window = OpenFileInWindow(Doc("data.mol").c_str(), kFileTypeMolfile);
  ASSERT_NE(window, nullptr);
  Command(window, kMenuChemistry + 16);
  InspectorState* st = GetInspectorState();
  ASSERT_NE(st, nullptr);
  ASSERT_TRUE(IsChemInspectorOpen(st));
  // The inspector selected the objects of its first finding; the export
  // checks the selection: the whole drawing is chosen again.
  Command(window, kSelectAll);

  Lines asked = Export(window, Doc("cancelled.mol"), IDCANCEL);
  EXPECT_TRUE(Has(asked, "Cancel")) << ::testing::PrintToString(asked);
  EXPECT_TRUE(Has(asked, "Continue Saving"));
  EXPECT_FALSE(Has(asked, "Show Vave Rerorarad"));
  EXPECT_FALSE(std::ifstream(Doc("cancelled.mol")).good());
  ASSERT_EQ(GetInspectorState(), st) << "the open inspector keeps its place";
  EXPECT_EQ(GetInspectorUse(st), 7178) << "Molfile register";
  EXPECT_EQ(st->checkSelected, 1) << "Check selected objects";
  EXPECT_FALSE(GetInspectorResultItemsForTest().empty());

  Command(window, kSelectAll);
  asked = Export(window, Doc("continued.mol"), 1002);
  EXPECT_TRUE(Has(asked, "Continue Saving")) << ::testing::PrintToString(asked);
  EXPECT_TRUE(std::ifstream(Doc("continued.mol")).good());
}

}  // namespace
