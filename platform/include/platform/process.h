// Starting another program.
#pragma once

#include "platform/files.h"
#include "platform/win_types.h"

#include <string>
#include <vector>

// Starts the program that the command line's first word names, with the
// other words as its arguments. The line is split into words at blanks
// (double quotes keep blanks inside a word); nothing of it ever reaches a
// shell. A first word without a directory is looked for beside the running
// program (also without a trailing ".exe"), then along PATH. The program
// runs on its own; the show state is accepted for the caller's sake.
// Answers above 31 on a start; 0 when the system could not start a
// process, ERROR_FILE_NOT_FOUND (2) when no such program exists,
// ERROR_BAD_FORMAT (11) for an empty line.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// The words WinExec would start (tests and callers that check a line).
std::vector<std::string> VokaSplitCommandLine(LPCSTR lpCmdLine);

// ShellExecute and CreateProcess start only the suite's own programs (a
// file of that name in the program folder, whatever folder the request
// gives), on WinExec's rules; every request is recorded first.
struct VokaProcessRequest {
  std::string call;  // "ShellExecute" or "CreateProcess"
  std::string verb;  // ShellExecute's operation ("open" when none)
  std::string file;  // the file or application name
  std::string parameters;  // ShellExecute's parameters, CreateProcess's line
  std::string directory;
};
std::vector<VokaProcessRequest> VokaProcessRequests();
// Tests: the folder taken for the program's own (null or "" restores it).
void VokaSetProgramFolderForTesting(const char* dir);
void VokaClearProcessRequests();

#define SE_ERR_FNF 2
#define SE_ERR_NOASSOC 31
// Opens a file: a suite program starts (with the parameters split into
// words) and the answer is 42; a document has no program associated with
// it in this system (SE_ERR_NOASSOC); a missing file gives SE_ERR_FNF.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                       INT nShowCmd);
inline HINSTANCE ShellExecuteA(HWND h, LPCSTR o, LPCSTR f, LPCSTR p, LPCSTR d, INT s) {
  return ShellExecute(h, o, f, p, d, s);
}

typedef struct _STARTUPINFOA {
  DWORD cb;
  DWORD dwFlags;
  WORD wShowWindow;
} STARTUPINFOA, STARTUPINFO, *LPSTARTUPINFOA, *LPSTARTUPINFO;
typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;
#define STARTF_USESHOWWINDOW 0x00000001u
#define CREATE_NEW_CONSOLE 0x00000010u
// Starts the suite program that the application name (or else the command
// line's first word) names, with the line's other words as arguments. The
// process runs on its own: the answer carries its id and no handles to
// wait on. FALSE with ERROR_FILE_NOT_FOUND for any other program.
BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                   LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                   LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                   LPPROCESS_INFORMATION lpProcessInformation);
