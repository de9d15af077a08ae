// drawdriver OUTDIR FILE...: starts the drawing program on the files, as
// its command line would, and lets the test agent work it as a person
// would: each sketch window in turn is saved with File > Save As into
// OUTDIR (answering the Save dialog with the window's name and ".skc") and
// printed with File > Print; then File > Exit. Prints one line per window
// and where the files went.
#include "core/framework/window_ops.h"
#include "core/printing/printing.h"
#include "draw/program_entry.h"
#include "draw/sketch_windows.h"
#include "platform/platform.h"
#include "sketch/view/window_stack.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

std::string g_out;
std::vector<std::string> g_saved;
std::time_t g_started = 0;

// The Save dialog may refuse the name or the disk may be full: only a file
// written during this run counts as saved (an older one may stand there).
bool WrittenThisRun(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0 && st.st_mtime >= g_started;
}

constexpr UINT kSaveAs = 520;
constexpr UINT kPrint = 525;
constexpr UINT kExit = 527;

void SaveWindow(int index);

// The program takes no command while a print job runs: the next window
// waits for the job to end.
void WhenNotPrinting(int index) {
  if (QELIsPrintingOn()) {
    VokaAgentAddStep([index] { WhenNotPrinting(index); }, "wait for the print job");
    return;
  }
  SaveWindow(index);
}

// File > Print on the active window, the Print dialog answered with OK;
// then the next window.
void PrintWindow(int index) {
  VokaAgentWhenWindow(nullptr, "Print", [index](HWND dialog) {
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    VokaAgentAddStep([index] { WhenNotPrinting(index + 1); }, "next window");
  });
  VokaAgentCommand(QELGetFrameHandle(), kPrint);
}

// Activates the window and runs File > Save As on it, answering the Save
// dialog with its file name.
void SaveWindow(int index) {
  QELWindowRecord* windows[kMaxSketchWindows];
  int32_t n = ListSketchWindows(windows);
  if (index >= n) {
    VokaAgentCommand(QELGetFrameHandle(), kExit);
    return;
  }
  QELMakeWindowActive(windows[index]);
  std::string name = g_out + "/window" + std::to_string(index + 1) + ".skc";
  VokaAgentWhenWindow(nullptr, "Save As", [index, name](HWND dialog) {
    SetDlgItemTextA(dialog, 0x480, name.c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    g_saved.push_back(name);
    VokaAgentAddStep([index] { PrintWindow(index); }, "print");
  });
  VokaAgentCommand(QELGetFrameHandle(), kSaveAs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: drawdriver OUTDIR FILE...\n");
    return 2;
  }
  g_out = argv[1];
  std::string line;
  for (int i = 2; i < argc; ++i) line += std::string(i > 2 ? " " : "") + argv[i];
  g_started = std::time(nullptr);
  VokaTestAgentEnable(true);
  VokaAgentAddStep([] { SaveWindow(0); }, "first window");
  int code = WinMain(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL);
  int unsaved = 0;
  for (const std::string& saved : g_saved) {
    if (WrittenThisRun(saved)) {
      std::printf("drawdriver: saved and printed %s\n", saved.c_str());
    } else {
      std::printf("drawdriver: not saved: %s\n", saved.c_str());
      ++unsaved;
    }
  }
  for (const std::string& failure : VokaAgentFailureLog()) std::printf("drawdriver: %s\n", failure.c_str());
  return code != 0 || unsaved != 0 || VokaAgentFailures() != 0 ? 1 : 0;
}
