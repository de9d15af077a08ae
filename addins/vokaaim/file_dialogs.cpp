#include "addins/vokaaim/file_dialogs.h"

#include "addins/vokaaim/file_dialog_rules.h"
#include "addins/vokaaim/vokaaim_app.h"
#include "platform/common_dialogs.h"
#include "platform/dialogs.h"

#include <vector>

namespace vokaaim {

namespace {

constexpr size_t kPathBuffer = 1024;

// The filter's pairs as the dialog takes them: each field NUL-ended, an
// empty field at the end.
std::string DialogFilter(const std::string& filter) {
  std::string out = filter;
  for (char& c : out)
    if (c == '|') c = '\0';
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

struct PreparedDialog {
  OPENFILENAMEA ofn{};
  std::vector<char> file = std::vector<char>(kPathBuffer, '\0');
  std::string filter, extension;
};

void Prepare(const FileDialogRequest& r, PreparedDialog* d) {
  d->filter = DialogFilter(r.filter);
  d->extension = DefaultExtension(r.pattern);
  r.fileName.copy(d->file.data(), kPathBuffer - 1);
  OPENFILENAMEA& o = d->ofn;
  o.lStructSize = sizeof o;
  // The library's main window owns the dialog, through the window of it
  // that is active (the manager, while it is open): so the dialog stands
  // over that window, never behind it.
  HWND main = TheApp().mainWindow;
  o.hwndOwner = main != 0 && IsWindow(main) ? GetLastActivePopup(main) : 0;
  o.lpstrFilter = d->filter.c_str();
  o.nFilterIndex = static_cast<DWORD>(InitialFilterIndex(r.pattern, r.filter));
  o.lpstrFile = d->file.data();
  o.nMaxFile = static_cast<DWORD>(kPathBuffer);
  o.lpstrInitialDir = r.initialDirectory.empty() ? nullptr : r.initialDirectory.c_str();
  o.lpstrTitle = r.title.c_str();
  o.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  o.lpstrDefExt = d->extension.c_str();
}

bool Fits(const std::string& text, int32_t size) { return size > 0 && text.size() <= static_cast<size_t>(size - 1); }

// The directory chooser's hook: only the directory and drive parts stay;
// the hidden name edit holds "None" so that OK is always accepted.
UINT_PTR CALLBACK DirectoryHook(HWND h, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (int id : {1089, 1090, 1152, 1120, 1136}) ShowWindow(GetDlgItem(h, id), SW_HIDE);
    SetDlgItemTextA(h, 1152, "None");
    SetFocus(GetDlgItem(h, 1121));
    return FALSE;
  }
  return 0;
}

}  // namespace

bool ShowOpenFileDialog(const FileDialogRequest& r, std::string* path) {
  if (!UsableFilePattern(r.pattern, r.filter)) return false;
  PreparedDialog d;
  Prepare(r, &d);
  if (!GetOpenFileNameA(&d.ofn)) return false;
  std::string chosen = d.file.data();
  if (!Fits(chosen, r.size)) return false;
  *path = chosen;
  return true;
}

int32_t ShowSaveFileDialog(const FileDialogRequest& r, std::string* path) {
  if (!UsableFilePattern(r.pattern, r.filter)) return -1;
  PreparedDialog d;
  Prepare(r, &d);
  if (!GetSaveFileNameA(&d.ofn)) return -1;
  int32_t index = static_cast<int32_t>(d.ofn.nFilterIndex);
  std::string chosen = SaveExtensionFor(d.file.data(), d.extension, r.filter, index);
  if (!Fits(chosen, r.size)) return -1;
  *path = chosen;
  return index;
}

bool ShowDirectoryDialog(HINSTANCE module, UINT templateId, const std::string& title,
                         const std::string& initialDirectory, int32_t size, std::string* directory) {
  std::vector<char> file(kPathBuffer, '\0');
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hInstance = module;
  o.lpstrFile = file.data();
  o.nMaxFile = static_cast<DWORD>(kPathBuffer);
  o.lpstrInitialDir = initialDirectory.empty() ? nullptr : initialDirectory.c_str();
  o.lpstrTitle = title.c_str();
  o.Flags = OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK;
  o.lpfnHook = DirectoryHook;
  o.lpTemplateName = MAKEINTRESOURCE(templateId);
  if (!GetOpenFileNameA(&o)) return false;
  std::string chosen = file.data();
  size_t cut = chosen.find_last_of("/\\");
  chosen = cut == std::string::npos ? std::string() : chosen.substr(0, cut + 1);
  if (size <= 0) return false;
  if (chosen.size() > static_cast<size_t>(size - 1)) chosen.resize(static_cast<size_t>(size - 1));
  *directory = chosen;
  return true;
}

}  // namespace vokaaim
