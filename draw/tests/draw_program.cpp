#include "draw/tests/draw_program.h"

#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_server.h"
#include "draw/file_commands.h"
#include "draw/menu_commands.h"
#include "draw/program_entry.h"
#include "draw/settings_dialog.h"
#include "draw/settings_file.h"
#include "draw/sketch_windows.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/tool_choice.h"
#include "pl/core/pl_interpreter.h"
#include "platform/common_dialogs.h"
#include "platform/test_agent.h"
#include "sketch/view/window_stack.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <fstream>
#include <sstream>

void DrawProgramTest::SetUp() {
  docs_ = home_.path() + "/docs";
  std::filesystem::create_directories(docs_);
  ResetSketchWindowStateForTest();
  testing::internal::CaptureStderr();
}

void DrawProgramTest::TearDown() {
  testing::internal::GetCapturedStderr();
  if (started_) {
    if (QELGetFrameHandle() != 0) DestroyWindow(QELGetFrameHandle());
    // The program gives up its OLE server at the quit notice, which a
    // destroyed frame never sends; a server left registered would answer
    // the next test's class from a dead window.
    QELOle1Shutdown();
    ExitDrawApp();
    // The interpreter starts once a process, as the program does; closed
    // here it would not run again, and the next test's programs would
    // outlive that test (their triggers answering the next ones).
    pl::ResetPLInterpreterForTest();
    // A settings file named by Save As or Read is the program's for the
    // rest of its run; the next test is a fresh program.
    SetDrawSettingsFileName(nullptr);
    // So is the paste point an empty-canvas click sets: the next test's
    // opened file would be placed there instead of in view.
    SetPastePoint(SkPoint{0, 0});
    // And the pages the Edit Objects and Settings dialogs open on, and the
    // template picked in a template window.
    SetEditObjectsLastPageForTest(-1);
    SetLastSettingsPageForTest(0);
    SetPickedTemplate(nullptr, nullptr);
    SetPickedTemplateUsed(0);
    // The current drawing attributes too: the next program starts from
    // the defaults.
    ObjectAttributes defaults;
    InitObjectAttributes(&defaults);
    MergeCurrentAttributes(&defaults);
    QELShutdown(0, 0);
    VokaWindowsShutdown();
  }
  ResetSketchWindowStateForTest();
}

int DrawProgramTest::Start(const std::string& commandLine) {
  command_ = commandLine;
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (StartDrawFramework(instance, registered ? instance : 0, command_.data(), SW_SHOWNORMAL) != 0) {
    return 0;
  }
  registered = true;
  started_ = true;
  int ok = InitDrawApp(command_.c_str());
  if (ok) QELSendStartMessage();
  Pump();
  // The program's loop takes the splash window down when it starts
  // running; the tests drive the program without that loop.
  QELCloseSplash();
  return ok;
}

void DrawProgramTest::InstallSequenceTemplates() {
  char dir[300] = {};
  QELGetDirStr(dir, kQELDirTemplate);
  std::filesystem::create_directories(dir);
  for (const char* name : {"aas.map", "aas.skc"}) {
    std::string to = std::string(dir) + "/" + name;
    std::string part = to + "." + std::to_string(getpid());
    std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/sketch/residues/templates/" + name, part,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(part, to);
  }
}

std::string DrawProgramTest::Fixture(const std::string& name, const std::string& as) {
  std::string to = Doc(as.empty() ? name : as);
  std::filesystem::copy_file(std::string(VOKA_TEST_SOURCE_DIR) + "/data/" + name, to,
                             std::filesystem::copy_options::overwrite_existing);
  return to;
}

std::vector<QELWindowRecord*> DrawProgramTest::Windows() {
  QELWindowRecord* list[kMaxSketchWindows];
  int32_t n = ListSketchWindows(list);
  return std::vector<QELWindowRecord*>(list, list + n);
}

std::string DrawProgramTest::TitleOf(QELWindowRecord* window) {
  PushSketchWindow(window);
  std::string title;
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    title = d->title;
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  return title;
}

int32_t DrawProgramTest::ItemsOf(QELWindowRecord* window) {
  PushSketchWindow(window);
  int32_t items = -1;
  if (SketchWindowData* d = LockSketchWindowData()) {
    items = 0;
    if (d->sketch != nullptr) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i) {
        if (d->sketch->items[i].rec != nullptr && !(d->sketch->items[i].flags & kItemDeleted)) ++items;
      }
    }
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  return items;
}

std::string DrawProgramTest::Messages() {
  said_ += testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  return said_;
}

void AgentProgramTest::SetUp() {
  DrawProgramTest::SetUp();
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
}

void AgentProgramTest::TearDown() {
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DrawProgramTest::TearDown();
}

std::string DrawProgramTest::BoxTitle() {
  char word[64] = {};
  QELLoadString(261, word, sizeof word);
  return std::string(QELGetAppName()) + " " + word;
}

void DrawProgramTest::Pump() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) break;
    // Through the program's own loop step: its accelerators, its modeless
    // dialogs, and the Esc that ends with the message that took it.
    QELLoopMessage(&msg);
    if (msg.message == WM_TIMER) break;
  }
}

void BenzeneWindowTest::SetUp() {
  DrawProgramTest::SetUp();
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  window_ = OpenFileInWindow(Fixture("benzene.mol").c_str(), 33);
  ASSERT_NE(window_, nullptr);
  QELMakeWindowActive(window_);
  Pump();
}

void BenzeneWindowTest::TearDown() {
  VokaAgentReset();
  VokaTestAgentEnable(false);
  DrawProgramTest::TearDown();
}

void DrawProgramTest::Command(QELWindowRecord* window, int32_t id) {
  PushSketchWindow(window);
  DoMenuCommand(id & 0xFF00, id & 0xFF);
  PopSketchWindow();
}

bool DrawProgramTest::ExportAs(QELWindowRecord* window, int32_t item, const std::string& path) {
  bool warned = false;
  VokaAgentWhenWindow(nullptr, "Warning", [&warned](HWND question) {
    warned = true;
    SendMessageA(question, WM_COMMAND, 1002, 0);
  });
  VokaAgentWhenWindow(nullptr, "Export", [path](HWND dialog) {
    SetDlgItemTextA(dialog, edt1, path.c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  Command(window, kMenuExport + item);
  VokaAgentReset();
  return warned;
}

void BenzeneWindowTest::Menu(int32_t id) {
  SendMessageA(QELGetFrameHandle(), WM_COMMAND, static_cast<WPARAM>(id), 0);
  Pump();
}

void TypeMenuKeys(const std::vector<const char*>& letters) {
  VokaAgentAddStep([] {
    VokaAgentKey(VK_MENU, true);
    VokaAgentKey(VK_MENU, false);
  });
  for (const char* k : letters) {
    std::string key = k;
    VokaAgentAddStep([key] { VokaAgentTypeText(key.c_str()); });
  }
  MSG m;
  while (VokaAgentPendingSteps() > 0 && GetMessageA(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

void MoveOffTheDrawing(HWND dialog) {
  if (dialog == 0 || !IsWindowVisible(dialog)) return;
  SetWindowPos(dialog, 0, GetSystemMetrics(SM_CXSCREEN) + 16, 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int32_t DarkPixelsOf(HWND window) {
  HDC dc = GetDC(window);
  RECT client{};
  GetClientRect(window, &client);
  int32_t ink = 0;
  for (int y = 40; y < client.bottom; y += 2)
    for (int x = 40; x < client.right; x += 2) {
      COLORREF c = GetPixel(dc, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) ++ink;
    }
  ReleaseDC(window, dc);
  return ink;
}
