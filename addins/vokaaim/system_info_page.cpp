/*
 * Shows the system report in an edit control and lets the user copy it, save it or open help.
 * OnInitDialog only prepares the control; the text arrives when FillReport is called. OnCommand
 * sends the page's three buttons to their methods.
 */
#include "addins/vokaaim/system_info_page.h"

#include "addins/vokaaim/file_dialogs.h"
#include "addins/vokaaim/system_report.h"
#include "addins/vokaaim/vokaaim_app.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace vokaaim {

namespace {

constexpr int kReport = 122;
constexpr int kSaveAs = 123;
constexpr int kCopy = 124;
constexpr int kHelp = 115;
constexpr UINT kSaveFailed = 9074;
constexpr ULONG_PTR kHelpContext = 1014;

}  // namespace

CSystemInfoPage::CSystemInfoPage(CVokaaimApp* app) : ManagerPage(app, 10051) {}

BOOL CSystemInfoPage::OnInitDialog() {
  HWND edit = Item(kReport);
  SendMessageA(edit, EM_FMTLINES, TRUE, 0);
  SendMessageA(edit, EM_SETSEL, 0, 0);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  int tab = 8;
  // A count of 1 makes the single value the spacing of all tab stops, here every 8 dialog units.
  SendMessageA(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
  return TRUE;
}

void CSystemInfoPage::FillReport() {
  std::string text = SystemInfoText(app_->CollectReportFacts(), "\r\n", false);
  HWND edit = Item(kReport);
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, EM_SETSEL, 0, 0);
}

void CSystemInfoPage::CopyToClipboard() {
  HWND edit = Item(kReport);
  // WM_COPY takes only what is selected, so the whole text is selected first and the selection is
  // cleared afterwards.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_COPY, 0, 0);
  SendMessageA(edit, EM_SETSEL, 0, 0);
}

void CSystemInfoPage::SaveAs() {
  FileDialogRequest request;
  request.title = "Save System Information";
  request.pattern = "*.txt";
  request.fileName = app_->IsDrawHost() ? "DRAWINFO" : "BASEINFO";
  request.filter = "Text|*.txt||";
  request.size = 256;
  std::string path;
  if (ShowSaveFileDialog(request, &path) < 0) return;
  // The facts are collected afresh, so the saved file can differ from the report on the screen,
  // for example in free memory.
  if (!WriteSystemInfoReport(path, app_->CollectReportFacts())) Message(kSaveFailed, MB_OK);
}

void CSystemInfoPage::Help() {
  bool draw = app_->IsDrawHost();
  std::string file = app_->GetVOKADirectoryPath(95) + (draw ? "drawaim.hlp" : "baseaim.hlp");
  if (FileExists(file)) {
    WinHelpA(hwnd_, file.c_str(), HELP_CONTEXT, kHelpContext);
  } else {
    FileDialogRequest request;
    request.title = "Open Help File";
    request.pattern = "*.hlp";
    request.fileName = draw ? "DRAWAIM" : "BASEAIM";
    request.filter = "Help|*.hlp||";
    std::string chosen;
    // Reached when the help file is not in its usual directory: the user picks one, and cancelling
    // opens no help.
    if (ShowOpenFileDialog(request, &chosen)) WinHelpA(hwnd_, chosen.c_str(), HELP_CONTEXT, kHelpContext);
  }
  FocusClose();
}

bool CSystemInfoPage::OnCommand(UINT id, UINT) {
  switch (id) {
    case kSaveAs: SaveAs(); return true;
    case kCopy: CopyToClipboard(); return true;
    case kHelp: Help(); return true;
    // False leaves other command ids to the caller.
    default: return false;
  }
}

}  // namespace vokaaim
