// The database control's small dialogs: the modeless progress window of a
// remote open (dialog 205), the modal Host Request prompt (dialog 206) and
// the About box (dialog 100).
#pragma once

#include "platform/windows.h"

#include <string>

class CRemoteOpenProgressDlg {
 public:
  static constexpr int kTextId = 207;
  ~CRemoteOpenProgressDlg() { Destroy(); }
  bool Create();  // modeless, without an owner
  void SetText(const std::string& text);
  void Destroy();
  HWND window() const { return window_; }

 private:
  HWND window_ = 0;
};

class CHostRequestDlg {
 public:
  static constexpr int kAnswerId = 208;
  static constexpr int kPromptId = 209;
  std::string prompt, answer;
  bool echo = true;
  // Modal; true with OK (answer holds the edited text).
  bool Run(HWND owner = 0);
};

// Dialog 100: the control's name and version, modal over owner; laid out
// here, as the module carries no resource script.
struct CDbAboutDlg {
  static constexpr int kNameId = 1001;
  static constexpr int kVersionId = 1002;
  static constexpr const char* kTitle = "About QEL Database Control";
  static void Run(HWND owner = 0);
};
