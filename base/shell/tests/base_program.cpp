/*
 * Runs the program's start-up and shutdown inside the test process, with stderr captured from
 * set-up to teardown. Start brings up the framework, calls InitBaseApp, sends the start message
 * and pumps the queue before it returns. The flag started_ ties the methods together: Database
 * reads it to see whether the data-source layer is already up, and TearDown to see whether there
 * is a program to end.
 */
#include "base/shell/tests/base_program.h"

#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/program_entry.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "devtools/basedriver/sample_database.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/pl_interpreter.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_session.h"

#include <filesystem>

void BaseProgramTest::SetUp() {
  docs_ = home_.path() + "/docs";
  std::filesystem::create_directories(docs_);
  testing::internal::CaptureStderr();
}

void BaseProgramTest::TearDown() {
  testing::internal::GetCapturedStderr();
  if (started_) {
    ExitBaseApp();
    if (QELGetFrameHandle() != 0) DestroyWindow(QELGetFrameHandle());
    QELShutdown(0, 0);
    VokaWindowsShutdown();
  }
  // The entry state is static, so without this the next test would skip the library registration
  // and the quit clean-up.
  ResetBaseProgramStateForTest();
  // The interpreter starts once per process unless told otherwise.
  pl::ResetPLInterpreterForTest();
  VokaAgentReset();
  VokaTestAgentEnable(false);
}

int BaseProgramTest::Start(const std::string& commandLine) {
  command_ = commandLine;
  // Outlives the single test: the first successful start passes 0 as previous instance, later ones
  // pass the instance itself.
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (QELInitialize(instance, registered ? instance : 0, command_.data(), SW_SHOWNORMAL) != 0) {
    return 0;
  }
  registered = true;
  // Set before InitBaseApp, so a start that fails there is still shut down in TearDown.
  started_ = true;
  int ok = InitBaseApp(command_.c_str());
  if (ok) QELSendStartMessage();
  Pump();
  // The program's loop takes the splash window down when it starts
  // running; the tests drive the program without that loop.
  QELCloseSplash();
  return ok;
}

std::string BaseProgramTest::Database(const std::string& name) {
  std::string path = Doc(name);
  // The data-source layer runs for the making only when the program does
  // not run it yet.
  bool own = !started_;
  if (own) DSInit(10, nullptr);
  std::string error;
  // The load writes its log beside the SD file: a copy keeps samples/ clean.
  std::string sdfile = Doc("collection.sdf");
  // Overwriting lets one test make several databases.
  std::filesystem::copy_file(std::string(VOKA_SOURCE_ROOT) + "/samples/collection.sdf", sdfile,
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(MakeSampleDatabase(path, CollectionFields(), sdfile, 1, "Sample", &error), 1) << error;
  if (own) DSEnd();
  return path;
}

std::string BaseProgramTest::Program(const std::string& name, const std::string& routine,
                                     int value) {
  // With value 7 the routine pushes 7 and stores it as its result.
  std::string source = "stack 256\nproc MAIN 0 0\n  ret 0\nproc " + routine +
                       " 1 1 result int 4\n  pushi " + std::to_string(value) +
                       "\n  storei 0 -19\n  ret 0\n";
  std::string path = Doc(name);
  std::string error;
  EXPECT_TRUE(plasm::AssembleToFile(source, path, &error)) << error;
  return path;
}

std::vector<QELWindowRecord*> BaseProgramTest::Windows() {
  std::vector<QELWindowRecord*> windows;
  for (int32_t i = 0; GetFormWindowEntryDB(i) != -1; ++i) {
    windows.push_back(GetFormWindowEntryWindow(i));
  }
  return windows;
}

bool BaseProgramTest::Read(QELWindowRecord* window, FormWindowRecord* out) {
  FormWindowRecord* record = PushFormWindow(window);
  // Copied before the pop, while the record is still pushed.
  if (record != nullptr) *out = *record;
  PopFormWindow(record);
  return record != nullptr;
}

std::string BaseProgramTest::Messages() {
  // Reading ends the capture, so it restarts at once; said_ accumulates, and a second call returns
  // the earlier text too.
  said_ += testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  return said_;
}

void BaseProgramTest::Pump() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageA(&msg, 0, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // A repeating timer could keep the queue busy, so one tick ends the pump.
    if (msg.message == WM_TIMER) break;
  }
}

void BaseProgramTest::AnswerBox(int answer, std::string* said) {
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", nullptr, [answer, said](HWND box) {
    char text[512] = "";
    // 0xFFFF is the id of a message box's text; said must live until the box appears.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    if (said != nullptr) *said = text;
    SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
  });
}
