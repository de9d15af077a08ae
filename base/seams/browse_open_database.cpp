// The least of opening a database the program relies on until the
// database connection subsystem is built: the file is opened through the
// data-source layer, its default stored form (else an empty one) is shown
// in a new form window.
#include "base/forms/form_record.h"
#include "base/seams/browse_seam.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/framework/input_and_timers.h"
#include "core/strings/string_copy.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int32_t kMsgFileNotFound = 5264;
constexpr int32_t kMsgDSErrorText = 5239;
constexpr int32_t kMsgDSErrorCodes = 5240;
constexpr int32_t kPathMax = 260;
constexpr int32_t kLastFileFolder = 91;

// Returns a pointer into `path`, not a copy, so it lives only as long as `path`. A path ending in
// a separator gives an empty name.
const char* BareName(const char* path) {
  const char* bare = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') bare = p + 1;
  return bare;
}

// The error text is preferred. The codes are shown only when the text is empty or unavailable and
// `major` was filled in; with no pending error both stay 0 and no message appears.
void ReportOpenFailure() {
  char text[256] = {};
  int32_t major = 0;
  int32_t minor = 0;
  if (DSPeekError() && DSGetErrorText(text, sizeof text, &major, &minor) && text[0] != '\0') {
    QELErrorWindow(GetCurFormWindow(), kMsgDSErrorText, text, nullptr);
  } else if (major != 0) {
    char a[16];
    char b[16];
    std::snprintf(a, sizeof a, "%d", major);
    std::snprintf(b, sizeof b, "%d", minor);
    QELErrorWindow(GetCurFormWindow(), kMsgDSErrorCodes, a, b);
  }
}

}  // namespace

// Returns 1 once the window exists and 0 on every earlier exit. The file check and the trigger
// come before DSOpen, so those exits have nothing to release.
int32_t OpenDatabaseFile(const char* name, int32_t flag) {
  if (name == nullptr || name[0] == '\0') return 0;
  // A bare name lies in the folder the files were last chosen from (the
  // start files' folder too).
  std::string full = name;
  if (std::strpbrk(name, "/\\") == nullptr) {
    char folder[kPathMax + 1] = {};
    QELGetDirStr(folder, kLastFileFolder);
    // Joined without a separator, so the folder string has to end in one.
    full = std::string(folder) + name;
  }
  // stat needs forward slashes.
  for (char& c : full)
    if (c == '\\') c = '/';
  char path[kPathMax + 1] = {};
  DSQualifyDBName(full.c_str(), path, sizeof path);
  struct stat info {};
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
    QELErrorWindow(GetCurFormWindow(), kMsgFileNotFound, path, nullptr);
    return 0;
  }
  const FormWindowHooks& hooks = FormWindowHooksInUse();
  // The trigger can refuse the database before it is opened; the refusal shows no message here.
  if (!hooks.openDBTrigger(path)) return 0;
  QELWaitCursor();
  int32_t id = DSOpen(path);
  QELResetCursor();
  if (id < 0) {
    ReportOpenFailure();
    return 0;
  }
  // The default form lookup takes no id and works on the pushed database, so the push must come
  // first; DSPopDB balances it before the window is checked.
  DSPushDB(id);
  char formName[32] = {};
  QELGlobalHandle form = 0;
  if (DSGetDefaultFormName(formName) && formName[0] != '\0') {
    form = LoadFormByName(formName);
    // The trigger gets the handle's address and may change it. A refused form is freed and zeroed,
    // which leads into the empty form below.
    if (form != 0 && !hooks.openFormTrigger(formName, &form)) {
      FreeForm(form);
      form = 0;
    }
  }
  if (form == 0) {
    // Cleared because the name also picks the mode: a stored form opens in kModeQuery, an empty
    // one in kModeForms.
    formName[0] = '\0';
    form = NewEmptyForm(1);
    hooks.openFormTrigger("", &form);
  }
  QELWindowRecord* window =
      CreateFormWindow(nullptr, id, form, formName, BareName(path),
                       formName[0] != '\0' ? kModeQuery : kModeForms, flag);
  DSPopDB();
  // Without a window, the form and the database are still this function's to release.
  if (window == nullptr) {
    FreeForm(form);
    DSClose(id);
    return 0;
  }
  if (FormWindowRecord* record = PushFormWindow(window)) {
    SetFormWindowTitle(window, record);
    PopFormWindow(record);
  } else {
    PopFormWindow(nullptr);
  }
  return 1;
}

void ComposeFormWindowTitle(char* out, const char* databaseName, const char* formName,
                            int32_t size) {
  // Null names count as empty, and snprintf cuts a long title to `size` with its terminator kept.
  if (out == nullptr || size <= 0) return;
  std::snprintf(out, static_cast<size_t>(size), "%s/%s", databaseName ? databaseName : "",
                formName ? formName : "");
}
