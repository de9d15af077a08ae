// boxdrawserver: the drawing program as a form box starts it to edit a
// structure ("-Embedding", named as the drawing class's server), with the
// test agent acting as the person at it. Once the box's structure shows in
// a window, File > Update sends it back unchanged; then Select All and
// Clear empty the sketch, File > Update sends that back, and File > Exit
// closes the program. Failures of the agent make the exit code 1.
#include "core/framework/window_ops.h"
#include "draw/program_entry.h"
#include "draw/sketch_windows.h"
#include "platform/platform.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT kUpdate = 519;  // Save, named Update in a window editing a container's object
constexpr UINT kExit = 527;
constexpr UINT kSelectAll = 776;
constexpr UINT kClear = 774;

// The window that shows the box's structure (the program's own first
// window stays empty); none before it arrives.
QELWindowRecord* WindowWithAtoms() {
  QELWindowRecord* windows[kMaxSketchWindows];
  const int32_t n = ListSketchWindows(windows);
  for (int32_t i = 0; i < n; ++i) {
    int32_t atoms = 0;
    PushSketchWindow(windows[i]);
    if (SketchWindowData* d = LockSketchWindowData()) {
      if (d->sketch != nullptr) atoms = CountAtomsInTree(d->sketch, 0, 1);
      UnlockSketchWindowData();
    }
    PopSketchWindow();
    if (atoms > 0) return windows[i];
  }
  return nullptr;
}

void EmptyAndUpdate() {
  HWND frame = QELGetFrameHandle();
  VokaAgentCommand(frame, kSelectAll);
  VokaAgentCommand(frame, kClear);
  VokaAgentCommand(frame, kUpdate);
  VokaAgentAddStep([] { VokaAgentCommand(QELGetFrameHandle(), kExit); }, "exit");
}

// The box's structure arrives over the conversation with the box's
// process: the agent looks again until it is there.
void WhenTheStructureShows() {
  QELWindowRecord* window = WindowWithAtoms();
  if (window == nullptr) {
    VokaAgentAddStep(WhenTheStructureShows, "wait for the structure");
    return;
  }
  QELMakeWindowActive(window);
  VokaAgentCommand(QELGetFrameHandle(), kUpdate);
  VokaAgentAddStep(EmptyAndUpdate, "empty and update");
}

}  // namespace

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) line += std::string(i > 1 ? " " : "") + argv[i];
  VokaTestAgentEnable(true);
  VokaAgentAddStep(WhenTheStructureShows, "wait for the structure");
  int code = WinMain(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL);
  for (const std::string& failure : VokaAgentFailureLog()) std::fprintf(stderr, "boxdrawserver: %s\n", failure.c_str());
  return code != 0 || VokaAgentFailures() != 0 ? 1 : 0;
}
