// The services the sketch library asks of the program above it: after the
// program started, each is the program's own and none answers as the
// library does when no program installed it.
#include "draw/draw_settings.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/seams/sequence_settings_seam.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/seams/shell_window_seam.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/tools/settings_attributes.h"
#include "sketch/tools/settings_services.h"
#include "sketch/view/grid.h"
#include "sketch/view/window_stack.h"
#include "core/memory/small_alloc.h"
#include "core/shell/shell_services.h"
#include "pl/automation/automation_server.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_files.h"
#include "pl/host/pl_shell_services.h"
#include "pl/host/window_context.h"
#include "sketch/model/obj_ops.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/seams/pl_line_buffer_seam.h"
#include "sketch/seams/pl_seam.h"

#include <cmath>
#include <fstream>
#include <string>

namespace {

class InstalledServices : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    VokaTestAgentEnable(true);
    ASSERT_EQ(Start(), 1);
    SetDefaultDrawSettings(GetDrawProgramSettings());
  }
  void TearDown() override {
    VokaAgentReset();
    VokaTestAgentEnable(false);
    DrawProgramTest::TearDown();
  }
  // Runs f with the first window current and its sketch.
  template <typename F>
  void OnFirstWindow(F f) {
    WithSketchWindow(Windows()[0], [&](SketchWindowData* d) { f(d->sketch); });
  }
};

TEST_F(InstalledServices, EveryServiceIsTheProgramsOwn) {
  ASSERT_EQ(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), Windows()[0]);
  DrawSettings* record = GetDrawProgramSettings();

  // The drawing settings come from the program's record (built in: 6),
  // the inspector's switches and the fusing options among them.
  record->chem.numberSize = 13;
  EXPECT_EQ(GetDrawSettings()->numberSize, 13);
  record->checks.valences = 0;
  record->general.fusePrompt = 0;
  EXPECT_EQ(GetDrawSettings()->inspectorSwitches & (1u << 10), 0u);
  EXPECT_EQ(GetDrawSettings()->fusePrompt, 0);
  record->checks.valences = 1;
  record->checks.verifyRxn = 0;
  EXPECT_EQ(GetDrawSettings()->inspectorSwitches & ((1u << 10) | (1u << 12)), 1u << 10);
  // What the sketch code changes goes into the record.
  record->general.ctfileToClip = 0;
  SetCTfileToClip(1);
  EXPECT_EQ(record->general.ctfileToClip, 1);

  // The sequence format is read from and stored into the record.
  record->sequence.lineLength = 37;
  EXPECT_EQ(GetDrawSequenceFormat()->wrap, 37);
  SequenceFormat format = *GetDrawSequenceFormat();
  format.wrap = 41;
  StoreDrawSequenceFormat(format);
  EXPECT_EQ(record->sequence.lineLength, 41);

  // Settings written to a file read back through Options > Read Journal or
  // Custom Settings.
  std::string cfg = Doc("installed.cfg");
  record->chem.numberSize = 15;
  ASSERT_EQ(WriteSettingsFile(cfg.c_str()), 1);
  {
    std::ifstream f(cfg);
    std::string first, second;
    std::getline(f, first);
    std::getline(f, second);
    EXPECT_EQ(first, "");
    EXPECT_EQ(second.rfind("$$Version: 5", 0), 0u) << second;
  }
  record->chem.numberSize = 8;
  VokaAgentWhenWindow(nullptr, nullptr, [cfg](HWND dialog) {
    SetDlgItemTextA(dialog, edt1, cfg.c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  PushSketchWindow(Windows()[0]);
  ReadCustomSettingsCommand();
  PopSketchWindow();
  EXPECT_EQ(record->chem.numberSize, 15);
  VokaAgentReset();

  // The Settings dialog opens.
  bool dialogSeen = false;
  VokaAgentAddStep([&dialogSeen] {
    for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
      if (w.text.rfind("Settings - ", 0) == 0) {
        dialogSeen = true;
        SendMessageA(w.hwnd, WM_COMMAND, IDCANCEL, 0);
      }
    }
  });
  PushSketchWindow(Windows()[0]);
  RunSettingsDialog();
  PopSketchWindow();
  EXPECT_TRUE(dialogSeen);
  VokaAgentReset();

  // The settings apply to the window's sketch: the standard bond length
  // becomes the program's.
  record->chem.stdBondLength.value = 300;
  OnFirstWindow([](Sketch* s) { ApplyCurrentSettingsToSketch(s); });
  EXPECT_NEAR(GetStdBondLength(), 300, 1e-3);

  // After a scaled molecule the settings follow on Yes.
  double before = record->chem.stdBondLength.value;
  VokaAgentWhenWindow(nullptr, " Change Settings to Match the Sketch?",
                      [](HWND q) { SendMessageA(q, WM_COMMAND, IDYES, 0); });
  OnFirstWindow([](Sketch* s) {
    for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
    OfferSettingsScale(s, 2);
  });
  EXPECT_GT(record->chem.stdBondLength.value, 1.5 * before);
  VokaAgentReset();

  // The settings block is written and read back by the program.
  ASSERT_NE(GetSketchFileSettingsServicesForTest().writeBlock, nullptr);
  ASSERT_NE(GetSketchFileSettingsServicesForTest().readBlock, nullptr);
  record->chem.numberSize = 11;
  ASSERT_EQ(LockSkPackTables(0), 1);
  PackBufferInit();
  EXPECT_EQ(WriteSettingsBlock(), 1);
  int32_t n = 0;
  uint8_t* block = PackGetBuffer(&n);
  ASSERT_NE(block, nullptr);
  record->chem.numberSize = 5;
  PushSketchWindow(Windows()[0]);
  UnpackBufferInit(block, n);
  EXPECT_EQ(ReadSettingsBlock(), 1);
  UnpackBufferEnd();
  PopSketchWindow();
  UnlockSkPackTables();
  qelfree(block);
  EXPECT_EQ(record->chem.numberSize, 11);

  // A new window opens for the residue code, and a sketch handed to it
  // becomes its own.
  size_t windows = Windows().size();
  QELWindowRecord* opened = OpenEmptySketchWindow("Residue");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(Windows().size(), windows + 1);
  Sketch* handed = NewSketch(4);
  AddRectObj(handed, SkRect{0, 0, 100, 100});
  PushSketchWindow(opened);
  AttachSketchToWindow(handed, nullptr);
  PopSketchWindow();
  EXPECT_EQ(ItemsOf(opened), 1);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The tables the program hands the framework and the PL host, and the PL
// services below the sketch code: each entry the program fills is its own
// and answers as the program does, not as the empty table does.
TEST_F(InstalledServices, TheShellAndPLTablesAreTheProgramsOwn) {
  ASSERT_EQ(OpenFileInWindow(Fixture("benzene.mol").c_str(), 33), Windows()[0]);

  // The framework's table: the automation server's entries; start files,
  // the test agent's classes and OLE 1 documents stay the core's own.
  QELShellServices automationTable{};
  automation::FillAutomationShellServices(&automationTable);
  const QELShellServices* shell = QELGetShellServices();
  EXPECT_EQ(shell->automation_object_count, automationTable.automation_object_count);
  EXPECT_EQ(shell->close_automation, automationTable.close_automation);
  EXPECT_EQ(shell->init_automation, automationTable.init_automation);
  EXPECT_EQ(shell->invoke_client_callback, automationTable.invoke_client_callback);
  EXPECT_EQ(shell->is_automation_active, automationTable.is_automation_active);
  EXPECT_EQ(shell->register_automation_server, automationTable.register_automation_server);
  // Dormant: no objects, no activity.
  EXPECT_EQ(GetAutomationObjectCount(), 0);
  EXPECT_EQ(IsAutomationActive(), 0);

  // The PL host's table: every entry is filled and answers.
  const pl::PLShellServices* table = pl::PLGetShellServices();
  EXPECT_NE(table->render_pending_clipboard, nullptr);
  EXPECT_NE(table->update_edit_menu, nullptr);
  EXPECT_NE(table->update_file_menu, nullptr);
  QELWindowRecord* opened = pl::PLOpenSketchWindow(nullptr, "From PL");
  ASSERT_NE(opened, nullptr);
  std::string saved = Doc("second.skc");
  OnFirstWindow([&saved](Sketch* s) { ASSERT_EQ(SaveSketchFile(s, saved.c_str()), 1); });
  QELWindowRecord* file = pl::PLOpenSketchFile(saved.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_GT(ItemsOf(file), 0);
  std::string cfg = Doc("pl.cfg");
  ASSERT_EQ(WriteSettingsFile(cfg.c_str()), 1);
  EXPECT_NE(pl::PLReadDrawSettingsFile(cfg.c_str(), 0), 0);
  // A copy through the clipboard lands in the empty window.
  WithSketchWindow(Windows()[0], [](SketchWindowData* d) {
    for (int32_t i = 0; i < d->sketch->itemCount; ++i) d->sketch->items[i].flags |= kItemSelected;
    pl::PLPutSketchOnClipboard(d->sketch, 4);
  });
  pl::PLRenderPendingClipboard();
  WithSketchWindow(opened, [](SketchWindowData* d) { pl::PLPasteClipboardIntoSketch(d->sketch, 0); });
  EXPECT_GT(ItemsOf(opened), 0);
  PushSketchWindow(opened);
  pl::PLUpdateEditMenu();
  pl::PLUpdateFileMenu();
  EXPECT_NE(pl::PLQueryCloseDocument(0), 0);
  PopSketchWindow();

  // The PL line buffer: molfile lines go into a PL string buffer and come
  // back from it.
  ASSERT_NE(GetPLLineBufferOps(), nullptr);
  int32_t id = 0;
  ASSERT_NE(pl::PLAllocatePLBuffer(64, &id), nullptr);
  int32_t f = 0;
  pl::OpenPLVirtualFile(true, id, 0, "w", &f);
  SetPLBufferLineMode(f, 1);
  EXPECT_EQ(WriteTextLine(nullptr, "benzene"), 1);
  SetPLBufferLineMode(f, 0);
  pl::ClosePLFileId(&f);
  pl::OpenPLVirtualFile(true, id, 0, "r", &f);
  SetPLBufferLineMode(f, 1);
  char line[32] = {};
  EXPECT_EQ(ReadTextLine(nullptr, line, sizeof line), 1);
  EXPECT_STREQ(line, "benzene");
  SetPLBufferLineMode(f, 0);
  pl::ClosePLFileId(&f);
  pl::FreePLBuffer(id, true);

  // The PL drawing target: the reaction checks measure in the active
  // document window.
  ASSERT_NE(GetPLDrawTargetOpsForTest(), nullptr);
  int depth = pl::PLWindowContextDepthForTest();
  PushPLDrawTarget();
  EXPECT_EQ(pl::PLWindowContextDepthForTest(), depth + 1);
  PopPLDrawTarget();
  EXPECT_EQ(pl::PLWindowContextDepthForTest(), depth);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
