// Message boxes of PL programs and of the interpreter.
#include "pl/core/pl_message_box.h"

#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "platform/platform.h"

namespace pl {
namespace {

// Shows boxes through the platform's MessageBoxA and records each one, before it is shown, in a
// log that keeps the latest 100. The installed host names the owner window and is called once the
// box has closed; without a host window the active window owns the box.
PLMessageBoxHost g_host{};

std::vector<PLMessageBoxRecord>& Log() {
  static std::vector<PLMessageBoxRecord> log;
  return log;
}

HWND Owner() {
  QELWindowRecord* r = g_host.owner != nullptr ? g_host.owner() : nullptr;
  if (r == nullptr) r = QELGetActiveWindow();
  return r != nullptr ? r->window : 0;
}

}  // namespace

void PLSetMessageBoxHost(const PLMessageBoxHost* host) {
  g_host = host != nullptr ? *host : PLMessageBoxHost{};
}

int PLMessageBox(const char* text, const char* title, unsigned style) {
  PLMessageBoxRecord r{title ? title : "", text ? text : "", style};
  Log().push_back(r);
  if (Log().size() > 100) Log().erase(Log().begin());
  int answer = MessageBoxA(Owner(), r.text.c_str(), r.title.c_str(), style);
  if (g_host.after != nullptr) g_host.after();
  return answer;
}

int PLMessageBox(const char* text, unsigned style) {
  // Tests the low four bits alone: 0x106 has button code 6 and becomes 0x100, a plain OK box.
  if ((style & 0xF) > 5) style &= 0xFFF0;
  return PLMessageBox(text, QELGetAppName(), style);
}

const std::vector<PLMessageBoxRecord>& PLMessageBoxLog() { return Log(); }
void PLClearMessageBoxLog() { Log().clear(); }

}  // namespace pl
