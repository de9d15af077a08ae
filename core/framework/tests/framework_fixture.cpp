// The framework test program.
#include "core/framework/tests/framework_fixture.h"

#include "core/framework/window_table.h"

#include "core/framework/test_agent_link.h"

std::vector<RecordedEvent>& RecordedEvents() {
  static std::vector<RecordedEvent> events;
  return events;
}

int32_t RecordingCallback(QELEvent* event) {
  RecordedEvents().push_back({event->record, event->message, event->wparam, event->lparam});
  return QELDefaultWindowProc(event);
}

int32_t AgreeingCallback(QELEvent* event) {
  if (event->message == QELM_CLOSE) {
    RecordedEvents().push_back({event->record, event->message, event->wparam, event->lparam});
    QELDestroyWindow(event->record);
    return 1;
  }
  return RecordingCallback(event);
}

int32_t RefusingCallback(QELEvent* event) {
  if (event->message == QELM_CLOSE) {
    RecordedEvents().push_back({event->record, event->message, event->wparam, event->lparam});
    return 0;
  }
  return RecordingCallback(event);
}

int CountEvents(uint32_t message, const QELWindowRecord* record) {
  int n = 0;
  for (const RecordedEvent& e : RecordedEvents()) {
    if (e.message == message && (record == nullptr || e.record == record)) ++n;
  }
  return n;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // On a driven clock a peek moves time on to the next timer: stop there,
    // or a repeating timer would keep the pump going for ever.
    if (msg.message == WM_TIMER) return;
  }
}

void FrameworkTest::SetUp() {
  RecordedEvents().clear();
  VokaClockSet(1000);
}

void FrameworkTest::TearDown() {
  if (QELGetFrameHandle() != 0) DestroyWindow(QELGetFrameHandle());
  QELShutdown(0, 0);
  VokaWindowsShutdown();
  name_.reset();
  // Fixtures built on this one switch the test agent on; left on, it would
  // answer the waits of later tests at once (a DDE request times out
  // before its partner can answer).
  VokaTestAgentEnable(false);
  // The program's window table and frame state end with it: a record left
  // naming a window of this test (a drawing target restored into the
  // frame's record leaves one) must not be the next test's frame.
  qelResetWindowTable();
}

int32_t FrameworkTest::Start(const char* app_name, const char* command_line, int show) {
  name_ = std::make_unique<AppNameResource>(app_name);
  command_line_ = command_line;
  // Classes stay registered for the process: later starts name a previous
  // instance, as a second start of the program would.
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  int32_t result = QELInitialize(instance, registered ? instance : 0, command_line_.data(), show);
  if (result == kQELInitOk) registered = true;
  return result;
}

QELWindowRecord* FrameworkTest::NewChild(QELEventProc callback, const char* title) {
  return QELCreateWindow(title, nullptr, kQELMDIChild | kQELVScroll | kQELHScroll, callback);
}
