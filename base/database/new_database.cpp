// New Database and Configure Database. The database password typed in the
// New Database file dialog is masked there, handed to the data-source
// layer once and wiped when the command ends; the password the layer asks
// for while configuring is kept by the status callback for this one
// command only.
#include "base/database/new_database.h"

#include "base/database/connection_dialogs.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/definition/create_database.h"
#include "base/shell/form_window_stack.h"
#include "base/triggers/database_trust.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/edit_selection.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/platform_info.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Creates databases, local or remote, and changes the settings of closed ones. NewDatabase runs
// the save dialog, whose hook fills g_new, then creates the file and opens it; ConfigureDatabase
// picks a file, finds out whether it is remote and runs the matching dialog. Both allocate a
// connection block and make it current for the duration, because the remote helpers fetch it with
// GetCurrentConnBlock. Each detaches the block before freeing it.
enum : int32_t {
  kPasswordEdit = 16,
  kLocalRadio = 17,
  kRemoteRadio = 18,
  kFileNameEdit = 1152,
  kLoggingCheck = 20,
  kDatabaseFiles = 39,
  kDataFolder = 91,
  kExplorerTemplate = 4607,
  kClassicTemplate = 4538,
  kRemoteNewDialog = 4591,
  kRemoteConfigDialog = 4561,
  kLocalConfigDialog = 4528,
  kSaveTitle = 5129,
  kNewTitle = 5791,
  kMsgCannotCreate = 5093,
  kMsgFileNotFound = 5264,
  kMsgOpenDatabase = 5142,
  kMsgConfigFailed = 5227,
  kMsgErrorText = 5239,
  kMsgErrorCodes = 5240,
  kMsgPasswordBytes = 5800,
  kPasswordLengthCheck = 14,
};

// What the save dialog's hook leaves for NewDatabase: the kind of database and the password. It is
// reset at the start of each run.
struct NewRun {
  int32_t local = 1;
  char password[kNewDbPasswordMax + 1] = "";
};
NewRun g_new;
// Shared with ConfigureLocalDatabaseDlgProc, which receives nothing but the event.
char g_configPath[kDatabasePathMax + 1] = "";

// explicit_bzero is used because a plain memset of a buffer that is not read again may be
// optimised away.
void Wipe(char* buffer, size_t size) { explicit_bzero(buffer, size); }

bool FileExists(const char* path) {
  // Only a regular file counts; a folder of that name does not.
  struct stat info {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The chosen name joined to the folder the file dialog left, with the
// database extension when it has none.
void QualifyChosen(const char* chosen, char* path, int32_t size) {
  std::string full = chosen;
  if (std::strpbrk(chosen, "/\\") == nullptr) {
    char folder[kDatabasePathMax + 1] = "";
    QELGetDirStr(folder, kDataFolder);
    // The two parts are joined without adding a separator, so the folder string has to end in one:
    // "/data/" and "stock" give "/data/stock".
    full = std::string(folder) + chosen;
  }
  for (char& c : full)
    if (c == '\\') c = '/';
  DSQualifyDBName(full.c_str(), path, size);
}

bool MultiByteInstalled() { return GetSystemMetrics(SM_DBCSENABLED) != 0; }

// 0 to let the dialog end, 1 to keep it open (password refused).
int32_t CheckPassword(QELWindowRecord* d) {
  QELGetDlgItemText(d, kPasswordEdit, g_new.password, kNewDbPasswordMax);
  bool highBit = false;
  // Looks for a byte of 0x80 or above. Such a password is refused only on a system with
  // double-byte support.
  for (const char* p = g_new.password; *p; ++p) highBit = highBit || (static_cast<unsigned char>(*p) & 0x80);
  if (!highBit || !MultiByteInstalled()) return 0;
  // A refused password is removed from both the edit field and the copy kept here, so the user
  // starts from an empty field.
  QELSetDlgItemText2(d, kPasswordEdit, "");
  Wipe(g_new.password, sizeof g_new.password);
  QELErrorWindow(d, kMsgPasswordBytes, nullptr, nullptr);
  return 1;
}

void ShowPendingError(QELWindowRecord* window) {
  char text[256] = "";
  int32_t major = 0, minor = 0;
  // When there is no text the two numbers are shown instead, so the call is relied on to fill them
  // in that case too.
  if (DSGetErrorText(text, 80, &major, &minor)) {
    QELErrorWindow(window, kMsgErrorText, text, nullptr);
    return;
  }
  char first[16], second[16];
  std::snprintf(first, sizeof first, "%d", major);
  std::snprintf(second, sizeof second, "%d", minor);
  QELErrorWindow(window, kMsgErrorCodes, first, second);
}

// The file is created before the connection dialog runs, so each later failure has to close the
// handle and remove the file. Returns the opened window, or null when nothing was made or opened.
QELWindowRecord* CreateRemote(QELWindowRecord* parent, char* path) {
  // An empty password is passed as null, meaning none, here and in the calls below.
  int32_t handle = WSCreateOpen(path, g_new.password[0] ? g_new.password : nullptr);
  if (handle < 0) {
    QELErrorWindow(parent, kMsgCannotCreate, path, nullptr);
    return nullptr;
  }
  RemoteConfigState& c = RemoteConfig();
  c.text[0] = 0;
  c.accessName[0] = 0;
  c.sqlChoice = 0;
  // Gives the dialog its starting value; the user's choice is written once the file is closed.
  c.logging = DSGetLogging(handle);
  if (RunNetworkDialog(parent, kRemoteNewDialog, RemoteDatabaseDlgProc) != 1) {
    // The half-made file goes: the user made nothing.
    WSCreateClose(handle);
    std::remove(path);
    return nullptr;
  }
  DSConnBlock block = GetCurrentConnBlock();
  int32_t made = c.sqlChoice ? WSCreateSQLDB(handle, c.text, c.accessName, block)
                             : WSCreateRemoteDB(handle, c.text, block);
  // The close stands first in the condition so that it runs even when the creation failed. A
  // failure of either one removes the file.
  if (!WSCreateClose(handle) || !made) {
    if (DSPeekError()) ShowPendingError(parent);
    else QELErrorWindow(parent, kMsgCannotCreate, path, nullptr);
    std::remove(path);
    return nullptr;
  }
  DSSetDBLogging(path, c.logging, g_new.password[0] ? g_new.password : nullptr);
  if (c.publicRafChanged) DSSetPublicRAFname(path, c.publicRaf);
  return OpenDatabase(path, 1);
}

void ConfigureRemote(QELWindowRecord* window, const char* path) {
  RemoteConfigState& c = RemoteConfig();
  DSConnBlock block = GetCurrentConnBlock();
  c.logging = DSGetDBLogging(path);
  // Values below -1 end the command without a message; -1 itself still goes on to the dialog.
  if (c.logging < -1) return;
  if (RunNetworkDialog(window, kRemoteConfigDialog, RemoteDatabaseDlgProc) != 1) return;
  bool sql = c.sqlChoice != 0;
  // The text field serves both kinds of source: it is passed here only when SQL is not chosen, and
  // to DSSetRemoteSQL below when it is. The kind not in use gets nulls, so a switch from one to
  // the other leaves no old setting passed along.
  int32_t ok = DSSetRemoteConfig(path, sql || !c.text[0] ? nullptr : c.text, block);
  if (ok) {
    ok = sql && c.accessName[0] ? DSSetRemoteSQL(path, c.text, c.accessName, block)
                                : DSSetRemoteSQL(path, nullptr, nullptr, block);
  }
  if (!ok) {
    QELErrorWindow(window, kMsgConfigFailed, nullptr, nullptr);
    return;
  }
  // Reached only after both remote settings were accepted.
  DSSetDBLogging(path, c.logging, nullptr);
}

}  // namespace

// Serves two dialog styles. The Explorer style announces OK as a CDN_FILEOK notification, the
// classic one as an IDOK command, and both paths go through CheckPassword.
int32_t NewDatabaseDlgHook(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case WM_INITDIALOG: {
      g_new.local = 1;
      QELRadioButton(d, kLocalRadio, kRemoteRadio, kLocalRadio);
      QELSetDlgItemText2(d, kPasswordEdit, "");
      // In the Explorer style the template is a child of the file dialog, so the name field is
      // sought in the parent first; in the classic style it sits in the dialog itself.
      HWND name = GetDlgItem(GetParent(d->window), kFileNameEdit);
      if (!name) name = GetDlgItem(d->window, kFileNameEdit);
      // The range 0 to -1 selects the whole text, so typing replaces the proposed name.
      if (name) SendMessageA(name, EM_SETSEL, 0, -1);
      return 0;
    }
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      int32_t code = HIWORD(e->wparam);
      if (id == kLocalRadio || id == kRemoteRadio) {
        g_new.local = id == kLocalRadio;
        QELRadioButton(d, kLocalRadio, kRemoteRadio, id);
        return 1;
      }
      if (id == kPasswordEdit && code == EN_CHANGE) {
        int32_t answer = QELCheckItemLength(d, kPasswordEdit, kPasswordLengthCheck);
        // The copy is refreshed on each change, after the length check had its chance to act on
        // the field.
        QELGetDlgItemText(d, kPasswordEdit, g_new.password, kNewDbPasswordMax);
        return answer;
      }
      // The classic dialog: the hook sees OK first.
      if (id == IDOK) return CheckPassword(d);
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(e->lparam);
      if (header && header->code == static_cast<UINT>(CDN_FILEOK)) {
        int32_t keep = CheckPassword(d);
        // For a notification the dialog manager reads the answer from DWLP_MSGRESULT, and a
        // nonzero value there keeps the file dialog open.
        SetWindowLongPtrA(d->window, DWLP_MSGRESULT, keep);
        return keep;
      }
      return 0;
    }
    default:
      return 0;
  }
}

// From the dialog onwards each return wipes the password, including those taken before anything is
// created. A new return added here must do the same.
QELWindowRecord* NewDatabase(QELWindowRecord* parent) {
  g_new = NewRun{};
  RemoteConfig().publicRafChanged = 0;
  char chosen[kDatabasePathMax + 1] = "";
  bool explorer = QELIsExplorerStyleSupported() != 0;
  int32_t confirmed = QELSaveFile(parent, 0, kDatabaseFiles, kDataFolder, chosen, explorer ? kNewTitle : kSaveTitle,
                                  explorer ? kExplorerTemplate : kClassicTemplate, NewDatabaseDlgHook);
  if (!confirmed) {
    Wipe(g_new.password, sizeof g_new.password);
    return nullptr;
  }
  DSConnBlock block = DSAllocConnBlock();
  if (!block) {
    Wipe(g_new.password, sizeof g_new.password);
    return nullptr;
  }
  DSInitConnBlock(block);
  DSSetConnBlockConnType(block, -1);
  DSSetConnBlockPacketSize(block, "512");
  // Must come before the creation calls, since CreateRemote takes its block from
  // GetCurrentConnBlock.
  SetCurrentConnBlock(block);
  char path[kDatabasePathMax + 1] = "";
  QualifyChosen(chosen, path, sizeof path);
  QELWindowRecord* window = nullptr;
  if (g_new.local) {
    // The open is tried only after the creation succeeded; otherwise the result stays null.
    if (CreateLocalDatabase(parent, path, g_new.password[0] ? g_new.password : nullptr)) window = OpenDatabase(path, 1);
  } else {
    window = CreateRemote(parent, path);
  }
  // A database this program just made holds nothing it did not write.
  if (window) TrustCurrentDatabasePL();
  // Detached first, so that the current block never points at freed memory.
  SetCurrentConnBlock(nullptr);
  DSFreeConnBlock(block);
  Wipe(g_new.password, sizeof g_new.password);
  return window;
}

int32_t ConfigureLocalDatabaseDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    // A positive value ticks the box; zero and negative answers both show it clear.
    QELCheckBox(d, kLoggingCheck, DSGetDBLogging(g_configPath) > 0 ? 1 : 0);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  switch (LOWORD(e->wparam)) {
    case kLoggingCheck:
      // The box does not change by itself, so its state is inverted by hand.
      QELCheckBox(d, kLoggingCheck, !QELIsCheckBoxChecked(d, kLoggingCheck));
      return 1;
    case IDOK:
      // A failure is reported, but the dialog closes all the same.
      if (!DSSetDBLogging(g_configPath, QELIsCheckBoxChecked(d, kLoggingCheck), nullptr))
        QELErrorWindow(d, kMsgConfigFailed, nullptr, nullptr);
      QELEndDialog(d, 1);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

void ConfigureDatabase(QELWindowRecord* parent) {
  RemoteConfigState& c = RemoteConfig();
  // Clears what an earlier command left, above all publicRafChanged, which decides on the write at
  // the end.
  c = RemoteConfigState{};
  char chosen[kDatabasePathMax + 1] = "";
  if (!QELGetFile(parent, kDatabaseFiles, kDataFolder, chosen, 0, -1, nullptr)) return;
  QualifyChosen(chosen, g_configPath, sizeof g_configPath);
  if (!FileExists(g_configPath)) {
    QELErrorWindow(GetCurFormWindow(), kMsgFileNotFound, g_configPath, nullptr);
    return;
  }
  DSConnBlock block = DSAllocConnBlock();
  if (!block) return;
  // A password the layer asks for is typed once for the whole command.
  SetPasswordReuse(1);
  DSGetPublicRAFname(g_configPath, c.publicRaf);
  DSInitConnBlock(block);
  SetCurrentConnBlock(block);
  // A database that is already open is refused, and its settings are not read.
  if (DSAlreadyOpen(g_configPath) >= 0) {
    QELErrorWindow(parent, kMsgOpenDatabase, g_configPath, nullptr);
  } else if (DSGetRemoteConfig(g_configPath, c.text, block) &&
             DSGetRemoteSQL(g_configPath, c.text, c.accessName, block)) {
    ConfigureRemote(parent, g_configPath);
  } else if (!DSPeekError()) {
    QELDialogBox(parent, kLocalConfigDialog, ConfigureLocalDatabaseDlgProc);
  } else {
    ShowPendingError(parent);
  }
  SetCurrentConnBlock(nullptr);
  DSFreeConnBlock(block);
  // Pairs with the call that switched reuse on; there is no return between the two.
  SetPasswordReuse(0);
  if (c.publicRafChanged) DSSetPublicRAFname(g_configPath, c.publicRaf);
}
