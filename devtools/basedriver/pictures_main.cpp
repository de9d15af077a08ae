// basepictures OUTDIR DATABASE: starts the database program on the
// database, as its command line would, and lets the test agent work it as
// a person would: the form window is put into Forms mode with its mode
// button and Options > Show Ruler, and the frame written as
// OUTDIR/vokabase-forms.png; then into Update mode, written as
// OUTDIR/vokabase-update.png; then into Browse mode, where the record
// tools walk the records from the first to the last and the last one is
// written as OUTDIR/vokabase-browse.png; then File > Exit. Exit code 0
// when the three pictures were written and the walk reached every record.
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/program_entry.h"
#include "core/controls/button_lists.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_ops.h"
#include "platform/platform.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_records.h"

#include <cstdio>
#include <string>

namespace {

constexpr UINT kShowRuler = 1027;
constexpr UINT kExit = 530;
constexpr WPARAM kFormsButton = 100;
constexpr WPARAM kBrowseButton = 102;
constexpr WPARAM kUpdateButton = 103;
// Browse mode's record tools (buttons 150 + tool index): first, next.
constexpr WPARAM kFirstRecordTool = 151;
constexpr WPARAM kNextRecordTool = 154;
constexpr int kPictures = 3;
constexpr int32_t kBrowseMode = 2;

std::string g_out;
int g_written = 0;
int g_walkFailures = 0;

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

// A mode button clicked with the mouse, as a person presses it (the button
// shows pressed); without the button, as the framework reports a press.
void PressMode(WPARAM button) {
  QELWindowRecord* window = FormWindow();
  if (window == nullptr) return;
  QELGlobalHandle handle = GetFormWindowRecordHandle(window);
  auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  RECT r{};
  int32_t index = -1;
  if (record != nullptr) {
    uint32_t list = record->buttonLists[record->mode];
    index = QELFindButtonNumberFromId(list, static_cast<int32_t>(button));
    if (index >= 0) QELGetButtonRect(list, index, &r);
    QELGlobalUnlock(handle);
  }
  if (index < 0 || !VokaAgentClick(window->window, (r.left + r.right) / 2, (r.top + r.bottom) / 2, VOKA_BUTTON_LEFT))
    SendMessageA(window->window, QELM_BUTTON, button, 0);
}

// The record the window stands on (1-based) or the records it walks
// through: pushing the window makes its database and record current.
int32_t CursorValue(bool total) {
  FormWindowRecord* record = PushFormWindow(FormWindow());
  int32_t value = record == nullptr ? 0 : total ? DSGetCursorTot(0) : DSGetCursorIndex();
  PopFormWindow(record);
  return value;
}
int32_t CurrentRecord() { return CursorValue(false); }
int32_t CurrentMode() {
  QELGlobalHandle handle = GetFormWindowRecordHandle(FormWindow());
  auto* record = handle != 0 ? static_cast<FormWindowRecord*>(QELGlobalLock(handle)) : nullptr;
  if (record == nullptr) return -1;
  int32_t mode = record->mode;
  QELGlobalUnlock(handle);
  return mode;
}
int32_t RecordCount() { return CursorValue(true); }

void PressTool(WPARAM button) {
  QELWindowRecord* window = FormWindow();
  if (window != nullptr) SendMessageA(window->window, QELM_BUTTON, button, 0);
}

// One press of the Next tool per step until the last record shows; each
// step checks that the window moved on by one.
void WalkStep(int32_t expected) {
  int32_t at = CurrentRecord();
  std::printf("basepictures: browsing record %d of %d\n", at, RecordCount());
  if (CurrentMode() != kBrowseMode) {
    std::printf("basepictures: the window is in mode %d, not Browse\n", CurrentMode());
    ++g_walkFailures;
  }
  if (at != expected) {
    std::printf("basepictures: the walk stands on record %d, not %d\n", at, expected);
    ++g_walkFailures;
  }
  if (at < expected || expected >= RecordCount()) {
    VokaAgentAddStep([] {
      UpdateWindow(QELGetFrameHandle());
      Picture("vokabase-browse.png");
      VokaAgentCommand(QELGetFrameHandle(), kExit);
    }, "Browse mode picture");
    return;
  }
  PressTool(kNextRecordTool);
  VokaAgentAddStep([expected] { WalkStep(expected + 1); }, "Browse mode walk");
}

void BrowseWalk() {
  PressMode(kBrowseButton);
  PressTool(kFirstRecordTool);
  VokaAgentAddStep([] { WalkStep(1); }, "Browse mode walk");
}

void UpdatePicture() {
  PressMode(kUpdateButton);
  VokaAgentAddStep([] {
    UpdateWindow(QELGetFrameHandle());
    Picture("vokabase-update.png");
    VokaAgentAddStep(BrowseWalk, "Browse mode");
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
  return code != 0 || g_written != kPictures || g_walkFailures != 0 ? 1 : 0;
}
