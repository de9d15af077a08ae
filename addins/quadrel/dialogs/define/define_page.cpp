// What every page of the Define dialog shares: creation from its template,
// the switching protocol and the common buttons.
#include "addins/quadrel/dialogs/define/define_page.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/dialogs/define/define_table_dialog.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <cctype>
#include <cstdlib>

namespace quadrel {

// Ties each page window to its C++ object and routes its messages. StaticProc stores the object in
// DWLP_USER at WM_INITDIALOG and hands later messages to Proc, which answers the tab switching
// messages, handles the common buttons and passes the rest to virtual hooks of the derived page.
// Export and Cancel are posted on to the tab dialog. BusyScope and DefinitionBackup bind a busy
// bracket and a temporary file to a scope, so that an early return ends them too.
BusyScope::BusyScope(CQuadrelApp& app) : app_(app) { app_.BeginBusy(); }
BusyScope::~BusyScope() { app_.EndBusy(false); }

// An empty path_ means that there is no backup: a failed save deletes the file and clears the
// path, and Restore and the destructor then do nothing.
DefinitionBackup::DefinitionBackup(CTableDefinition& definition)
    : definition_(definition), path_(GetTempFileNameText()) {
  if (!path_.empty() && definition_.SaveDefinition(path_.c_str()) == 0) {
    DeleteFile(path_.c_str());
    path_.clear();
  }
}

DefinitionBackup::~DefinitionBackup() {
  if (!path_.empty()) DeleteFile(path_.c_str());
}

void DefinitionBackup::Restore(CFieldTree& tree, HWND window) {
  if (!path_.empty()) definition_.LoadDefinition(path_.c_str(), tree, window);
}

// Takes its references from the dialog, so the dialog must have its application, tree and
// definition set before it makes a page.
CDefinePage::CDefinePage(CDefineTableDlg& dialog, UINT templateId, int helpContext)
    : dialog_(dialog),
      app_(dialog.App()),
      tree_(dialog.Tree()),
      definition_(dialog.Definition()),
      templateId_(templateId),
      helpContext_(helpContext) {}

CDefinePage::~CDefinePage() {
  if (hwnd_ != 0 && IsWindow(hwnd_)) {
    // The derived part of the object is already gone here, so the pointer is cleared first;
    // WM_DESTROY then finds no object and calls no hook.
    SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
    DestroyWindow(hwnd_);
  }
}

HWND CDefinePage::Create(HWND parent) {
  hwnd_ = CreateDialogParamA(app_.Module(), MAKEINTRESOURCE(templateId_), parent, StaticProc,
                             reinterpret_cast<LPARAM>(this));
  return hwnd_;
}

INT_PTR CALLBACK CDefinePage::StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    // Set here because OnInit already uses the controls, while CreateDialogParamA has not yet
    // returned the handle to Create.
    reinterpret_cast<CDefinePage*>(lParam)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<CDefinePage*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no object yet.
  if (self == nullptr) return FALSE;
  return self->Proc(msg, wParam, lParam);
}

void CDefinePage::OnLoadDefinition() {
  dialog_.LoadDefinitionFrom();
  Load();
}

void CDefinePage::OnResetDefinition() {
  dialog_.ResetTableDefinition();
  Load();
}

bool CDefinePage::AskReset() {
  return app_.MessageBoxId(7009, MB_YESNO, 7009) == IDYES;
}

INT_PTR CDefinePage::Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
  auto answer = [this](LRESULT value) {
    // A dialog procedure passes a message's result through DWLP_MSGRESULT; its own return value
    // only tells that the message was handled.
    SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, value);
    return static_cast<INT_PTR>(TRUE);
  };
  if (msg == TabDlgSwitchFromMessage()) return answer(SwitchFrom());
  if (msg == TabDlgSwitchToMessage()) {
    SwitchTo();
    return answer(0);
  }
  switch (msg) {
    case WM_INITDIALOG:
      OnInit();
      return TRUE;
    case WM_SYSCOMMAND:
      // Alt with a tab's letter switches tabs before anything else.
      if (dialog_.HandleTabMnemonic(wParam, lParam)) return answer(0);
      return FALSE;
    case WM_DESTROY:
      OnDestroyPage();
      return FALSE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int code = HIWORD(wParam);
      HWND control = static_cast<HWND>(lParam);
      // The test for no control also admits commands that come from no control, such as an
      // accelerator, whose code is 1 and not BN_CLICKED.
      if (code == BN_CLICKED || control == 0) {
        switch (id) {
          case IDOK:
            // Posted and not sent, so that this handler can return before the dialog acts on the
            // command.
            if (StoreForExport()) PostMessageA(dialog_.Window(), WM_COMMAND, IDOK, 0);
            return TRUE;
          case IDCANCEL:
            OnCancelPage();
            PostMessageA(dialog_.Window(), WM_COMMAND, IDCANCEL, 0);
            return TRUE;
          case kIdReset:
            if (AskReset()) OnResetDefinition();
            return TRUE;
          case kIdLoad:
            OnLoadDefinition();
            return TRUE;
          case kIdSave:
            if (StoreForSave()) dialog_.SaveDefinitionAs();
            return TRUE;
          case kIdHelp:
            dialog_.ShowHelp(helpContext_);
            return TRUE;
          default:
            break;
        }
      }
      // The focus leaves an edit because the dialog closes (the user
      // cancelled, or the values were checked for Export): its check would
      // only raise a box over a dialog that is going away.
      if (code == EN_KILLFOCUS && !dialog_.Running()) return TRUE;
      return OnControl(id, code, control) ? TRUE : FALSE;
    }
    default: {
      LRESULT result = 0;
      if (OnMessage(msg, wParam, lParam, &result)) return answer(result);
      return FALSE;
    }
  }
}

std::string CDefinePage::Text(int id) const {
  char buffer[512] = {0};
  GetDlgItemTextA(hwnd_, id, buffer, sizeof buffer);
  return buffer;
}

void CDefinePage::FillList(int id, UINT firstString, UINT lastString) {
  HWND list = Item(id);
  EnableWindow(list, TRUE);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  // Both ends are included: strings 100 to 102 would give three entries. In an unsorted list,
  // index i stands for firstString + i.
  for (UINT s = firstString; s <= lastString; ++s)
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(app_.LoadText(s).c_str()));
}

int CDefinePage::ListSelection(int id) const {
  return static_cast<int>(SendMessageA(Item(id), CB_GETCURSEL, 0, 0));
}

void CDefinePage::SelectListItem(int id, int index) {
  SendMessageA(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CDefinePage::FocusEdit(int id) {
  SetFocus(Item(id));
  SendMessageA(Item(id), EM_SETSEL, 0, -1);
}

// Accepts a text only if strtod consumes all of it apart from blanks: " 12.5 " gives 12.5, while
// "12a" stops at the letter and an empty text converts nothing. On failure *value is left
// untouched.
bool CDefinePage::ReadNumber(int id, double* value) {
  std::string text = Text(id);
  const char* start = text.c_str();
  while (std::isspace(static_cast<unsigned char>(*start))) ++start;
  char* end = nullptr;
  double read = std::strtod(start, &end);
  bool number = end != start;
  while (number && std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (!number || *end != '\0') {
    app_.DoMessageBox("Please enter a number.", MB_OK | MB_ICONEXCLAMATION, 0);
    FocusEdit(id);
    return false;
  }
  *value = read;
  return true;
}

// The count is the one stored by CColumnsPage::SwitchFrom, so it reflects the moment that page was
// left.
void CDefinePage::EnableExport() { Enable(IDOK, dialog_.columnCount != 0); }

}  // namespace quadrel
