// The directory chooser: the open dialog with a proposed file name that
// the user only confirms once the wanted directory is shown.
#include "core/dialogs/file_dialogs.h"

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/files/directories.h"
#include "core/files/platform_info.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/locale/country.h"
#include "platform/common_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kNameSize = 260;
constexpr int32_t kInstructionText = 103;
constexpr int32_t kNameField = 1152;
constexpr int32_t kJapan = 81;

// The instruction the running chooser shows (one chooser runs at a time).
char g_instruction[255];

int32_t RunOpen(void* argument) {
  return GetOpenFileNameA(static_cast<OPENFILENAMEA*>(argument)) ? 1 : 0;
}

// Gives QELDialogProc the signature lpfnHook wants; through it the chooser's messages become
// events for ChooserCallback.
UINT_PTR CALLBACK Hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return static_cast<UINT_PTR>(QELDialogProc(dialog, message, wparam, lparam));
}

// Open with the name field emptied does nothing in a file dialog; here
// the user is told why and what to do instead.
constexpr const char* kEmptyNameText =
    "The name is empty. Type any file name, or keep the one proposed, and click Open: "
    "the folder shown is the folder chosen.";
// The window procedure ChooserProc replaced; null while no chooser is subclassed.
WNDPROC g_chooser_proc = nullptr;

// Stands in front of the chooser's own procedure from WM_INITDIALOG until WM_NCDESTROY. It
// swallows an Open click on a blank name and passes everything else on.
LRESULT CALLBACK ChooserProc(HWND chooser, UINT message, WPARAM wparam, LPARAM lparam) {
  // Read before the WM_NCDESTROY branch clears the global, so that this last message still reaches
  // the original procedure.
  WNDPROC next = g_chooser_proc;
  if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
    char typed[kNameSize] = {0};
    GetDlgItemTextA(chooser, kNameField, typed, sizeof typed);
    const char* c = typed;
    while (*c == ' ') ++c;
    // A name of spaces alone counts as empty too. Returning here keeps the click from the dialog,
    // which stays open for another try.
    if (*c == 0) {
      MessageBoxA(chooser, kEmptyNameText, "Directory Navigator", MB_OK | MB_ICONINFORMATION);
      return 0;
    }
  }
  if (message == WM_NCDESTROY) {
    // The original procedure is put back and the global cleared, so that the next chooser can be
    // subclassed in its turn.
    SetWindowLongPtrA(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
    g_chooser_proc = nullptr;
  }
  return next != nullptr ? CallWindowProcA(next, chooser, message, wparam, lparam)
                         : DefWindowProcA(chooser, message, wparam, lparam);
}

int32_t ChooserCallback(QELEvent* event) {
  if (event->message == WM_INITDIALOG) {
    QELSetDlgItemText(event->record, kInstructionText, g_instruction);
    // In explorer style the callback's dialog is a child of the chooser.
    HWND chooser = event->record != nullptr ? event->record->window : 0;
    // The window that owns the name field is the one that gets the Open command, so it is the one
    // to subclass: the dialog itself in the classic style, its parent in explorer style.
    if (chooser != 0 && GetDlgItem(chooser, kNameField) == 0 && GetParent(chooser) != 0) chooser = GetParent(chooser);
    // Subclassing the same window twice would store ChooserProc as its own successor, and the
    // first message passed on would then recurse without end.
    if (chooser != 0 && g_chooser_proc == nullptr) {
      g_chooser_proc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ChooserProc)));
    }
  }
  return 0;
}

// The later of the two kinds of separator, so mixed paths work: "C:\a/b" gives the slash. The null
// cases come first because only two pointers into the same text can be compared; null means no
// separator at all.
const char* LastSeparator(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  if (slash == nullptr) return backslash;
  if (backslash == nullptr) return slash;
  return slash > backslash ? slash : backslash;
}

}  // namespace

// Runs an open dialog on an invented file name and keeps just the folder part of the path it
// returns. The directory buffer is written only after a confirmation, so a cancel leaves it as it
// was.
int32_t qelRunDirectoryChooser(QELWindowRecord* record, int32_t instruction_id,
                               int32_t extension_id, int32_t directory_code, char* directory,
                               int explorer) {
  if (directory == nullptr) return 0;
  char filter[256] = {0};
  char default_ext[16] = {0};
  qelBuildFileFilter(extension_id, filter, sizeof filter, default_ext, sizeof default_ext);
  char name[kNameSize] = {0};
  // The proposed name only has to be something the dialog accepts. With the default extension
  // "txt" it is "txt.txt"; string 40 gets a fixed name instead.
  if (extension_id == 40) {
    std::snprintf(name, sizeof name, "any.any");
  } else {
    std::snprintf(name, sizeof name, "%s.%s", default_ext, default_ext);
  }
  char initial[MAX_PATH + 1] = {0};
  if (directory_code != 0) {
    QELGetDirStr(initial, directory_code);
    QELRemoveBackslash(initial);
  }
  OPENFILENAMEA o;
  // This clears the whole structure, so title, flags, template and hook have to be set after it.
  // It stores pointers to the local buffers, which live until the dialog has returned.
  qelFillFileDialog(&o, record, filter, name, directory_code != 0 ? initial : nullptr, default_ext);
  o.lpstrTitle = "Directory Navigator";
  // OFN_FILEMUSTEXIST is left out on purpose of the scheme: the proposed name normally belongs to
  // no file, and the dialog would refuse it.
  o.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (explorer) o.Flags |= OFN_EXPLORER;
  // The plain dialog has no template and no hook, so it shows no instruction and ChooserProc does
  // not check for an empty name. It serves calls without an instruction and Windows NT with the
  // country set to Japan.
  bool plain = instruction_id <= 0 || (QELIsWindowsNT() && QELGetCountry() == kJapan);
  int32_t result = 0;
  if (plain) {
    result = RunOpen(&o);
  } else {
    // Emptied first, so that a string that fails to load does not leave the previous chooser's
    // instruction on view.
    g_instruction[0] = 0;
    QELLoadString(instruction_id, g_instruction, sizeof g_instruction);
    int32_t template_id = explorer ? kQELDirectoryExplorerTemplate : kQELDirectoryTemplate;
    o.Flags |= OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
    o.lpTemplateName = MAKEINTRESOURCE(template_id);
    o.lpfnHook = Hook;
    result = QELRunCommonDialog(RunOpen, template_id, &o, ChooserCallback);
  }
  if (!result) return 0;
  const char* separator = LastSeparator(name);
  // The separator itself is kept: "C:\data\txt.txt" has its last one at index 7, so 8 characters
  // are copied and the answer is "C:\data\".
  size_t length = separator != nullptr ? static_cast<size_t>(separator - name) + 1 : 0;
  if (length >= static_cast<size_t>(kNameSize)) length = kNameSize - 1;
  std::memcpy(directory, name, length);
  directory[length] = 0;
  return 1;
}

int32_t QELGetDirectory(QELWindowRecord* record, int32_t instruction_id, int32_t extension_id,
                        int32_t directory_code, char* directory) {
  return qelRunDirectoryChooser(record, instruction_id, extension_id, directory_code, directory,
                                QELIsExplorerStyleSupported());
}

// Meant for a callback while the chooser is still open, since it reads the live name field. The
// answer tells whether the shown directory was found; the buffer is filled in either case once the
// dialog window is known.
int32_t QELGetTypedDirectory(QELWindowRecord* record, char* buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = 0;
  HWND dialog = record != nullptr ? record->window : 0;
  if (dialog == 0) return 0;
  // In explorer style the callback's dialog is a child of the chooser.
  HWND chooser = dialog;
  if (GetDlgItem(chooser, kNameField) == 0 && GetParent(dialog) != 0) chooser = GetParent(dialog);
  char typed[kNameSize + 1] = {0};
  GetDlgItemTextA(chooser, kNameField, typed, sizeof typed);
  // The directory the chooser shows is the current one while it runs.
  char current[kNameSize + 1] = {0};
  SendMessageA(chooser, CDM_GETFOLDERPATH, sizeof current, reinterpret_cast<LPARAM>(current));
  // A chooser that does not answer the folder message leaves the buffer empty, and the process's
  // current directory is used instead.
  if (current[0] == 0) GetCurrentDirectory(sizeof current, current);
  std::string path = typed;
  // With "C:\data" shown, "sub" becomes "C:\data/sub", while "D:\x" is taken as typed because it
  // holds a separator or colon.
  if (std::strpbrk(typed, "\\/:") == nullptr) {
    path = current;
    if (!QELEndsWithBackslash(current)) path += '/';
    path += typed;
  }
  size_t length = path.size() < static_cast<size_t>(kNameSize) ? path.size() : kNameSize - 1;
  std::memcpy(buffer, path.data(), length);
  buffer[length] = 0;
  return current[0] != 0 ? 1 : 0;
}
