#include "addins/vokaaim/manager_dialog.h"

#include "addins/vokaaim/vokaaim_app.h"
#include "platform/dialogs.h"
#include "platform/profile.h"

namespace vokaaim {

namespace {

constexpr UINT kManagerTemplate = 9050;
constexpr UINT kDrawTitle = 9046;
constexpr UINT kBaseTitle = 9047;
constexpr UINT kOpenInBase = 9066;
constexpr UINT kOpenInDraw = 9067;
constexpr int kJapanese = 81;

bool g_managerOpen = false;

// A dialog made without a parent belongs to the library's main window (the
// host's window), through its window that is active: it stands over that
// window and keeps it disabled while it is open.
HWND DefaultOwner(const CVokaaimApp* app) {
  HWND main = app->mainWindow;
  return main != 0 && IsWindow(main) ? GetLastActivePopup(main) : 0;
}

}  // namespace

CAddInManagerDlg::CAddInManagerDlg(CVokaaimApp* app)
    : CTabDialog(kManagerTemplate + static_cast<UINT>(app->dialogOffset), DefaultOwner(app)),
      listPage(app),
      installPage(app),
      infoPage(app),
      app_(app) {
  SetTemplateModule(app->Module());
}

BOOL CAddInManagerDlg::OnInitDialog() {
  SetDrawingStyle(0);
  SetTabMargin(3);
  SetTabPosition(kTabsTop);
  bool japanese = GetProfileInt("intl", "iCountry", 1) == kJapanese;
  SetTabHeight(japanese ? 31 : 25);
  RECT client = {};
  GetClientRect(Window(), &client);
  int tabWidth = (client.right - client.left - 3) / 3;
  struct {
    ManagerPage* page;
    const char* title;
  } pages[] = {{&listPage, "A&dd-ins"}, {&installPage, "&Installation"}, {&infoPage, "&System Information"}};
  bool first = true;
  for (const auto& p : pages) {
    HWND page = p.page->Create(this);
    if (page != 0) AddPage(page, p.title, 0, first ? TRUE : FALSE, tabWidth);
    first = false;
  }
  SetWindowTextA(Window(), app_->LoadText(app_->IsDrawHost() ? kDrawTitle : kBaseTitle).c_str());
  BOOL result = CTabDialog::OnInitDialog();
  // Centred on its owner, the host's window, or on the screen.
  RECT frame = {}, owner = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  GetWindowRect(Window(), &frame);
  if (app_->mainWindow != 0) GetWindowRect(app_->mainWindow, &owner);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SetWindowPos(Window(), 0, (owner.left + owner.right - w) / 2, (owner.top + owner.bottom - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

void ShowAddInManager(CVokaaimApp* app) {
  if (g_managerOpen) {
    app->MessageBoxId(app->IsDrawHost() ? kOpenInDraw : kOpenInBase, MB_OK, -1);
    return;
  }
  g_managerOpen = true;
  {
    CAddInManagerDlg dialog(app);
    dialog.DoModal();
  }
  g_managerOpen = false;
}

}  // namespace vokaaim
