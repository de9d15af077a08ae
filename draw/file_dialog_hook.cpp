// What the program adds to the common Open and Save dialogs: the settings
// check box, and the molfile name and comment lines shown or typed through
// the Name/Comments dialogs.
#include "draw/file_commands.h"
#include "draw/read_failures.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/shell/start_files.h"
#include "platform/common_dialogs.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"

#include <cstdio>

namespace {

enum : int32_t {
  kReadNameComments = 1002,
  kSettingsBox = 1003,
  kSaveNameComments = 1004,
  kSaveNameDialog = 2025,
  kReadNameDialog = 2028,
  kNameField = 1000,
  kCommentField = 1001,
  kLineMax = 80,
};

// Set through SetFileDialogType. The hook reads it when the dialog opens, to decide on the
// settings box, and again when a file is read for its name and comments, so it must be set before
// the dialog is shown.
int32_t g_dialogType = 0;

// Edits the molfile name and comment in place: the fields start from the current values, and only
// OK writes them back. Cancel leaves both as they were.
int32_t SaveNameCommentsProc(QELEvent* e) {
  HWND d = e->record->window;
  if (e->message == WM_INITDIALOG) {
    SetDlgItemTextA(d, kNameField, GetMolfileName());
    SetDlgItemTextA(d, kCommentField, GetMolfileComment());
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == IDOK) {
    // One byte is for the terminator, so a longer entry is cut: of 95 plain characters typed, the
    // first 80 are kept.
    char text[kLineMax + 1] = {};
    GetDlgItemTextA(d, kNameField, text, sizeof text);
    SetMolfileName(text);
    GetDlgItemTextA(d, kCommentField, text, sizeof text);
    SetMolfileComment(text);
  }
  if (id == IDOK || id == IDCANCEL) {
    QELEndDialog(e->record, id);
    return 1;
  }
  return 0;
}

// Display only: nothing is stored, so OK and Cancel both close it with IDOK.
int32_t ReadNameCommentsProc(QELEvent* e) {
  HWND d = e->record->window;
  if (e->message == WM_INITDIALOG) {
    SetDlgItemTextA(d, kNameField, GetMolfileName());
    SetDlgItemTextA(d, kCommentField, GetMolfileComment());
    return 1;
  }
  if (e->message == WM_COMMAND && (LOWORD(e->wparam) == IDOK || LOWORD(e->wparam) == IDCANCEL)) {
    QELEndDialog(e->record, IDOK);
    return 1;
  }
  return 0;
}

// The name the dialog shows now: the path it would open.
void ShownFileName(HWND hook, char* out, int32_t size) {
  out[0] = '\0';
  // An Explorer-style hook window is a child of the common dialog, and the dialog itself must get
  // the CDM message.
  HWND dialog = GetParent(hook);
  if (dialog == 0) dialog = hook;
  if (SendMessageA(dialog, CDM_GETFILEPATH, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)) <= 0) {
    // Without a path from the dialog, the text of its file name field is used as it stands.
    GetDlgItemTextA(dialog, edt1, out, size);
  }
}

void ReadNameAndComments(QELWindowRecord* hook) {
  char name[kFileNameMax + 8] = {};
  ShownFileName(hook->window, name, sizeof name);
  // An empty name skips the read and is reported like a file that failed to read.
  Sketch* sketch = name[0] != '\0' ? ReadFileOfType(name, g_dialogType) : nullptr;
  if (sketch == nullptr) {
    ReportUnreadableFile(hook, name, g_dialogType);
    return;
  }
  // The sketch is ours to free; the dialog takes its texts from the molfile state, not from it.
  DisposeSketch(sketch);
  QELDialogBox(hook, kReadNameDialog, ReadNameCommentsProc);
}

}  // namespace

void SetFileDialogType(int32_t type) { g_dialogType = type; }

int32_t FileDialogHook(QELEvent* e) {
  HWND d = e->record->window;
  if (e->message == WM_INITDIALOG) {
    bool sketchFile = g_dialogType == kFileTypeSketch;
    EnableWindow(GetDlgItem(d, kSettingsBox), sketchFile ? TRUE : FALSE);
    CheckDlgButton(d, kSettingsBox, sketchFile && GetUseSettingsFlag() ? BST_CHECKED : BST_UNCHECKED);
    return 0;
  }
  if (e->message != WM_COMMAND) return 0;
  switch (LOWORD(e->wparam)) {
    case kSettingsBox:
      // The flag changes at the click, not when the dialog is confirmed, and the box is then
      // redrawn from it.
      SetUseSettingsFlag(!GetUseSettingsFlag());
      CheckDlgButton(d, kSettingsBox, GetUseSettingsFlag() ? BST_CHECKED : BST_UNCHECKED);
      return 1;
    case kSaveNameComments:
      QELDialogBox(e->record, kSaveNameDialog, SaveNameCommentsProc);
      return 1;
    case kReadNameComments:
      ReadNameAndComments(e->record);
      return 1;
    default:
      return 0;
  }
}
