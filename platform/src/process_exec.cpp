// WinExec: a program started with posix_spawn from the words of a command
// line, never through a shell.
#include "platform/process.h"

#include "process_internal.h"
#include "platform/files.h"
#include "platform/modules.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <strings.h>

// Turns a command line into a running child: the line is split into words, the first is resolved
// to an executable file, and the rest become its arguments. WinExec looks beside the running
// program and then along PATH, while SuiteProgramPath, used by the shell calls, accepts only the
// program folder. Both routes end in Spawn, which does not wait for the child; ended children are
// collected when the next one is started.
extern char** environ;

namespace {

// The regular file test is needed because a directory that may be searched also passes X_OK.
bool IsProgram(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

using voka::process::ProgramFolder;

// The file to start for the first word; empty when none exists.
std::string FindProgram(const std::string& word) {
  std::string translated = VokaTranslatePath(word.c_str());
  std::string bare = translated;
  if (bare.size() > 4 && strcasecmp(bare.c_str() + bare.size() - 4, ".exe") == 0) {
    bare.resize(bare.size() - 4);
  }
  // A word with a slash is tried only as that path, as written and then without ".exe"; it never
  // falls through to the program folder or PATH.
  if (translated.find('/') != std::string::npos) {
    for (const std::string& name : {translated, bare}) {
      std::string host = VokaHostPath(name.c_str());
      if (IsProgram(host)) return host;
    }
    return std::string();
  }
  std::string folder = ProgramFolder();
  for (const std::string& name : {translated, bare}) {
    if (!folder.empty()) {
      std::string beside = VokaHostPath((folder + "/" + name).c_str());
      if (IsProgram(beside)) return beside;
    }
  }
  const char* path = getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  size_t start = 0;
  // The bound includes dirs.size() so that the last entry is handled; start then moves past the
  // end and stops the loop. Empty entries are skipped, not read as the current directory.
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(start, colon - start);
    if (!dir.empty()) {
      for (const std::string& name : {translated, bare}) {
        if (IsProgram(dir + "/" + name)) return dir + "/" + name;
      }
    }
    start = colon + 1;
  }
  return std::string();
}

// Children started earlier that have ended are collected, so that none
// stays a zombie for long.
void ReapEnded() {
  // The -1 takes any child of the process, so its exit status is gone for a later waitpid. The
  // loop ends on 0, children still running, or -1, none left.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

namespace voka::process {

// The string is never freed, so it stays usable while static objects are destroyed. Empty means
// that the real program folder applies.
std::string& FolderForTesting() {
  static std::string* folder = new std::string;
  return *folder;
}

std::string ProgramFolder() {
  if (!FolderForTesting().empty()) return FolderForTesting();
  char path[4096] = {};
  DWORD n = GetModuleFileNameA(0, path, sizeof path - 1);
  std::string exe(path, n);
  size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// Only the last part of the word counts, so a path into another folder still picks the program of
// that name in this one. Unlike FindProgram, it drops ".exe" without trying the full name first.
std::string SuiteProgramPath(const std::string& word) {
  std::string name = VokaTranslatePath(word.c_str());
  size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  std::string folder = ProgramFolder();
  if (name.empty() || name == "." || name == ".." || folder.empty()) return std::string();
  std::string path = folder + "/" + name;
  return IsProgram(path) ? path : std::string();
}

// The arguments must not include the program name, because its path is put in front as argv[0].
// The array points into the caller's strings, and posix_spawn needs the null at its end.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args) {
  ReapEnded();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
  return pid;
}

}  // namespace voka::process

void VokaSetProgramFolderForTesting(const char* dir) { voka::process::FolderForTesting() = dir != nullptr ? dir : ""; }

// Quotes are dropped and only switch whether blanks separate words; a backslash is an ordinary
// character. The line a "b c"d "" gives three words: a, b cd and an empty one, since a quote alone
// starts a word.
std::vector<std::string> VokaSplitCommandLine(LPCSTR lpCmdLine) {
  std::vector<std::string> words;
  if (lpCmdLine == nullptr) return words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char* p = lpCmdLine; *p != '\0'; ++p) {
    char c = *p;
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

UINT WinExec(LPCSTR lpCmdLine, UINT /*uCmdShow*/) {
  ReapEnded();
  std::vector<std::string> words = VokaSplitCommandLine(lpCmdLine);
  if (words.empty() || words[0].empty()) return 11;  // ERROR_BAD_FORMAT
  std::string program = FindProgram(words[0]);
  if (program.empty()) return ERROR_FILE_NOT_FOUND;
  words.erase(words.begin());
  // Results above 31 mean success to WinExec callers, hence 33; a failed spawn gives 0.
  return voka::process::Spawn(program, words) != 0 ? 33 : 0;
}
