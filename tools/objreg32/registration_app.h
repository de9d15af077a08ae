// The registration program: dialog 101 shows the progress of a run over
// the command line; a silent run ends by itself.
#pragma once

#include <string>

#include "platform/windows.h"

namespace objreg {

enum : int { kRegistrationDialogId = 101, kRegistrationIconId = 128 };

class CRegistrationDlg {
 public:
  // Creates dialog 101 modeless (hidden); false when it cannot be made.
  bool Create(HINSTANCE instance);
  HWND hwnd() const { return hwnd_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  INT_PTR OnMessage(UINT msg, WPARAM wparam, LPARAM lparam);

  HWND hwnd_ = 0;
  HICON icon_ = 0;
};

class CRegistrationApp {
 public:
  // Runs the program over the command line (the switches as one text);
  // the exit code: 0 when every library registered, 1 when one failed or
  // OLE could not start.
  int Run(HINSTANCE instance, const std::string& commandLine);
};

// The command line of argv[1..] as one text, an argument with blanks in
// double quotes (a shell has taken the quotes off).
std::string JoinCommandLine(int argc, char** argv);

}  // namespace objreg
