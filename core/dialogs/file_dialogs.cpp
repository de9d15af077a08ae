/*
 * Runs the platform's open and save dialogs and builds the pieces they need. Both public calls end
 * in Run, which makes the filter from string resources, fills the OPENFILENAMEA, and starts the
 * dialog directly or, when there is a callback, through the dialog engine. The caller's 260-byte
 * name buffer serves both ways: it carries the proposed name in and the chosen path out, and is
 * cut to the bare name after a confirmation. The filter and fill helpers are also used by the
 * directory chooser.
 */
#include "core/dialogs/file_dialogs.h"

#include "core/dialogs/dialog_engine.h"
#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/files/platform_info.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "platform/common_dialogs.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kNameSize = 260;

// The one argument QELRunCommonDialog hands to RunFileDialog, so the choice between open and save
// travels along with the structure.
struct FileDialog {
  OPENFILENAMEA ofn;
  bool save;
};

int32_t RunFileDialog(void* argument) {
  FileDialog* d = static_cast<FileDialog*>(argument);
  return d->save ? GetSaveFileNameA(&d->ofn) : GetOpenFileNameA(&d->ofn);
}

UINT_PTR CALLBACK Hook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return static_cast<UINT_PTR>(QELDialogProc(dialog, message, wparam, lparam));
}

// A template id of -1 means the standard dialog, and a null callback means no hook; the two are
// independent. Answers 1 when the user confirmed.
int32_t Run(QELWindowRecord* record, bool save, int32_t extension_id, int32_t directory_code,
            char* name, int32_t title_id, int32_t template_id, QELEventProc callback) {
  if (name == nullptr) return 0;
  char filter[256] = {0};
  char default_ext[16] = {0};
  qelBuildFileFilter(extension_id, filter, sizeof filter, default_ext, sizeof default_ext);
  char directory[MAX_PATH + 1] = {0};
  if (directory_code != 0) {
    QELGetDirStr(directory, directory_code);
    QELRemoveBackslash(directory);
  }
  char title[255] = {0};
  FileDialog d{};
  d.save = save;
  OPENFILENAMEA& o = d.ofn;
  // Resets the structure, so the title and flags below must follow it. The filter, directory and
  // title buffers are only pointed to and must stay alive until the dialog returns.
  qelFillFileDialog(&o, record, filter, name, directory_code != 0 ? directory : nullptr,
                    default_ext);
  if (title_id != 0 && QELLoadString(title_id, title, sizeof title) > 0) o.lpstrTitle = title;
  // Saving asks before overwriting a file, while opening insists that the file exists; both
  // require an existing path.
  o.Flags = save ? (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST)
                 : (OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  if (QELIsExplorerStyleSupported()) o.Flags |= OFN_EXPLORER;
  if (template_id != -1) {
    o.Flags |= OFN_ENABLETEMPLATE;
    o.lpTemplateName = MAKEINTRESOURCE(template_id);
  }
  int32_t result = 0;
  if (callback != nullptr) {
    o.Flags |= OFN_ENABLEHOOK;
    o.lpfnHook = Hook;
    result = QELRunCommonDialog(RunFileDialog, template_id, &d, callback);
  } else {
    result = RunFileDialog(&d);
  }
  // The directory the user went to is kept, confirmed or not.
  const char* slash = std::strrchr(name, '/');
  const char* backslash = std::strrchr(name, '\\');
  // Has to come before the name is cut to its bare form below, which removes the path. A name
  // without any separator leaves the document directory as it is.
  if (slash != nullptr || backslash != nullptr) QELSetDirStr(name, kQELDirDocument);
  if (!result) return 0;
  char bare[kNameSize] = {0};
  // Goes through a second buffer because source and target of the copy must not overlap.
  QELStripPathN(bare, name, kNameSize);
  std::snprintf(name, kNameSize, "%s", bare);
  return 1;
}

}  // namespace

// Keeps the pointers it is given, so filter, name, initial folder and extension must outlive the
// dialog. The name buffer must have 260 bytes, since that size is announced to the dialog whatever
// the caller really has.
void qelFillFileDialog(OPENFILENAMEA* o, QELWindowRecord* record, const char* filter, char* name,
                       const char* initial_dir, const char* default_ext) {
  *o = OPENFILENAMEA{};
  o->lStructSize = sizeof *o;
  o->hwndOwner = record != nullptr ? record->window : 0;
  o->hInstance = QELGetInstance();
  o->lpstrFilter = filter;
  o->nFilterIndex = 1;
  o->lpstrFile = name;
  o->nMaxFile = kNameSize;
  o->lpstrInitialDir = initial_dir;
  // A null extension tells the dialog to append nothing when the user types a name without one.
  o->lpstrDefExt = default_ext != nullptr && default_ext[0] != 0 ? default_ext : nullptr;
}

int32_t qelBuildFileFilter(int32_t extension_id, char* filter, int32_t size, char* default_ext,
                           int32_t ext_size) {
  char pattern[10] = {0};
  // A missing pattern reads as a blank, so the list still ends with All
  // Files (an empty one would end the list right after its description).
  if (QELLoadString(extension_id, pattern, sizeof pattern) <= 0) std::snprintf(pattern, sizeof pattern, " ");
  char description[80] = {0};
  // The description's string id lies 120 above the pattern's, so pattern 50 goes with description
  // 170. Without one the pattern describes itself.
  if (QELLoadString(extension_id + 120, description, sizeof description) <= 0) {
    std::snprintf(description, sizeof description, "%s", pattern);
  }
  // Pattern "*.txt" described as "Text" gives "Text (*.txt)|*.txt|All Files (*.*)|*.*|", 39
  // characters. Each bar becomes a NUL below, so neither string may contain a bar of its own.
  int n = std::snprintf(filter, static_cast<size_t>(size), "%s (%s)|%s|%s (%s)|%s|", description,
                        pattern, pattern, "All Files", "*.*", "*.*");
  if (n < 0 || n >= size) n = size - 1;
  // The last character is the separator: each occurrence ends a string.
  char separator = n > 0 ? filter[n - 1] : '|';
  for (int i = 0; i < n; ++i) {
    if (filter[i] == separator) filter[i] = 0;
  }
  if (n + 1 < size) filter[n + 1] = 0;
  if (default_ext != nullptr && ext_size > 0) {
    default_ext[0] = 0;
    // Skips the leading "*." of the pattern: "*.txt" gives "txt", while "*.*" and the blank
    // pattern leave the extension empty.
    if (std::strlen(pattern) > 2 && pattern[2] != '*') {
      std::snprintf(default_ext, static_cast<size_t>(ext_size), "%s", pattern + 2);
    }
  }
  return n;
}

// The name is cleared over its full 260 bytes, so nothing is proposed. The null check must come
// before that, although Run has one too.
int32_t QELGetFile(QELWindowRecord* record, int32_t extension_id, int32_t directory_code,
                   char* name, int32_t title_id, int32_t template_id, QELEventProc callback) {
  if (name == nullptr) return 0;
  std::memset(name, 0, kNameSize);
  return Run(record, false, extension_id, directory_code, name, title_id, template_id, callback);
}

// Unlike QELGetFile this leaves the name alone, so the caller's text appears as the proposed file
// name.
int32_t QELSaveFile(QELWindowRecord* record, int32_t, int32_t extension_id,
                    int32_t directory_code, char* name, int32_t title_id, int32_t template_id,
                    QELEventProc callback) {
  return Run(record, true, extension_id, directory_code, name, title_id, template_id, callback);
}
