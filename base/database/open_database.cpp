// OpenDatabase: qualify the name, check it exists, ask the PL trigger and
// the read-only question, let the data-source layer open it (it talks to
// the user through the status callback meanwhile), refuse embedded PL too
// old to run, pick the form, create the window, then the revups an upgrade
// leaves behind.
#include "base/database/open_database.h"

#include "base/database/form_revup.h"
#include "base/database/status_callback.h"
#include "base/forms/form_record.h"
#include "base/settings/cfs_settings.h"
#include "base/shell/form_store.h"
#include "base/shell/form_window_hooks.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/triggers/database_pl.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/directories.h"
#include "core/files/file_lock.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/strings/string_copy.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int32_t kMsgFileNotFound = 5264;
constexpr int32_t kMsgDSErrorText = 5239;
constexpr int32_t kMsgDSErrorCodes = 5240;
constexpr int32_t kMsgLockedDatabase = 5228;
constexpr int32_t kMsgEmbeddedPLTooOld = 26914;
constexpr int32_t kMsgUntitled = 5053;
constexpr int32_t kStatusCheckEmbeddedPL = 49;
constexpr int32_t kLastFileFolder = 91;
constexpr int32_t kFormNameSize = 32;

bool FileExists(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

const char* BareName(const char* path) {
  const char* bare = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') bare = p + 1;
  return bare;
}

// The layer's reason, with the file it is about: at start-up several
// files may be opened, and the box must say which one failed.
void ReportOpenFailure(const char* path) {
  char text[256] = {};
  int32_t major = 0;
  int32_t minor = 0;
  if (!DSPeekError()) return;
  if (DSGetErrorText(text, sizeof text, &major, &minor) && text[0] != '\0') {
    std::string said = text;
    if (said.find(path) == std::string::npos) said = std::string(path) + ":\n" + said;
    QELErrorWindow(GetCurFormWindow(), kMsgDSErrorText, said.c_str(), nullptr);
  } else if (major != 0) {
    char a[16];
    char b[16];
    std::snprintf(a, sizeof a, "%d", major);
    std::snprintf(b, sizeof b, "%d", minor);
    QELErrorWindow(GetCurFormWindow(), kMsgDSErrorCodes, a, b);
  }
}

// Embedded PL of version '1' cannot run in this program.
bool EmbeddedPLTooOld(int32_t id) {
  char version[8] = {};
  DSPushDB(id);
  int32_t read = GetEmbeddedPLVersion(version, sizeof version);
  DSPopDB();
  return read && version[0] == '1';
}

}  // namespace

QELWindowRecord* OpenDatabase(char* name, int32_t checkEmbeddedPL) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  char path[kDatabasePathMax + 1] = {};
  DSQualifyDBName(name, path, sizeof path);
  if (!FileExists(path)) {
    QELErrorWindow(GetCurFormWindow(), kMsgFileNotFound, path, nullptr);
    return nullptr;
  }
  const FormWindowHooks& hooks = FormWindowHooksInUse();
  if (!hooks.openDBTrigger(path)) return nullptr;
  if (!ConfirmLockedDatabase(path)) return nullptr;
  DSStatus2(kStatusCheckEmbeddedPL, checkEmbeddedPL, 0);
  QELWaitCursor();
  int32_t id = DSOpen(path);
  if (id >= 0 && checkEmbeddedPL && EmbeddedPLTooOld(id)) {
    CloseStatusDialog();
    QELResetCursor();
    QELErrorWindow(GetCurFormWindow(), kMsgEmbeddedPLTooOld, nullptr, nullptr);
    DSClose(id);
    return nullptr;
  }
  CloseStatusDialog();
  QELResetCursor();
  if (id < 0) {
    ReportOpenFailure(path);
    return nullptr;
  }

  DSPushDB(id);
  if (DSRemote() && DSGetHostVersion() > 3) ShowHostNotices();
  QELstrncpy(name, BareName(path), kDatabasePathMax);
  char formName[kFormNameSize] = {};
  QELGlobalHandle form = 0;
  if (DSGetDefaultFormName(formName) && formName[0] != '\0') {
    QELPushWindow(QELMasterWindow());
    form = LoadFormByName(formName);
    QELPopWindow();
    if (form != 0 && !hooks.openFormTrigger(formName, &form)) {
      FreeForm(form);
      form = 0;
    }
  }
  if (form == 0) {
    formName[0] = '\0';
    form = NewEmptyForm(1);
    hooks.openFormTrigger("", &form);
  }
  QELWindowRecord* window =
      CreateFormWindow(nullptr, id, form, formName, name,
                       formName[0] != '\0' ? kModeQuery : kModeForms, checkEmbeddedPL);
  if (window == nullptr) {
    // The window has shown why; the database must not stay open without one.
    FreeForm(form);
    DSPopDB();
    DSClose(id);
    return nullptr;
  }
  DSSetCFSAvailability(id);
  // A host that searches in three dimensions gets the program's settings
  // for them at once (this database only).
  SendCFSSettings(0);
  RevupObjectNames();
  DSPopDB();
  if (FormWindowRecord* record = PushFormWindow(window)) {
    SetFormWindowTitle(window, record);
    PopFormWindow(record);
  } else {
    PopFormWindow(nullptr);
  }
  RevupForms(window);
  return window;
}

int32_t OpenDatabaseFile(const char* name, int32_t flag) {
  if (name == nullptr || name[0] == '\0') return 0;
  std::string full = name;
  if (std::strpbrk(name, "/\\") == nullptr) {
    char folder[kDatabasePathMax + 1] = {};
    QELGetDirStr(folder, kLastFileFolder);
    full = std::string(folder) + name;
  }
  for (char& c : full)
    if (c == '\\') c = '/';
  char buffer[kDatabasePathMax + 1] = {};
  QELstrncpy(buffer, full.c_str(), kDatabasePathMax);
  return OpenDatabase(buffer, flag) != nullptr ? 1 : 0;
}

void ComposeFormWindowTitle(char* out, const char* filePart, const char* formName, int32_t size) {
  if (out == nullptr || size <= 0) return;
  char untitled[64] = {};
  if (formName == nullptr || formName[0] == '\0') {
    QELLoadString(kMsgUntitled, untitled, sizeof untitled);
    formName = untitled;
  }
  std::snprintf(out, static_cast<size_t>(size), "%s/%s", filePart ? filePart : "", formName);
}

bool ConfirmLockedDatabase(const char* path) {
  if (!QELFileLocked(path)) return true;
  return QELYesNo(GetCurFormWindow(), kMsgLockedDatabase, nullptr, nullptr) != 0;
}
