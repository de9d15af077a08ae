/*
 * Runs the commands of the page that installs and deinstalls add-ins and edits the profile's list
 * of add-in directories. OnCommand turns a control's id into one method call, and that method
 * works through a freshly built AddInDirectoryList or the app's install engine. The list box
 * mirrors the directory list: row 0 is the PL start-up directory, which is not an entry of the
 * list, and row n is the nth entry. RemoveDirectory finds its entry by that position alone, so a
 * change to the list has to be followed by RefreshDirectoryList. WriteInstallDirectory keeps the
 * profile, the member and the shown text in step.
 */
#include "addins/vokaaim/install_page.h"

#include "addins/vokaaim/directory_list.h"
#include "addins/vokaaim/file_dialogs.h"
#include "addins/vokaaim/network_drives.h"
#include "addins/vokaaim/vokaaim_app.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/profile.h"

#include <strings.h>

#include <vector>

namespace vokaaim {

namespace {

constexpr int kAdd = 100;
constexpr int kRemove = 101;
constexpr int kSetInstall = 102;
constexpr int kList = 103;
constexpr int kInstallText = 104;
constexpr int kHelp = 115;
constexpr int kInstall = 119;
constexpr int kDeinstall = 120;
constexpr int32_t kStartupDirectoryCode = 5090;
constexpr UINT kDirectoryTemplate = 1536;
constexpr UINT kAddFailed = 9029;
constexpr UINT kArchiveFailed = 9030;
constexpr UINT kInstallDirectoryRemoved = 9068;
constexpr UINT kNetworkQuestionDraw = 9069;
constexpr UINT kNetworkQuestionBase = 9070;
constexpr UINT kRestartDraw = 9071;
constexpr UINT kRestartBase = 9072;
constexpr UINT kNoNetworkDrive = 9073;
constexpr size_t kTextMax = 255;
constexpr size_t kSelectionBuffer = 8192;

// The selected paths of a multiple-selection Open dialog (the folder, then
// each name, NUL-separated; one full path when one file was chosen).
std::vector<std::string> SelectedPaths(const char* buffer) {
  std::vector<std::string> parts;
  // An empty string ends the loop, so the buffer must close with two NULs. "C:\in", "a.inf",
  // "b.inf" give "C:\in/a.inf" and "C:\in/b.inf"; a lone full path comes back as it stands, and an
  // empty buffer gives no paths.
  for (const char* p = buffer; *p != '\0'; p += std::string(p).size() + 1) parts.push_back(p);
  if (parts.size() <= 1) return parts;
  std::string folder = parts[0];
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  std::vector<std::string> paths;
  for (size_t i = 1; i < parts.size(); ++i) paths.push_back(folder + parts[i]);
  return paths;
}

std::string Extension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  // A period before the last separator belongs to a folder: "C:\v1.2\demo" has no extension,
  // "C:\v1.2\demo.inf" has ".inf", period included.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return path.substr(dot);
}

}  // namespace

CInstallPage::CInstallPage(CVokaaimApp* app) : ManagerPage(app, 9010) {}

std::string CInstallPage::ManagerSection() const {
  return app_->IsDrawHost() ? "VOKA/Draw Add-in Manager" : "VOKA/Base Add-in Manager";
}

std::string CInstallPage::InstallDirectory() const { return app_->Installer().InstallDirectory(); }

void CInstallPage::WriteInstallDirectory(const std::string& directory) {
  installDirectory_ = directory;
  WritePrivateProfileString(ManagerSection().c_str(), "InstallDir", directory.c_str(), app_->ProfileName());
  SetDlgItemTextA(hwnd_, kInstallText, directory.c_str());
}

void CInstallPage::OnSwitchTo() {
  RefreshDirectoryList();
  installDirectory_ = InstallDirectory();
  SetDlgItemTextA(hwnd_, kInstallText, installDirectory_.c_str());
}

void CInstallPage::RefreshDirectoryList() {
  HWND list = Item(kList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  std::string startup = app_->GetVOKADirectoryPath(kStartupDirectoryCode);
  // The start-up directory goes in first to hold row 0; anywhere else it would shift the rows
  // RemoveDirectory counts.
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(startup.c_str()));
  AddInDirectoryList directories(app_->ProfileName(), app_->IsDrawHost(), startup, &app_->enumeration);
  AddInDirectoryEntry entry;
  for (bool more = directories.First(&entry); more; more = directories.Next(&entry)) {
    // A network entry shows its service in front: "\\srv\addins" and "\tools" read
    // "\\srv\addins\tools". The cut keeps a row within the 256-character buffers that read it
    // back.
    std::string text = (entry.service + entry.directory).substr(0, kTextMax);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the button has to be set here for the newly selected
  // row 0.
  EnableItem(kRemove, false);
}

void CInstallPage::AddDirectory() {
  std::string chosen;
  if (!ShowDirectoryDialog(app_->Module(), kDirectoryTemplate, "Select Startup Directory for VOKA/Base",
                           app_->GetVOKADirectoryPath(90), static_cast<int32_t>(kTextMax + 1), &chosen) ||
      chosen.empty()) {
    FocusClose();
    return;
  }
  bool draw = app_->IsDrawHost();
  AddInDirectoryList directories(app_->ProfileName(), draw, app_->GetVOKADirectoryPath(kStartupDirectoryCode),
                                 &app_->enumeration);
  AddInDirectoryEntry entry{chosen, "", "", ""};
  bool connectAtStart = false;
  bool hasDrive = chosen.size() >= 2 && chosen[1] == ':';
  // GetDriveType takes a root path, so "N:\tools" is asked about as "N:\".
  if (hasDrive && GetDriveType((chosen.substr(0, 2) + "\\").c_str()) == DRIVE_REMOTE) {
    // Yes stores the network name to connect at start, No keeps the drive-letter path as an
    // ordinary directory, and Cancel adds nothing.
    int answer = Message(draw ? kNetworkQuestionDraw : kNetworkQuestionBase, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
      FocusClose();
      return;
    }
    if (answer == IDYES) {
      char remote[kTextMax + 1] = "";
      DWORD length = sizeof remote;
      // Without the drive's network name there is nothing to connect to at
      // start: the user hears of it instead of a restart notice.
      if (WNetGetConnection(chosen.substr(0, 2).c_str(), remote, &length) != 0 || remote[0] == '\0') {
        Message(kAddFailed, MB_OK);
        FocusClose();
        return;
      }
      // "N:\tools" on "\\srv\addins" is stored as directory "\tools" and service "\\srv\addins",
      // so the entry no longer depends on the letter N.
      entry = AddInDirectoryEntry{chosen.substr(2), "", "", remote};
      connectAtStart = true;
    }
  }
  long result = directories.Add(entry, "", "", connectAtStart, false);
  if (result != kDirectoryAdded && result != kDirectoryRewritten) {
    Message(kAddFailed, MB_OK);
  } else {
    Message(draw ? kRestartDraw : kRestartBase, MB_OK);
    RefreshDirectoryList();
  }
  FocusClose();
}

void CInstallPage::RemoveDirectory() {
  HWND list = Item(kList);
  LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // Row 0, the start-up directory, cannot be removed, and LB_ERR (-1) for no selection stops here
  // too.
  if (index < 1) return;
  std::string startup = app_->GetVOKADirectoryPath(kStartupDirectoryCode);
  AddInDirectoryList directories(app_->ProfileName(), app_->IsDrawHost(), startup, &app_->enumeration);
  AddInDirectoryEntry entry;
  bool found = directories.First(&entry);
  // First already stands on row 1, so row 3 takes two more steps, i = 1 and i = 2. If the list has
  // become shorter than the box, nothing is removed.
  for (LRESULT i = 1; found && i < index; ++i) found = directories.Next(&entry);
  if (!found) return;
  char text[kTextMax + 1] = "";
  if (SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) <= static_cast<LRESULT>(kTextMax))
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  std::string install = InstallDirectory();
  if (strcasecmp(install.c_str(), text) == 0 || strcasecmp(install.c_str(), (entry.service + text).c_str()) == 0) {
    // The install directory falls back to the start-up directory before the entry goes, so the
    // profile does not keep naming a directory taken off the list.
    WriteInstallDirectory(startup);
    Message(kInstallDirectoryRemoved, MB_OK);
  }
  directories.Remove(entry);
  RefreshDirectoryList();
  FocusClose();
}

void CInstallPage::SetInstallDirectory() {
  HWND list = Item(kList);
  LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // LB_GETTEXT knows no buffer size, so the length is checked first; it leaves out the NUL, and
  // 255 characters just fill the 256 of text.
  if (index >= 0 && SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) <= static_cast<LRESULT>(kTextMax)) {
    char text[kTextMax + 1] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    WriteInstallDirectory(text);
  }
  FocusClose();
}

// The dialog appends its default extension behind a period of its own, so
// it is given without one: a name typed as "demo" opens "demo.inf".
constexpr char kInfExtension[] = "inf";

void CInstallPage::Install() {
  // The zeros matter on the way in: text in lpstrFile would be taken as the initial file name.
  std::vector<char> buffer(kSelectionBuffer, '\0');
  const char filter[] = "VOKA Add-ins (*.inf) \0 *.inf\0Add-in Archives (*.exe)\0*.exe\0\0";
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = hwnd_;
  o.lpstrFilter = filter;
  o.nFilterIndex = 1;
  o.lpstrFile = buffer.data();
  o.nMaxFile = static_cast<DWORD>(buffer.size());
  o.lpstrTitle = "Select Add-in to Install";
  o.lpstrDefExt = kInfExtension;
  // OFN_EXPLORER makes a multiple selection come back separated by NULs, the form SelectedPaths
  // splits; the older dialog style uses spaces.
  o.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY;
  if (GetOpenFileNameA(&o)) {
    for (const std::string& file : SelectedPaths(buffer.data())) {
      std::string directory;
      // A failure here ends the whole batch, but the files already handled stay installed.
      if (!NetworkPathThroughDrive(InstallDirectory(), &directory)) {
        Message(kNoNetworkDrive, MB_OK);
        break;
      }
      if (Extension(file) == ".exe") {
        if (!app_->Installer().RunSetupArchive(file, directory)) Message(kArchiveFailed, MB_OK);
      } else {
        app_->Installer().InstallAddIn(file, directory, false);
      }
    }
  }
  ActivateManager();
  FocusClose();
}

void CInstallPage::Deinstall() {
  char path[kTextMax + 1] = "";
  const char filter[] = "VOKA Add-ins (*.inf) \0 *.inf\0\0";
  OPENFILENAMEA o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = hwnd_;
  o.lpstrFilter = filter;
  o.nFilterIndex = 1;
  o.lpstrFile = path;
  o.nMaxFile = sizeof path;
  o.lpstrTitle = "Select Add-in to Deinstall";
  o.lpstrDefExt = kInfExtension;
  o.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
  if (GetOpenFileNameA(&o)) {
    std::string chosen = path;
    if (Extension(chosen).empty()) chosen += ".inf";
    app_->Installer().DeinstallAddInFiles(chosen);
    ActivateManager();
  }
  FocusClose();
}

bool CInstallPage::OnCommand(UINT id, UINT code) {
  switch (id) {
    case kAdd: AddDirectory(); return true;
    case kRemove: RemoveDirectory(); return true;
    case kSetInstall: SetInstallDirectory(); return true;
    case kInstall: Install(); return true;
    case kDeinstall: Deinstall(); return true;
    case kHelp:
      WinHelpA(hwnd_, (app_->GetVOKADirectoryPath(95) + (app_->IsDrawHost() ? "drawaim.hlp" : "baseaim.hlp")).c_str(),
               HELP_CONTEXT, 1012);
      FocusClose();
      return true;
    case kList:
      // RemoveDirectory checks the row again for itself, since it can also be called without this
      // button.
      if (code == LBN_SELCHANGE) EnableItem(kRemove, SendMessageA(Item(kList), LB_GETCURSEL, 0, 0) != 0);
      return true;
    default: return false;
  }
}

}  // namespace vokaaim
