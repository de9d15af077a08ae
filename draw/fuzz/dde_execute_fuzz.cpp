// The execute commands a partner program sends to the drawing program's
// "System" topic (link requests, box alias, form name, base mode, kill
// link, activate, hello): the program is started once, headless, in a
// settings root of its own, and each input is one command text. The
// argument splitter must keep every field terminated and within its size.
// "KillApplication" only posts the ordinary close, which would end the
// program for every later input, so it is left to the tests.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "draw/program_entry.h"
#include "draw/transfer_link.h"

#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void End() {
  if (QELGetFrameHandle() != 0) DestroyWindow(QELGetFrameHandle());
  ExitDrawApp();
  QELShutdown(0, 0);
}

bool Started() {
  static const bool started = [] {
    char home[] = "/tmp/draw-dde-fuzz-XXXXXX";
    if (mkdtemp(home) == nullptr) return false;
    setenv("VOKA_HOME", home, 1);
    static char commandLine[] = "";
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (QELInitialize(instance, 0, commandLine, SW_SHOWNORMAL) != 0) return false;
    if (!InitDrawApp(commandLine)) return false;
    QELSendStartMessage();
    // The program ends as it does after its main loop, so that what it
    // frees then is not taken for leaks when the fuzzer exits.
    std::atexit(End);
    return true;
  }();
  return started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096 || !Started()) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  char fields[kTransferLinkFields][kTransferFieldSize];
  for (int32_t count = 0; count <= kTransferLinkFields; ++count) {
    int32_t n = SplitDDEArgs(text.c_str(), count, fields);
    if (n < 0 || n > count) __builtin_trap();
    for (int32_t i = 0; i < count; ++i) {
      if (std::memchr(fields[i], 0, kTransferFieldSize) == nullptr) __builtin_trap();
    }
  }
  if (strncasecmp(text.c_str(), "KillApplication", 15) == 0) return 0;
  DrawDDEExecuteCallback("System", text.c_str());
  return 0;
}
