// Tool tips of the palette: tool names, the Custom template buttons named
// by their template files, Update and Return named for the partner.
#include "core/controls/button_lists.h"
#include "core/files/directories.h"
#include "core/memory/global_handle.h"
#include "core/framework/window_ops.h"
#include "draw/draw_settings.h"
#include "draw/sketch_windows.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/pl_types.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_bindings.h"
#include "platform/test_agent.h"
#include "platform/controls.h"
#include "sketch/tools/palette.h"
#include "core/shell/start_files.h"
#include "draw/file_commands.h"
#include "draw/sketch_tool_tips.h"
#include "draw/tests/draw_program.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <string>

namespace {

// Each test starts the program anew and reads its tips by one of two paths: Tip asks the sketch
// code directly for a tool number, while TipAt goes through the window's own notification handler.
class ToolTips : public DrawProgramTest {
 protected:
  void SetUp() override {
    DrawProgramTest::SetUp();
    // A fatal failure here makes the test framework skip the test body, so the tests may use
    // Windows()[0] without checking it.
    ASSERT_EQ(Start(), 1);
  }
  // The bindings of the buttons a test added go with the program.
  void TearDown() override {
    pl::PLClearBindingsForTest();
    DrawProgramTest::TearDown();
  }
  // The tip depends on the window as well as the tool, so the first window is pushed for the
  // lookup and popped again, which keeps the window stack balanced for the caller.
  std::string Tip(int32_t tool) {
    char text[51] = {};
    PushSketchWindow(Windows()[0]);
    GetToolTipTextOfTool(tool, text, sizeof text);
    PopSketchWindow();
    return text;
  }
};

TEST_F(ToolTips, ToolsAreNamedAndCustomTemplatesByTheirFile) {
  EXPECT_EQ(Tip(1002), "Eraser");
  EXPECT_EQ(Tip(1067), "Custom 1") << "no template file";
  EXPECT_EQ(Tip(1023), "Update and Return to Client");
  // A template file whose molfile name is "benzene" names Custom 2, once
  // the names read before are forgotten; the user's molfile name stays.
  QELWindowRecord* window = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window, nullptr);
  char dir[262] = {};
  QELGetDirStr(dir, kQELDirTemplate);
  std::filesystem::create_directories(dir);
  // The name is appended without a separator, so the directory string has to end in one for the
  // file to land inside the template directory.
  std::string path = std::string(dir) + "tpl42.skc";
  PushSketchWindow(window);
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(SaveFileOfType(path.data(), d->sketch, kFileTypeSketch), 1);
  UnlockSketchWindowData();
  PopSketchWindow();
  // Set after the save and different from "benzene", so that a tip lookup which left the
  // template's name behind in the shared molfile name would show in the check below.
  SetMolfileName("mine");
  EXPECT_EQ(Tip(1068), "benzene");
  EXPECT_STREQ(GetMolfileName(), "mine");
  EXPECT_EQ(Tip(1067), "Custom 1");
}

TEST_F(ToolTips, UpdateAndReturnNamesThePartner) {
  PushSketchWindow(Windows()[0]);
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  ASSERT_NE(d, nullptr);
  // The partner is written into the same window that Tip pushes. Without one, the test above
  // expects the same tool to end in "Client".
  std::snprintf(d->partnerService, sizeof d->partnerService, "%s", "VOKABase");
  UnlockSketchWindowData();
  PopSketchWindow();
  EXPECT_EQ(Tip(1023), "Update and Return to VOKABase");
}

// What the window's tool-tip control is told when it asks for a tip with
// the mouse at the point of the window.
std::string TipAt(QELWindowRecord* window, POINT at) {
  POINT screen = at;
  ClientToScreen(window->window, &screen);
  // The notification carries no mouse position, so the real cursor is moved first, in screen
  // coordinates, for the handler to find the button under it.
  SetCursorPos(screen.x, screen.y);
  NMTTDISPINFOA info{};
  info.hdr.code = TTN_GETDISPINFO;
  SendMessageA(window->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  // The structure starts zeroed, so a handler that supplies nothing leaves a null pointer, which
  // comes back as the empty string. Both "no tip" checks rely on that.
  return info.lpszText != nullptr ? info.lpszText : "";
}

// A text button a PL program adds to the window and gives a tip, through
// the intrinsics as the program calls them.
void AddProgramButton(int32_t id, const char* tip) {
  // The row depends on whether the id is odd or even: 77 gives y = 340 and 78 gives y = 300, so
  // two 20-high buttons with neighbouring ids don't overlap.
  int32_t selector = 0, kind = 102, state = 0, group = 0, flags = 0, x = 700, y = 300 + (id % 2) * 40;
  uint8_t ok = 0;
  XILArgs init{};
  void* initArgs[] = {&selector, &id, &kind, &state, &group, &flags, &x, &y};
  // The argument slots hold addresses, not values, so the variables must stay alive until the call
  // returns.
  for (int i = 0; i < 8; ++i) init.args[i] = initArgs[i];
  init.result = &ok;
  XILCallbackFunction(&init, 4071);
  ASSERT_EQ(ok, 1);
  char text[] = "Go", routine[] = "GO";
  int32_t width = 40, height = 20;
  XILArgs add{};
  add.args[0] = text;
  add.args[1] = &width;
  add.args[2] = &height;
  add.args[3] = routine;
  add.result = &ok;
  XILCallbackFunction(&add, 4066);
  ASSERT_EQ(ok, 1);
  XILArgs set{};
  set.args[0] = &selector;
  set.args[1] = &id;
  set.args[2] = const_cast<char*>(tip);
  set.result = &ok;
  XILCallbackFunction(&set, 4104);
  ASSERT_EQ(ok, 1);
}

TEST_F(ToolTips, AProgramsButtonShowsTheTipTheProgramGaveIt) {
  QELWindowRecord* window = Windows()[0];
  QELMakeWindowActive(window);
  Pump();
  PushSketchWindow(window);
  AddProgramButton(77, "Run the check");
  AddProgramButton(78, " ");
  uint32_t list = QELGetWindowsButtonList(window);
  RECT r{}, blank{};
  QELGetButtonRect(list, QELFindButtonNumberFromId(list, 77), &r);
  QELGetButtonRect(list, QELFindButtonNumberFromId(list, 78), &blank);
  PopSketchWindow();
  // An empty rectangle would put the mouse on no button and make the tip checks below meaningless.
  ASSERT_GT(r.right, r.left);
  EXPECT_EQ(TipAt(window, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), "Run the check");
  EXPECT_EQ(TipAt(window, POINT{(blank.left + blank.right) / 2, (blank.top + blank.bottom) / 2}), "")
      << "a lone blank is no tip";
  // With toolbar help off no tip shows.
  GetDrawProgramSettings()->general.toolbarHelp = 0;
  // The same point as in the first check, so the setting alone accounts for the missing tip.
  EXPECT_EQ(TipAt(window, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), "");
  GetDrawProgramSettings()->general.toolbarHelp = 1;
}

// GO stores 9 in the shared LOG and READLOG copies LOG into its result, so reading 9 back shows
// that the click reached the routine named when the button was added.
TEST_F(ToolTips, AClickOnAProgramsButtonRunsItsRoutine) {
  const char* text =
      "stack 256\nshared LOG int 4\nproc MAIN 0 0\n  ret 0\n"
      "proc GO 1 1\n  pushi 9\n  useshared 0\n  storei 0 0\n  ret 0\n"
      "proc READLOG 2 1 result int 4\n  useshared 0\n  loadi 0 0\n  storei 0 -19\n  ret 0\n";
  std::string path = Doc("button.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(text, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  QELWindowRecord* window = Windows()[0];
  QELMakeWindowActive(window);
  Pump();
  PushSketchWindow(window);
  AddProgramButton(77, "Go");
  uint32_t list = QELGetWindowsButtonList(window);
  RECT r{};
  QELGetButtonRect(list, QELFindButtonNumberFromId(list, 77), &r);
  // The rectangle is copied out while the window is pushed; the click itself goes to the window
  // handle and needs no pushed window.
  PopSketchWindow();
  VokaTestAgentEnable(true);
  int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  SendMessageA(window->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(window->window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  Pump();
  VokaTestAgentEnable(false);
  int32_t log = 0;
  // The procedure is assembled as READLOG and called as "ReadLog", so the call also relies on the
  // name being found regardless of case.
  ASSERT_EQ(pl::CallPLIntFunctionByName("ReadLog", &log), 0);
  EXPECT_EQ(log, 9);
}

TEST_F(ToolTips, ANewWindowTakesTheViewChoicesAndPaletteOfTheCurrentOne) {
  QELWindowRecord* first = Windows()[0];
  int32_t customized = -1;
  PushSketchWindow(first);
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  ASSERT_NE(d, nullptr);
  d->rotate3D = 1;
  d->inspectorUse = 2;
  auto* table = static_cast<PaletteTable*>(QELGlobalLock(d->paletteButtons));
  ASSERT_NE(table, nullptr);
  // The palette table lives behind its own handle inside the window data, so it is locked after
  // the data and unlocked before it.
  customized = table->buttons[20].buttonTool = 1002;  // the Eraser on button 20
  QELGlobalUnlock(d->paletteButtons);
  UnlockSketchWindowData();
  // The first window is still pushed here and is therefore the current one whose choices the new
  // window takes; popping it earlier would remove the source under test.
  QELWindowRecord* second = OpenSketchWindow(nullptr, nullptr);
  PopSketchWindow();
  ASSERT_NE(second, nullptr);
  PushSketchWindow(second);
  d = LockSketchWindowDataNoSketch();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->rotate3D, 1);
  EXPECT_EQ(d->inspectorUse, 2);
  UnlockSketchWindowData();
  // Takes no window argument and reads the palette of the pushed one, so it must run before the
  // second window is popped.
  EXPECT_EQ(GetPaletteButtonTool(20), customized);
  PopSketchWindow();
}

}  // namespace
