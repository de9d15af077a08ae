// The manager's small dialogs: an add-in that cannot be started (with the
// offer to remove it), the About box of an add-in (12151) and the user name
// and password of a file service (12053).
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <string>

namespace vokaaim {

class CVokaaimApp;

// CAddInErrorDlg: 1 Continue, 2 Escape, 100 Remove Add-in.
INT_PTR ShowAddInErrorDialog(CVokaaimApp* app, const std::string& addInName, HWND parent);

struct AboutAddIn {
  std::string name, version, company, copyright, description;
  int32_t helpContext = 0;
  std::string helpFile;
};
// CAboutAddInDlg (12151).
void ShowAboutAddInDialog(CVokaaimApp* app, const AboutAddIn& about);

// CConnectFileServiceDlg: user name and password come in as the caller set
// them and go back after OK; false after Cancel. The password lives only in
// the dialog and the caller's variable.
bool AskFileServiceLogin(CVokaaimApp* app, const std::string& service, std::string* user, std::string* password);

}  // namespace vokaaim
