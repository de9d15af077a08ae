// The standard dialogs of PL programs: open and save, the prompts and the
// message box.
#include "core/controls/edit_selection.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/files/platform_info.h"
#include "core/framework/window_ops.h"
#include "pl/core/pl_message_box.h"
#include "pl/host/pl_dialogs_controls.h"
#include "pl/host/pl_dialogs_stack.h"
#include "platform/platform.h"

#include <cstring>
#include <string>

namespace pl {
namespace {

constexpr int32_t kNameSize = 260;
constexpr int32_t kPromptTemplate = 180;
constexpr int32_t kSaveTemplate = 181;
constexpr int32_t kOpenTemplate = 182;
constexpr int32_t kSaveExplorerTemplate = 188;
constexpr int32_t kOpenExplorerTemplate = 189;
constexpr int32_t kTitleStatic = 600;
constexpr int32_t kPromptStatic = 100;
constexpr int32_t kPromptEdit = 101;
constexpr int32_t kAnswerSize = 256;

// The title the file dialog's hook shows; kept while the dialog runs.
std::string g_fileTitle;

// Only sets the title text at init; the answer 0 leaves the message to the dialog's own handling.
int32_t FileDialogHook(QELEvent* event) {
  if (event->message == WM_INITDIALOG && event->record != nullptr)
    SetDlgItemTextA(event->record->window, kTitleStatic, g_fileTitle.c_str());
  return 0;
}

// Common path of open and save: picks the template, runs the dialog with the title hook and
// reduces the chosen path to a bare name. The name buffer must really hold 260 bytes, because the
// copy back writes that many whatever the length of the name.
bool RunFileDialog(bool save, QELWindowRecord* window, int32_t extensionId, char* name,
                   const char* title) {
  // The hook can reach the title only through the global, so the outer value is saved and put back
  // in case one file dialog runs inside another.
  std::string savedTitle = g_fileTitle;
  g_fileTitle = title != nullptr ? title : "";
  bool explorer = QELIsExplorerStyleSupported() != 0;
  int32_t templateId = save ? (explorer ? kSaveExplorerTemplate : kSaveTemplate)
                            : (explorer ? kOpenExplorerTemplate : kOpenTemplate);
  int32_t answer =
      save ? QELSaveFile(window, 0, extensionId, 0, name, 0, templateId, FileDialogHook)
           : QELGetFile(window, extensionId, 0, name, 0, templateId, FileDialogHook);
  g_fileTitle = savedTitle;
  RepaintCurrentUserDialog();
  if (answer > 0) {
    // Stripped into a second buffer and then copied back, so that source and destination do not
    // overlap; "C:/work/a.txt" comes back as "a.txt".
    char bare[kNameSize] = {0};
    QELStripPathN(bare, name, kNameSize);
    memcpy(name, bare, kNameSize);
  }
  return answer > 0;
}

// The one-line prompt's working copy while it runs.
struct PromptRun {
  const char* prompt;
  char* answer;  // kAnswerSize bytes
};
// Points at a PromptRun on the stack of PLPromptDialog, so it is valid only while that dialog runs
// and is restored right after.
PromptRun* g_prompt = nullptr;

int32_t PromptCallback(QELEvent* event) {
  if (g_prompt == nullptr) return 0;
  HWND dialog = event->record->window;
  if (event->message == WM_INITDIALOG) {
    SetDlgItemTextA(dialog, kPromptStatic, g_prompt->prompt);
    SetDlgItemTextA(dialog, kPromptEdit, g_prompt->answer);
    QELSetDlgItemTextSelect(event->record, kPromptEdit);
    return 0;
  }
  if (event->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(event->wparam);
  if (id == IDOK) {
    // The text is fetched before the dialog is ended, while the edit control still exists. Cancel
    // skips this step, so the working copy keeps the start value.
    GetDlgItemTextA(dialog, kPromptEdit, g_prompt->answer, kAnswerSize);
    QELEndDialog(event->record, 1);
    return 1;
  }
  if (id == IDCANCEL) {
    QELEndDialog(event->record, 0);
    return 1;
  }
  return 0;
}

// Prefers the current PL dialog, modeless or modal, as the parent, so that the prompt belongs to
// the dialog that asked for it.
QELWindowRecord* PromptParent() {
  QELWindowRecord* parent = PLGetUserDialogWindow();
  return parent != nullptr ? parent : QELGetActiveWindow();
}

// fileName becomes the remembered document directory and the name.
void FileDialogIntrinsic(const HostArgs& a, bool save) {
  char name[kNameSize] = {0};
  // A separate copy of the start value, since name is handed to the dialog as a working buffer and
  // the value is needed again after a cancel.
  std::string start = a.StrRef(2) != nullptr ? a.StrRef(2) : "";
  snprintf(name, sizeof name, "%s", start.c_str());
  bool ok = save ? PLSaveFile(QELGetActiveWindow(), a.Int(0), name, a.Str(3))
                 : PLOpenFile(QELGetActiveWindow(), a.Int(0), name, a.Str(3));
  // A cancelled dialog leaves the caller's start value behind the directory.
  if (!ok) snprintf(name, sizeof name, "%s", start.c_str());
  char directory[kNameSize + 2] = {0};
  QELGetDirStr(directory, kQELDirDocument);
  std::string full = directory;
  // Adds a separator only where one is missing: "C:/docs" and "a.txt" give "C:/docs/a.txt", while
  // "C:/docs/" gets no second slash. An empty directory gets none, so the name stays relative.
  if (!full.empty() && full.back() != '/' && full.back() != '\\') full += '/';
  full += name;
  a.SetStrRef(2, full);
  a.SetBool(ok);
}

// The size argument has to match the real buffer, because a cancelled prompt clears that many
// bytes. The caller's start text is therefore lost on Cancel, unlike in PLPromptDialog itself,
// which copies it back.
void PromptIntrinsic(const HostArgs& a, int32_t kind) {
  int32_t size = a.Int(1);
  char* answer = a.StrRef(2);
  if (answer == nullptr || size <= 0) return a.SetBool(false);
  bool ok = PLPromptDialog(kind, a.Str(0), answer, size);
  if (!ok) memset(answer, 0, static_cast<size_t>(size));
  a.SetBool(ok);
}

}  // namespace

bool PLOpenFile(QELWindowRecord* window, int32_t extensionId, char* name, const char* title) {
  return RunFileDialog(false, window, extensionId, name, title);
}

bool PLSaveFile(QELWindowRecord* window, int32_t extensionId, char* name, const char* title) {
  return RunFileDialog(true, window, extensionId, name, title);
}

bool PLPromptDialog(int32_t kind, const char* prompt, char* answer, int32_t size) {
  if (answer == nullptr || size <= 0) return false;
  QELWindowRecord* parent = PromptParent();
  char work[kAnswerSize] = {0};
  // The length is measured within size bytes, so an answer that fills its buffer without a
  // terminator is not read past its end. At most 255 characters fit into the working copy.
  snprintf(work, sizeof work, "%.*s", static_cast<int>(strnlen(answer, static_cast<size_t>(size))),
           answer);
  int32_t result = 0;
  if (kind == 1) {
    PromptRun run{prompt != nullptr ? prompt : "", work};
    // Keeps the run of an outer prompt, which becomes active again once this one has closed.
    PromptRun* outer = g_prompt;
    g_prompt = &run;
    result = QELDialogBox(parent, kPromptTemplate, PromptCallback);
    g_prompt = outer;
  } else {
    // The text prompt's edit line takes at most 254 characters.
    result = QELPWDPromptBox(parent, prompt != nullptr ? prompt : "", work, kAnswerSize - 1);
  }
  // Copied back after Cancel too, cut to the caller's size: with size 10, "hello world" becomes
  // "hello wor" and a terminator.
  snprintf(answer, static_cast<size_t>(size), "%s", work);
  RepaintCurrentUserDialog();
  return result > 0;
}

// True means that the number belongs here, not that the user confirmed; the outcome goes into the
// result set through the arguments.
bool DispatchStandardDialogIntrinsic(const HostArgs& a, int number) {
  switch (number) {
    case 4004: FileDialogIntrinsic(a, false); return true;
    case 4005: FileDialogIntrinsic(a, true); return true;
    case 4017: PromptIntrinsic(a, 1); return true;
    case 4082: PromptIntrinsic(a, 2); return true;
    case 4018: a.SetInt(PLMessageBox(a.Str(0), static_cast<unsigned>(a.Int(1)))); return true;
    default: return false;
  }
}

}  // namespace pl
