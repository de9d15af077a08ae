// ShellExecute and CreateProcess over the suite's own programs
// (platform/process.h): nothing else in the system is ever started.
#include "platform/process.h"

#include <sys/stat.h>

#include <mutex>

#include "platform/errors.h"
#include "platform/files.h"
#include "process_internal.h"

namespace {

// Both calls first log the request, so refused ones are listed too, and then start a program only
// if SuiteProgramPath finds it in the program folder. ShellExecute reports through its return
// code, CreateProcess through FALSE and the last error. The log is one list shared by all threads,
// and each access to it holds the lock.
std::mutex g_lock;
std::vector<VokaProcessRequest>* g_requests = new std::vector<VokaProcessRequest>;

void Record(VokaProcessRequest request) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_requests->push_back(std::move(request));
}

std::string Text(const char* s) { return s != nullptr ? s : ""; }

}  // namespace

// Returns a copy, so the caller can walk it while other threads add requests.
std::vector<VokaProcessRequest> VokaProcessRequests() {
  std::lock_guard<std::mutex> hold(g_lock);
  return *g_requests;
}

void VokaClearProcessRequests() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_requests->clear();
}

HINSTANCE ShellExecute(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory, INT) {
  std::string verb = lpOperation != nullptr && lpOperation[0] != '\0' ? lpOperation : "open";
  Record({"ShellExecute", verb, Text(lpFile), Text(lpParameters), Text(lpDirectory)});
  if (lpFile == nullptr || lpFile[0] == '\0') return SE_ERR_FNF;
  std::string program = voka::process::SuiteProgramPath(lpFile);
  if (!program.empty()) {
    // A result above 32 means success to ShellExecute callers, hence 42.
    return voka::process::Spawn(program, VokaSplitCommandLine(lpParameters)) != 0 ? 42 : SE_ERR_FNF;
  }
  std::string path = lpFile;
  // The directory is put in front only of relative names; a leading slash, a backslash or a drive
  // such as "C:" keeps the name as given.
  if (lpDirectory != nullptr && lpDirectory[0] != '\0' && path[0] != '/' && path[0] != '\\' &&
      !(path.size() > 1 && path[1] == ':'))
    path = std::string(lpDirectory) + "/" + path;
  struct stat st;
  // Tells a file that exists but is no suite program from one that is missing.
  return stat(VokaHostPath(path.c_str()).c_str(), &st) == 0 ? SE_ERR_NOASSOC : SE_ERR_FNF;
}

BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                   BOOL, DWORD, LPVOID, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA,
                   LPPROCESS_INFORMATION lpProcessInformation) {
  Record({"CreateProcess", "", Text(lpApplicationName), Text(lpCommandLine), Text(lpCurrentDirectory)});
  std::vector<std::string> words = VokaSplitCommandLine(lpCommandLine);
  std::string name = lpApplicationName != nullptr && lpApplicationName[0] != '\0' ? lpApplicationName
                     : words.empty()                                              ? std::string()
                                                                                  : words[0];
  std::string program = voka::process::SuiteProgramPath(name);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The first word is the program's own name by convention and is dropped even when
  // lpApplicationName chose the program: "vokadraw a.txt" passes just a.txt.
  if (!words.empty()) words.erase(words.begin());
  pid_t pid = voka::process::Spawn(program, words);
  if (pid == 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // Both handles are 0, so the caller learns the process id but has nothing to wait on or close.
  if (lpProcessInformation != nullptr) *lpProcessInformation = {0, 0, static_cast<DWORD>(pid), 0};
  return TRUE;
}
