// The directory table. The directories keep the case they have: the file
// system is case-sensitive, and names found without regard to case are the
// file layer's concern.
#include "core/files/directories.h"

#include "core/files/file_names.h"
#include "core/stables/string_table.h"
#include "core/strings/char_class.h"
#include "core/strings/string_copy.h"
#include "platform/platform.h"

#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int32_t kFirstCode = 90;
constexpr int32_t kPathChars = MAX_PATH;
// An entry with its final separator, leaving room for the NUL in a MAX_PATH
// buffer.
constexpr int32_t kMaxStoredChars = kPathChars - 1;

QELSTable g_directories = 0;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void StoreDirectory(int32_t code, const char* directory) {
  char stored[kPathChars + 2];
  QELstrncpy(stored, directory, kMaxStoredChars - 1);
  QELAddBackslash(stored);
  QELSetSTableString(&g_directories, code - kFirstCode + 1, stored);
}

// The directory of the running program, with a final separator.
void ProgramDirectory(char* out) {
  char program[kPathChars + 1] = "";
  GetModuleFileName(0, program, sizeof program);
  out[0] = '\0';
  QELstrncpy(out, program, qelPathNameStart(program));
}

}  // namespace

int QELEndsWithBackslash(const char* text) {
  int32_t length = QELstrlen(text);
  if (length == 0 || !IsSeparator(text[length - 1])) return 0;
  return QELIsMBTrailAt(text, length - 1) ? 0 : 1;
}

void QELRemoveBackslash(char* text) {
  if (QELEndsWithBackslash(text)) text[std::strlen(text) - 1] = '\0';
}

void QELAddBackslash(char* text) {
  if (text != nullptr && !QELEndsWithBackslash(text)) QELAppendBackslash(text);
}

void QELAppendBackslash(char* text) {
  if (text != nullptr) QELstrcat(text, "/");
}

void QELInitDirectories() {
  QELFreeDirectories();
  g_directories = QELCreateSTable(8);
  if (g_directories == 0) return;
  char program[kPathChars + 1];
  char path[kPathChars + 16];
  ProgramDirectory(program);
  StoreDirectory(kQELDirProgram, program);
  // Documents start in the folder the program was started in (where the
  // user is, as a desktop starts a program in the documents' folder); the
  // program's own folder holds no documents here. The file dialogs keep
  // the last folder used from then on. The PL programs' folder starts
  // there too: the files a program names without a folder are the user's
  // work, and an installed program's folder is not theirs to write in.
  char current[kPathChars + 1] = "";
  GetCurrentDirectory(sizeof current, current);
  struct stat st;
  bool usable = current[0] != '\0' && stat(current, &st) == 0 && S_ISDIR(st.st_mode);
  const char* work = usable ? current : program;
  StoreDirectory(kQELDirDocument, work);
  GetWindowsDirectory(path, kPathChars);
  if (QELstrlen(path) > 3) QELAddBackslash(path);
  StoreDirectory(kQELDirWindows, path);
  QELstrcpy(path, program);
  QELstrcat(path, "template/");
  StoreDirectory(kQELDirTemplate, path);
  StoreDirectory(kQELDirProgram2, work);
  StoreDirectory(kQELDirHelp, program);
  GetTempPath(kPathChars, path);
  StoreDirectory(kQELDirTemp, path);
  QELstrcpy(path, program);
  QELstrcat(path, "settings/");
  StoreDirectory(kQELDirSettings, path);
}

void QELFreeDirectories() {
  QELFreeSTable(g_directories);
  g_directories = 0;
}

void QELGetDirStr(char* buffer, int32_t code) {
  if (buffer == nullptr) return;
  buffer[0] = '\0';
  if (code < kFirstCode) return;
  QELGetSTableString(g_directories, code - kFirstCode + 1, buffer, kMaxStoredChars);
}

int QELSetDirStr(const char* path, int32_t code) {
  if (path == nullptr || code < kFirstCode) return 0;
  if (g_directories == 0) g_directories = QELCreateSTable(8);
  if (g_directories == 0) return 0;
  char directory[kPathChars + 2];
  int32_t directory_length = qelPathNameStart(path);
  // Callers read entries into MAX_PATH buffers: a directory whose text
  // with its separator and NUL does not fit is not stored (cutting it would
  // name another folder).
  if (directory_length > kPathChars) return 0;
  QELstrncpy(directory, path, directory_length);
  int32_t length = QELstrlen(directory);
  bool root = (length == 1 && IsSeparator(directory[0])) ||
              (length == 3 && directory[1] == ':' && IsSeparator(directory[2]));
  if (!root) QELRemoveBackslash(directory);
  if (directory[0] == '\0' || QELstrlen(directory) > kMaxStoredChars - 1) return 0;

  // Asked of the file system, not by moving into the folder and back: a
  // current folder that was removed cannot be returned to.
  DWORD attributes = GetFileAttributes(directory);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return 0;
  StoreDirectory(code, directory);
  return 1;
}

void qelMakeFilePathN(const char* name, char* buffer, int32_t code, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = '\0';
  if (name == nullptr) return;
  if (std::strpbrk(name, "/\\") != nullptr) {
    QELstrncpy(buffer, name, size - 1);
    return;
  }
  char directory[kPathChars + 1];
  QELGetDirStr(directory, code);
  QELstrncpy(buffer, directory, size - 1);
  QELstrncat(buffer, name, size - 1);
}

void qelMakeFilePath(const char* name, char* buffer, int32_t code) {
  qelMakeFilePathN(name, buffer, code, kPathChars + 1);
}
