// The General page's field list over its own connection to the core.
#include "controls/qelbox/box_general_page.h"

#include "controls/common/link_calls.h"
#include "controls/common/vokadispatch.h"
#include "controls/qelbox/box_control.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

#include <map>
#include <memory>
#include <string>

namespace qelbox {

namespace {

// A field that owns a cursor: its children follow it in the list.
constexpr int32_t kCursorFieldType = 8;

struct GeneralPage {
  std::unique_ptr<CVOKADispatch> client;  // null when the connection failed
  uintptr_t container = 0;                // identity of the shown box's container
  bool haveBox = false;
  int32_t dbId = 0;
  int32_t fieldNumber = -1;
  int selection = -1;
  bool filled = false;
  WNDPROC dialogProc = nullptr;
};

std::map<HWND, std::unique_ptr<GeneralPage>>& Pages() {
  static std::map<HWND, std::unique_ptr<GeneralPage>> pages;
  return pages;
}

std::string Text(HWND page, int id) {
  char text[1024] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

HWND Combo(HWND page) { return GetDlgItem(page, kGeneralFieldCombo); }

// The field's list text: its name after three blanks for every level.
std::string IndentedName(CVOKADispatch* client, int32_t field) {
  const int32_t level = client->GetFieldLevel(field);
  return std::string(static_cast<size_t>(level > 0 ? 3 * level : 0), ' ') + client->GetFieldName(field);
}

// Puts text in place of the item at index, keeping its data and selecting it.
void ReplaceItem(HWND combo, int index, const std::string& text) {
  const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  const LRESULT at = SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
  if (at < 0) return;
  SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// Adds the children of parent (and of each cursor field among them, right
// after it); false once the list refuses an item.
bool AddChildren(HWND combo, GeneralPage* p, int32_t parent) {
  CVOKADispatch* c = p->client.get();
  for (int32_t field = c->GetFirstChild(parent); field > 0; field = c->GetFieldSibling(field)) {
    const std::string text = IndentedName(c, field);
    const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return false;
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), field);
    if (field == p->fieldNumber) {
      SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      p->selection = static_cast<int>(index);
    }
    if (c->GetFieldType(field) == kCursorFieldType && !AddChildren(combo, p, field)) return false;
  }
  return true;
}

// Fills the list from the database of the control named in the page, when
// that control can be found and knows its database.
void FillFieldList(HWND page, GeneralPage* p) {
  if (p->client == nullptr || p->filled) return;
  const std::string control = Text(page, kGeneralDbControlEdit);
  const std::string shared = MakeSharedName(p->container, control.c_str());
  IDispatch* link = p->client->GetOCXPointerFromName(shared.c_str());
  int32_t dbId = 0;
  if (link == nullptr || !LinkGetDBID(link, &dbId)) return;
  p->dbId = dbId;
  if (dbId <= 0 || !p->client->PushDb(dbId)) return;
  const std::string fieldName = Text(page, kGeneralFieldNameEdit);
  p->fieldNumber = p->client->GetFieldFromPathName(fieldName.c_str());
  HWND combo = Combo(page);
  // Emptying the list empties its edit too: a path typed there stays.
  const std::string typed = Text(page, kGeneralFieldCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  p->selection = -1;
  const std::string root = p->client->GetFieldName(0);
  const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
  if (index >= 0) {
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), 0);
    if (p->fieldNumber == 0) {
      SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      p->selection = static_cast<int>(index);
    }
    AddChildren(combo, p, 0);
  }
  p->client->PopDb();
  if (p->selection < 0) SetWindowTextA(combo, typed.c_str());
  p->filled = true;
}

// The list closed on an item: the combo shows, and the page applies, the
// field's shortest unique path name.
void OnListClosed(HWND page, GeneralPage* p) {
  HWND combo = Combo(page);
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index < 0 || p->client == nullptr || p->dbId <= 0 || !p->client->PushDb(p->dbId)) return;
  const int32_t field = static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  const std::string name = p->client->GetShortFieldPathName(field);
  p->client->PopDb();
  ReplaceItem(combo, static_cast<int>(index), name);
  p->selection = static_cast<int>(index);
  p->fieldNumber = field;
  SetDlgItemTextA(page, kGeneralFieldNameEdit, name.c_str());
}

// The list opens: the remembered item shows its indented name again.
void OnListOpening(HWND page, GeneralPage* p) {
  if (p->selection < 0 || p->client == nullptr || p->dbId <= 0 || !p->client->PushDb(p->dbId)) return;
  HWND combo = Combo(page);
  const int32_t field = static_cast<int32_t>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(p->selection), 0));
  const std::string text = IndentedName(p->client.get(), field);
  p->client->PopDb();
  ReplaceItem(combo, p->selection, text);
}

LRESULT CALLBACK GeneralPageProc(HWND page, UINT message, WPARAM wp, LPARAM lp) {
  auto found = Pages().find(page);
  if (found == Pages().end()) return DefWindowProcA(page, message, wp, lp);
  GeneralPage* p = found->second.get();
  const WNDPROC next = p->dialogProc;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    if (id == kGeneralDbControlEdit && code == EN_KILLFOCUS) FillFieldList(page, p);
    else if (id == kGeneralFieldCombo && code == CBN_CLOSEUP) OnListClosed(page, p);
    else if (id == kGeneralFieldCombo && code == CBN_DROPDOWN) OnListOpening(page, p);
    else if (id == kGeneralFieldCombo && code == CBN_KILLFOCUS)
      SetDlgItemTextA(page, kGeneralFieldNameEdit, Text(page, kGeneralFieldCombo).c_str());
  } else if (message == WM_DESTROY) {
    if (p->client != nullptr) p->client->ReleaseServer();
    SetWindowLongPtrA(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
    Pages().erase(found);
  }
  return CallWindowProcA(next, page, message, wp, lp);
}

}  // namespace

void OpenGeneralPage(HWND page, CVOKACtrl* box) {
  auto p = std::make_unique<GeneralPage>();
  if (box != nullptr) p->container = box->ContainerIdentity();
  p->client = std::make_unique<CVOKADispatch>();
  if (p->client->ConnectToServer() != 1) p->client.reset();
  GeneralPage* raw = p.get();
  raw->dialogProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GeneralPageProc)));
  Pages()[page] = std::move(p);
  FillFieldList(page, raw);
  SetDlgItemTextA(page, kGeneralFieldCombo, Text(page, kGeneralFieldNameEdit).c_str());
}

}  // namespace qelbox
