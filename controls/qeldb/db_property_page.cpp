// Dialog 101 with its bindings and the Database... button.
#include "controls/qeldb/db_property_page.h"

#include "controls/qeldb/db_control.h"
#include "platform/common_dialogs.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace qeldb {

namespace {

// Describes the property page as a layout plus bindings from control ids to property names, and
// shows it in a property frame. When the page opens, its callback puts PageProc in front of the
// dialog's own procedure, so that the button can fill the edit bound to Database.
constexpr int kBrowse = 201, kDatabase = 205, kName = 209;

WNDPROC g_pageProc = nullptr;

// The page's own window procedure in front of the dialog's: the button
// browses for a database and writes the path into the Database edit.
LRESULT CALLBACK PageProc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_COMMAND && LOWORD(wp) == kBrowse) {
    // Zeroed because the file dialog reads it as the initial file name.
    char path[MAX_PATH] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = w;
    ofn.lpstrFilter = "Database Files (*.db)\0*.db\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrDefExt = "db";
    ofn.Flags = OFN_PATHMUSTEXIST;
    // Cancel leaves the edit as it was.
    if (GetOpenFileNameA(&ofn)) SetDlgItemTextA(w, kDatabase, path);
    return 0;
  }
  return CallWindowProcA(g_pageProc, w, message, wp, lp);
}

}  // namespace

VokaPropertyPage DbPropertyPage() {
  VokaPropertyPage p{"General", VokaDialogBuilder("General", 0, 0, 250, 110, DS_CONTROL | WS_CHILD), {}, nullptr,
                     nullptr};
  p.dialog.Button("Database...", kBrowse, 5, 5, 60, 15).Edit(kDatabase, 70, 5, 175, 15);
  p.dialog.Static("This Control:", -1, 5, 28, 55, 10).Edit(kName, 70, 25, 105, 15);
  p.dialog.Static("First Data OCX:", 203, 5, 48, 55, 10).Edit(208, 70, 45, 105, 15);
  p.dialog.Button("Filter Search Results", 213, 5, 71, 82, 15, BS_AUTOCHECKBOX | WS_TABSTOP);
  p.dialog.Button("Show Host Errors", 214, 5, 85, 82, 15, BS_AUTOCHECKBOX | WS_TABSTOP);
  // Each id must be that of a control laid out above, and each name one that the control's
  // GetIDsOfNames knows.
  p.bindings = {{208, "DataControlName", VOKA_DDP_TEXT}, {213, "Filter", VOKA_DDP_CHECK},
                {214, "ShowHostErrors", VOKA_DDP_CHECK}, {kDatabase, "Database", VOKA_DDP_TEXT},
                {kName, "Name", VOKA_DDP_TEXT}};
  p.opened = [](HWND page, IDispatch* object) {
    // A control named by its container keeps that name.
    if (!VokaAmbientDisplayName(object).empty()) EnableWindow(GetDlgItem(page, kName), FALSE);
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PageProc)));
    // Set once only: taken again from a page already hooked, it would hold PageProc itself, and
    // PageProc would call itself without end.
    if (g_pageProc == nullptr) g_pageProc = old;
  };
  return p;
}

bool ShowDbProperties(IDispatch* control, HWND owner) {
  std::vector<VokaPropertyPage> pages;
  pages.push_back(DbPropertyPage());
  return VokaShowPropertyFrame(owner, "QEL Database Control Properties", control, &pages);
}

}  // namespace qeldb
