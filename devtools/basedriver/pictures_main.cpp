// basepictures OUTDIR DATABASE: starts the database program on the
// database, as its command line would, and lets the test agent work it as
// a person would: the form window is put into Forms mode with its mode
// button and Options > Show Ruler, and the frame written as
// OUTDIR/vokabase-forms.png; then into Update mode, written as
// OUTDIR/vokabase-update.png; then File > Exit. Exit code 0 when both
// pictures were written.
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/program_entry.h"
#include "core/controls/button_lists.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "platform/platform.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT kShowRuler = 1027;
constexpr UINT kExit = 530;
constexpr WPARAM kFormsButton = 100;
constexpr WPARAM kUpdateButton = 103;

std::string g_out;
int g_written = 0;

QELWindowRecord* FormWindow() { return GetFormWindowEntryWindow(0); }

void Picture(const char* name) {
  std::string path = g_out + "/" + name;
  if (VokaWriteWindowPng(QELGetFrameHandle(), path.c_str())) {
    ++g_written;
    std::printf("basepictures: wrote %s\n", path.c_str());
  } else {
    std::printf("basepictures: could not write %s\n", path.c_str());
  }
}

// A mode button pressed as the framework reports it.
void PressMode(WPARAM button) {
  QELWindowRecord* window = FormWindow();
  if (window != nullptr) SendMessageA(window->window, QELM_BUTTON, button, 0);
}

void UpdatePicture() {
  PressMode(kUpdateButton);
  VokaAgentAddStep([] {
    UpdateWindow(QELGetFrameHandle());
    Picture("vokabase-update.png");
    VokaAgentCommand(QELGetFrameHandle(), kExit);
  }, "Update mode picture");
}

void FormsPicture() {
  if (FormWindow() == nullptr) {
    std::printf("basepictures: no form window opened\n");
    VokaAgentCommand(QELGetFrameHandle(), kExit);
    return;
  }
  PressMode(kFormsButton);
  VokaAgentCommand(QELGetFrameHandle(), kShowRuler);
  VokaAgentAddStep([] {
    UpdateWindow(QELGetFrameHandle());
    Picture("vokabase-forms.png");
    VokaAgentAddStep(UpdatePicture, "Update mode");
  }, "Forms mode picture");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: basepictures OUTDIR DATABASE\n");
    return 2;
  }
  g_out = argv[1];
  std::string line = argv[2];
  VokaTestAgentEnable(true);
  VokaAgentAddStep(FormsPicture, "Forms mode");
  int code = WinMain(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL);
  for (const std::string& failure : VokaAgentFailureLog()) std::printf("basepictures: %s\n", failure.c_str());
  return code != 0 || g_written != 2 ? 1 : 0;
}
