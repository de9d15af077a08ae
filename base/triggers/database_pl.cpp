// The database program's PL interpreter and the PL programs stored in a
// database. Programs travel between the database and the loader through
// unique private temporary files (created 0600 in the temporary folder, never
// a fixed name another user could plant). An import swaps the new parts in
// only when every part is stored, so a failure keeps the old program.
#include "base/triggers/database_pl.h"
#include "vokalib/builtins/core_builtins.h"

#include "base/triggers/database_trust.h"
#include "base/triggers/pl_work_queue.h"
#include "base/triggers/trigger_form_table.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/memory/global_handle.h"
#include "pl/core/epl_format.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_interpreter.h"
#include "pl/core/program_table.h"
#include "pl/host/startup_programs.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_types.h"
#include "vokalib/ds/ds_session.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNotExecutable = 26874;
constexpr int32_t kIncompatible = 26875;
constexpr int32_t kCorrupted = 26909;
constexpr int32_t kTooOld = 26910;
constexpr int32_t kNoImportMemory = 26911;
constexpr int32_t kUpgradeFailed = 26912;
constexpr int32_t kNoDiskSpace = 26916;
constexpr int32_t kNoInterpreter = 26921;
constexpr int32_t kImportNotStored = 26922;
constexpr int32_t kUpgradeDialog = 184;
constexpr int32_t kUpgradedDialog = 185;
constexpr int32_t kDeletedDialog = 186;
constexpr int32_t kReadOnlyDialog = 187;
constexpr int32_t kUpgradeButton = 100;
constexpr int32_t kDeleteButton = 101;
constexpr int32_t kMaxParts = 10000;  // "EmbedEPL9999" is the longest name that fits
constexpr size_t kMaxProgramBytes = 64u * 1024u * 1024u;
constexpr int32_t kMaxStoredPrograms = 50;
constexpr int32_t kFileNameMax = 520;

bool g_interpreterRunning = false;
// The temporary program of the embedded program being loaded.
std::string g_extractPath;
int32_t g_failStorePart = -1;

std::string PartName(const char* prefix, int32_t part) {
  char name[24];
  snprintf(name, sizeof name, "%s%d", prefix, static_cast<int>(part));
  return name;
}

std::string PartDescription(int32_t part) {
  char text[48];
  snprintf(text, sizeof text, "Part %d of pl startup program", static_cast<int>(part));
  return text;
}

int32_t EmbeddedPart(int32_t part) {
  return DSGetObjNumberFromName(kEmbeddedPLType, PartName("EmbedEPL", part).c_str());
}

// The database's file name without folder and extension.
std::string BareDatabaseName() {
  char name[300] = "";
  DSGetDbName(name, sizeof name);
  std::string bare = name;
  size_t dot = bare.rfind('.');
  if (dot != std::string::npos && dot > 0) bare.resize(dot);
  return bare;
}

std::string FileNameOnly(const std::string& path) {
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool HasExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t sep = name.find_last_of("/\\");
  return dot != std::string::npos && (sep == std::string::npos || dot > sep);
}

// A new private file "qel??????.epl" in the temporary folder; its path, with
// the descriptor open for writing in *fd, or empty.
std::string MakeTemporaryProgram(int* fd) {
  std::string dir = pl::PLGetDirStr(96);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::string pattern = dir + "qelXXXXXX.epl";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  *fd = mkstemps(path.data(), 4);
  if (*fd < 0) return "";
  fchmod(*fd, 0600);
  return path.data();
}

bool WriteAll(int fd, const void* bytes, size_t size) {
  const char* p = static_cast<const char*>(bytes);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The bytes of an object; false when it is absent or cannot be read.
bool ReadObject(int32_t number, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (number < 0) return false;
  int32_t size = 0;
  QELGlobalHandle h = DSGetObjHandle(number, &size);
  if (h == 0) return false;
  const uint8_t* p = static_cast<const uint8_t*>(QELGlobalLock(h));
  bool ok = p != nullptr || size == 0;
  if (p != nullptr && size > 0 && size <= QELGlobalSize(h)) bytes->assign(p, p + size);
  else if (size > 0) ok = false;
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return ok;
}

// Reads a whole file; 0, or 4 when it cannot be opened or read, 6 without
// memory for it.
int32_t ReadProgramFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return 4;
  bytes->clear();
  uint8_t chunk[8192];
  size_t n;
  int32_t result = 0;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) {
    if (bytes->size() + n > kMaxProgramBytes) {
      result = 6;
      break;
    }
    bytes->insert(bytes->end(), chunk, chunk + n);
  }
  if (result == 0 && ferror(f)) result = 4;
  fclose(f);
  return result;
}

std::string ResolveProgramFile(const char* fileName, int code) {
  std::string name = fileName != nullptr ? fileName : "";
  if (name.size() > static_cast<size_t>(kFileNameMax)) name.resize(kFileNameMax);
  if (!HasExtension(name)) name += ".epl";
  return pl::PLResolveFileName(name, code);
}

// Deletes type-99 parts named prefix0, prefix1, ... until one is missing.
void DeleteParts(const char* prefix) {
  for (int32_t part = 0; part < kMaxParts; ++part) {
    int32_t number = DSGetObjNumberFromName(kEmbeddedPLType, PartName(prefix, part).c_str());
    if (number < 0 || !DSDeleteObj(number)) break;
  }
}

// Writes every part in number order; the first 8 bytes into version. 1
// when all were written, 0 when none exists, -1 when one could not be
// written in full, -2 when one could not be read.
int32_t WriteParts(int fd, char* version) {
  if (version != nullptr) memset(version, 0, 9);
  size_t total = 0;
  std::vector<uint8_t> bytes;
  int32_t part = 0;
  for (; part < kMaxParts; ++part) {
    int32_t number = EmbeddedPart(part);
    if (number < 0) break;
    if (!ReadObject(number, &bytes)) return -2;
    if (!bytes.empty() && !WriteAll(fd, bytes.data(), bytes.size())) return -1;
    for (size_t i = 0; version != nullptr && i < bytes.size() && total + i < 8; ++i)
      version[total + i] = static_cast<char>(bytes[i]);
    total += bytes.size();
  }
  return part == 0 ? 0 : 1;
}

// Loads a program file under the name, checking first that the running
// interpreter exists.
bool LoadRenamed(const std::string& path, const std::string& name, bool replace, bool argument) {
  if (!g_interpreterRunning) return false;
  return pl::BaseLoadPLProgramWithRename(path.c_str(), name.c_str(), replace, argument);
}

// Unloads a program of that name whatever its use count.
void UnloadAll(const std::string& name) {
  for (int i = 0; i < 100 && pl::FindPLProgram(name.c_str()) >= 0; ++i)
    if (pl::UnloadPLProgram(name.c_str()) < 0) break;
}

int32_t SimpleDialogProc(QELEvent* event) {
  if (event->message == WM_COMMAND &&
      (LOWORD(event->wparam) == IDOK || LOWORD(event->wparam) == IDCANCEL)) {
    QELEndDialog(event->record, IDOK);
    return 1;
  }
  return event->message == WM_INITDIALOG ? 1 : 0;
}

int32_t UpgradeDialogProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) return 1;
  if (event->message != WM_COMMAND) return 0;
  switch (LOWORD(event->wparam)) {
    case kUpgradeButton:
      if (UpgradeEmbeddedPLFile()) {
        QELEndDialog(event->record, kUpgradeButton);
      } else {
        QELErrorWindow(event->record, kUpgradeFailed, nullptr, nullptr);
        QELEndDialog(event->record, kDeleteButton);
      }
      return 1;
    case kDeleteButton: QELEndDialog(event->record, kDeleteButton); return 1;
    case IDCANCEL: return 1;  // Esc does not close the question
    default: return 0;
  }
}

// Dialog 184 on a "101R" program; true when the temporary program may be
// loaded (it was upgraded and stored again).
bool OfferUpgrade() {
  int32_t answer = QELDialogBox(nullptr, kUpgradeDialog, UpgradeDialogProc);
  if (answer == kUpgradeButton) {
    QELDialogBox(nullptr, kUpgradedDialog, SimpleDialogProc);
    char fileName[kFileNameMax + 1];
    GetEmbeddedPLFileName(fileName, sizeof fileName);
    bool trusted = IsDatabasePLTrusted() != 0;
    ImportEmbeddedPL(g_extractPath.c_str());
    // The upgraded program keeps the name of the file it came from.
    if (fileName[0] != '\0' && strcmp(fileName, "<unavailable>") != 0)
      DSPutObj(kEmbeddedPLNameType, "eplfilename", 0, fileName,
               static_cast<int32_t>(strlen(fileName)), nullptr);
    if (trusted) TrustCurrentDatabasePL();
    return true;
  }
  if (answer == kDeleteButton) {
    DeleteEmbeddedPL();
    QELDialogBox(nullptr, kDeletedDialog, SimpleDialogProc);
  }
  return false;
}

// Records a change this program made to a database whose programs were
// trusted, so the change does not ask again.
struct TrustKeeper {
  bool trusted = IsDatabasePLTrusted() != 0;
  ~TrustKeeper() {
    if (trusted) TrustCurrentDatabasePL();
  }
};

}  // namespace

namespace base_testing {
void FailEmbeddedPLPartStoreForTest(int32_t part) { g_failStorePart = part; }
}  // namespace base_testing

int32_t StartBasePLInterpreter() {
  if (!pl::InitPLInterpreter()) {
    // The program goes on without PL: no queue, no start-up programs.
    QELErrorWindow(nullptr, kNoInterpreter, nullptr, nullptr);
    return 0;
  }
  g_interpreterRunning = true;
  // The database core's own group: the add-ins the start-up programs load
  // reach the open databases through it.
  vokalib_builtins::InstallCoreBuiltins();
  AllocPLQueue();
  pl::RunBaseStartupPrograms();
  return 1;
}

void CloseBasePLInterpreter() {
  if (g_interpreterRunning) pl::ClosePLInterpreter();
  g_interpreterRunning = false;
  FreePLQueue();
  FreeTriggerFormTable();
}

int32_t BasePLInterpreterRunningForTest() { return g_interpreterRunning ? 1 : 0; }

int32_t ImportEmbeddedPL(const char* fileName) {
  if (!DSLocalFileIsWriteable()) return 0;
  std::string path = ResolveProgramFile(fileName, 91);
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return errno != 0 ? -errno : -1;
  TrustKeeper keeper;
  std::vector<uint8_t> chunk;
  int32_t part = 0;
  bool stored = true;
  bool stop = false;
  for (; !stop; ++part) {
    try {
      chunk.resize(kEmbeddedPLPartSize);
    } catch (const std::bad_alloc&) {
      QELErrorWindow(nullptr, kNoImportMemory, nullptr, nullptr);
      stored = false;
      break;
    }
    size_t n = fread(chunk.data(), 1, chunk.size(), f);
    if (ferror(f) || part >= kMaxParts) {
      stored = false;
      break;
    }
    if (n == 0 && part > 0) break;
    chunk.resize(n);
    if (part == 0) {
      int check = pl::CheckEPLVersionInBuffer(chunk.data(), chunk.size());
      if (check != 0) {
        std::string shown = FileNameOnly(path);
        QELErrorWindow(nullptr, check == 1 ? kNotExecutable : kIncompatible, shown.c_str(), nullptr);
        fclose(f);
        return 0;
      }
    }
    // New parts wait under other names until every one is stored.
    std::string name = PartName("EmbedNEW", part);
    if (part == g_failStorePart ||
        !DSPutObj(kEmbeddedPLType, name.c_str(), 0, chunk.data(), static_cast<int32_t>(n),
                  PartDescription(part).c_str())) {
      stored = false;
      break;
    }
    if (n < static_cast<size_t>(kEmbeddedPLPartSize)) stop = true;
  }
  fclose(f);
  g_failStorePart = -1;
  if (!stored) {
    DeleteParts("EmbedNEW");
    QELErrorWindow(nullptr, kImportNotStored, nullptr, nullptr);
    return 0;
  }
  DeleteEmbeddedPL();
  for (int32_t i = 0; i < part; ++i) {
    int32_t number = DSGetObjNumberFromName(kEmbeddedPLType, PartName("EmbedNEW", i).c_str());
    if (number < 0) break;
    DSRenameObj(number, PartName("EmbedEPL", i).c_str(), PartDescription(i).c_str());
  }
  std::string bare = FileNameOnly(path);
  return DSPutObj(kEmbeddedPLNameType, "eplfilename", 0, bare.data(),
                  static_cast<int32_t>(bare.size()), nullptr);
}

void LoadEmbeddedPL() {
  if (DSGetCurDBID() < 0) return;
  int32_t legacy = DSGetObjNumberFromName(kEmbeddedPLType, "STARTUP");
  if (legacy >= 0 && !DSLocalFileIsWriteable()) {
    QELDialogBox(nullptr, kReadOnlyDialog, SimpleDialogProc);
    return;
  }
  if (!ConfirmDatabasePLTrust()) return;
  if (legacy >= 0) {
    TrustKeeper keeper;
    DSRenameObj(legacy, "EmbedEPL0", PartDescription(0).c_str());
  }
  if (EmbeddedPart(0) < 0) return;
  int fd = -1;
  std::string path = MakeTemporaryProgram(&fd);
  if (path.empty()) {
    QELErrorWindow(nullptr, kNoDiskSpace, nullptr, nullptr);
    return;
  }
  char version[9];
  int32_t written = WriteParts(fd, version);
  bool closed = close(fd) == 0;
  if (written <= 0 || !closed) {
    if (written == -2)
      QELErrorWindow(nullptr, kCorrupted, nullptr, nullptr);
    else if (written < 0 || !closed)
      QELErrorWindow(nullptr, kNoDiskSpace, nullptr, nullptr);
    unlink(path.c_str());
    return;
  }
  g_extractPath = path;
  int check = pl::CheckEPLVersionInBuffer(reinterpret_cast<const uint8_t*>(version), 8);
  bool good = check == 0;
  if (check == 1) {
    QELErrorWindow(nullptr, kCorrupted, nullptr, nullptr);
  } else if (check != 0) {
    if (strncasecmp(version + 4, "101R", 4) == 0)
      good = OfferUpgrade();
    else
      QELErrorWindow(nullptr, kTooOld, nullptr, nullptr);
  }
  if (good) LoadRenamed(g_extractPath, BareDatabaseName() + ".epl", true, true);
  unlink(g_extractPath.c_str());
  g_extractPath.clear();
}

int32_t ExtractEmbeddedPL(const char* fileName, char* version) {
  std::string path = pl::PLResolveFileName(fileName != nullptr ? fileName : "", 96);
  // A link planted under the name is never followed.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  int32_t written = WriteParts(fd, version);
  bool closed = close(fd) == 0;
  if (written <= 0 || !closed) {
    unlink(path.c_str());
    return 0;
  }
  return 1;
}

void DeleteEmbeddedPL() {
  TrustKeeper keeper;
  DeleteParts("EmbedEPL");
  int32_t number = DSGetObjNumberFromName(kEmbeddedPLNameType, "eplfilename");
  if (number >= 0) DSDeleteObj(number);
}

void GetEmbeddedPLFileName(char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  std::vector<uint8_t> bytes;
  std::string name;
  if (ReadObject(DSGetObjNumberFromName(kEmbeddedPLNameType, "eplfilename"), &bytes)) {
    name.assign(bytes.begin(), bytes.end());
    name.resize(strnlen(name.c_str(), name.size()));
  }
  if (name.empty() && EmbeddedPart(0) >= 0) name = "<unavailable>";
  snprintf(buffer, static_cast<size_t>(size), "%s", name.c_str());
}

int32_t GetEmbeddedPLVersion(char* buffer, int32_t size) {
  std::vector<uint8_t> bytes;
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (!ReadObject(EmbeddedPart(0), &bytes) || bytes.size() < 8) return 0;
  if (buffer != nullptr && size > 0)
    snprintf(buffer, static_cast<size_t>(size), "%.4s", reinterpret_cast<const char*>(&bytes[4]));
  return 1;
}

int32_t SetEmbeddedPLLock(int32_t lock) {
  int32_t number = EmbeddedPart(0);
  return number >= 0 ? DSSetObjLock(number, lock) : 0;
}

int32_t GetEmbeddedPLLock(int32_t* lock) {
  int32_t number = EmbeddedPart(0);
  if (lock != nullptr) *lock = number >= 0 ? DSGetObjLock(number) : 0;
  return number >= 0 ? 1 : 0;
}

int32_t UpgradeEmbeddedPLFile() {
  if (g_extractPath.empty()) return 0;
  FILE* in = fopen(g_extractPath.c_str(), "rb");
  if (in == nullptr) return 0;
  int fd = -1;
  std::string revised = MakeTemporaryProgram(&fd);
  FILE* out = revised.empty() ? nullptr : fdopen(fd, "wb");
  if (out == nullptr) {
    if (fd >= 0) close(fd);
    if (!revised.empty()) unlink(revised.c_str());
    fclose(in);
    return 0;
  }
  bool ok = pl::RevEPLFile(in, out);
  fclose(in);
  ok = fclose(out) == 0 && ok;
  if (!ok || rename(revised.c_str(), g_extractPath.c_str()) != 0) {
    unlink(revised.c_str());
    return 0;
  }
  return 1;
}

int32_t StorePLProgramObject(const char* fileName, const char* objectName,
                             const char* description, int32_t autoLoad) {
  // A name the database cannot keep (too long for an object name) is as
  // invalid as one with a separator in it.
  if (objectName == nullptr || objectName[0] == '\0' || strpbrk(objectName, ">\\/:") != nullptr ||
      strlen(objectName) > static_cast<size_t>(kDSObjNameMax))
    return 7;
  if (!DSLocalFileIsWriteable()) return 3;
  std::vector<uint8_t> bytes;
  int32_t read = ReadProgramFile(ResolveProgramFile(fileName, 91), &bytes);
  if (read != 0) return read;
  int check = pl::CheckEPLVersionInBuffer(bytes.data(), bytes.size());
  if (check != 0) return check;
  TrustKeeper keeper;
  // Storing replaces a program of that name in one step, so a failed store
  // keeps the old one.
  if (!DSPutObj(kStoredPLType, objectName, autoLoad ? kPLAutoLoadFlag : 0, bytes.data(),
                static_cast<int32_t>(bytes.size()), description))
    return 3;
  return 0;
}

int32_t DeleteStoredPLProgram(const char* name) {
  int32_t number = DSGetObjNumberFromName(kStoredPLType, name != nullptr ? name : "");
  if (number < 0) return 0;
  TrustKeeper keeper;
  return DSDeleteObj(number) ? 1 : 0;
}

int32_t LoadStoredPLProgram(const char* name, int32_t reload, int32_t keep, int32_t argument) {
  std::vector<uint8_t> bytes;
  if (!ReadObject(DSGetObjNumberFromName(kStoredPLType, name != nullptr ? name : ""), &bytes))
    return 0;
  char programName[300];
  if (!MakeStoredPLProgramName(programName, name, sizeof programName)) return 0;
  int fd = -1;
  std::string path = MakeTemporaryProgram(&fd);
  if (path.empty()) return 0;
  bool written = WriteAll(fd, bytes.data(), bytes.size());
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    return 0;
  }
  int32_t result;
  if (pl::FindPLProgram(programName) < 0 || reload) {
    result = LoadRenamed(path, programName, reload != 0, argument != 0) ? 1 : 0;
    // Without keep the program runs its start-up and ends.
    if (result == 1 && !keep) pl::UnloadPLProgram(programName);
  } else {
    result = -1;
    if (keep) LoadRenamed(path, programName, false, argument != 0);
  }
  unlink(path.c_str());
  return result;
}

void LoadAutoloadPLPrograms() {
  if (DSGetCurDBID() < 0 || !ConfirmDatabasePLTrust()) return;
  std::vector<std::string> names;
  int32_t count = DSGetMaxObjs();
  for (int32_t n = 0; n < count && static_cast<int32_t>(names.size()) < kMaxStoredPrograms; ++n) {
    int32_t flags = 0, type = 0;
    char name[64] = "";
    if (DSGetObjInfo(n, &flags, &type, name, sizeof name) && type == kStoredPLType &&
        (flags & kPLAutoLoadFlag) != 0)
      names.push_back(name);
  }
  pl::SortPLProgNames(names);
  for (const std::string& name : names) LoadStoredPLProgram(name.c_str(), 1, 1, 1);
}

namespace {

// The programs of the current database that were stored in it and loaded
// under "<database>>name", from the highest slot down.
std::vector<std::string> StoredProgramsLoaded() {
  std::vector<std::string> names;
  std::string prefix = BareDatabaseName() + ">";
  for (int slot = pl::kMaxPLPrograms - 1; slot >= 0; --slot) {
    pl::PLProgram* p = pl::GetPLProgram(slot);
    if (p != nullptr && strncasecmp(p->name.c_str(), prefix.c_str(), prefix.size()) == 0)
      names.push_back(p->name);
  }
  return names;
}

}  // namespace

void UnloadStoredPLPrograms() {
  if (DSGetCurDBID() < 0) return;
  for (const std::string& name : StoredProgramsLoaded()) UnloadAll(name);
}

void EnableStoredPLPrograms(int32_t enable) {
  if (DSGetCurDBID() < 0) return;
  for (const std::string& name : StoredProgramsLoaded()) pl::EnablePLProgram(name.c_str(), enable != 0);
}

void UnloadDatabasePLProgram() {
  if (DSGetCurDBID() < 0) return;
  UnloadAll(BareDatabaseName() + ".epl");
}

void EnableDatabasePLProgram(int32_t enable) {
  if (DSGetCurDBID() < 0) return;
  pl::EnablePLProgram((BareDatabaseName() + ".epl").c_str(), enable != 0);
}

int32_t MakeStoredPLProgramName(char* out, const char* name, int32_t size) {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  if (DSGetCurDBID() < 0) return 0;
  snprintf(out, static_cast<size_t>(size), "%s>%s", BareDatabaseName().c_str(),
           name != nullptr ? name : "");
  return 1;
}

void LoadDatabasePLPrograms(QELWindowRecord*) {
  LoadEmbeddedPL();
  LoadAutoloadPLPrograms();
  // They load disabled; the window being set up is the one the user works
  // in, so its programs answer triggers from now on.
  EnableDatabasePLPrograms(1);
}

void EnableDatabasePLPrograms(int32_t enable) {
  EnableDatabasePLProgram(enable);
  EnableStoredPLPrograms(enable);
}

void UnloadDatabasePLPrograms() {
  UnloadDatabasePLProgram();
  UnloadStoredPLPrograms();
}
