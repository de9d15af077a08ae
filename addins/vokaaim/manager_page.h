// What the three pages of the add-in manager dialog share: the page window
// made from the library's template (the Japanese set when the dialog offset
// says so), Close and Escape handed to the tab dialog, Alt with a tab's
// letter through the tab dialog's mnemonics, the switch messages, and the
// library's message boxes with %1 filled in.
#pragma once

#include "addins/common/tab_dialog.h"
#include "platform/windows.h"

#include <string>

namespace vokaaim {

class CVokaaimApp;

class ManagerPage {
 public:
  ManagerPage(CVokaaimApp* app, UINT templateId);
  virtual ~ManagerPage();
  ManagerPage(const ManagerPage&) = delete;
  ManagerPage& operator=(const ManagerPage&) = delete;

  // Makes the page window as a child of the tab dialog; 0 when the
  // template is missing.
  HWND Create(CTabDialog* dialog);
  HWND Window() const { return hwnd_; }

 protected:
  virtual BOOL OnInitDialog() { return TRUE; }
  // A command of a control; true when handled.
  virtual bool OnCommand(UINT id, UINT code) = 0;
  // The page is being shown: reload what the other pages may have changed.
  virtual void OnSwitchTo() {}
  // Any other message; true when handled (with *result the answer).
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  // The library's message with %1 replaced; the pressed button.
  int Message(UINT stringId, UINT style, const std::string& argument = std::string());
  void FocusClose();
  // The tab dialog becomes the active window again.
  void ActivateManager();
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  void EnableItem(int id, bool on) { EnableWindow(Item(id), on ? TRUE : FALSE); }

  CVokaaimApp* app_;
  CTabDialog* dialog_ = nullptr;
  HWND hwnd_ = 0;

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  UINT templateId_;
};

// %1 of a message text replaced by the argument.
std::string FillArgument(const std::string& text, const std::string& argument);

}  // namespace vokaaim
