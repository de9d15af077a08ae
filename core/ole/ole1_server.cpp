// Registration, the server document of each window and the update
// question.
#include "core/ole/ole1_server.h"

#include "core/controls/palettes.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server_internal.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

Ole1ServerState& Ole1Server() {
  static Ole1ServerState state;
  return state;
}

namespace {

std::string AbsoluteName(const char* file) {
  if (file == nullptr || *file == '\0') return "<Untitled>";
  std::string name = file;
  if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos) return name;
  char dir[MAX_PATH] = "";
  QELGetDirStr(dir, 91);
  std::string prefix = dir;
  if (!prefix.empty() && prefix.back() != '/' && prefix.back() != '\\') prefix += '/';
  return prefix + name;
}

int CallbackAnswersNothing(int32_t, Ole1DocRequest*) { return 0; }

void NotifyObjects(Ole1ServerDoc* d, OLE_NOTIFICATION code) {
  auto tell = [code](Ole1ServerObject* o) {
    if (o != nullptr && o->client != nullptr && o->client->lpvtbl != nullptr && o->client->lpvtbl->CallBack)
      o->client->lpvtbl->CallBack(o->client, code, &o->object);
  };
  for (Ole1ServerObject* o : d->objects) tell(o);
  for (Ole1ServerObject* o = d->moreObjects; o != nullptr; o = o->nextObject) tell(o);
}

void WaitFor(int32_t* flag) {
  // The library answers before it returns, so the wait is bounded.
  for (int i = 0; *flag && i < 1000; ++i) PumpOneMessage();
  *flag = 0;
}

}  // namespace

Ole1ServerDoc* Ole1ServerDocOf(QELWindowRecord* window) {
  if (window == nullptr || window->ole_document == 0) return nullptr;
  auto* d = static_cast<Ole1ServerDoc*>(GlobalLock(static_cast<HGLOBAL>(window->ole_document)));
  if (d != nullptr) GlobalUnlock(static_cast<HGLOBAL>(window->ole_document));
  return d;
}

int32_t Ole1ServerDocState(uint32_t document) {
  if (document == 0) return 0;
  auto* d = static_cast<Ole1ServerDoc*>(GlobalLock(static_cast<HGLOBAL>(document)));
  if (d == nullptr) return 0;
  int32_t kind = d->kind;
  GlobalUnlock(static_cast<HGLOBAL>(document));
  return kind;
}

Ole1ServerDoc* EnsureOle1ServerDoc(QELWindowRecord* window) {
  if (Ole1ServerDoc* d = Ole1ServerDocOf(window)) return d;
  if (window == nullptr) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Ole1ServerDoc));
  auto* d = h != 0 ? static_cast<Ole1ServerDoc*>(GlobalLock(h)) : nullptr;
  if (d == nullptr) {
    if (h != 0) GlobalFree(h);
    return nullptr;
  }
  // Locked while it lives: the library keeps its address.
  d->doc.lpvtbl = Ole1DocumentTable();
  d->self = h;
  d->window = window;
  std::strcpy(d->container, "Client Application");
  window->ole_document = h;
  return d;
}

void SetOle1DocName(Ole1ServerDoc* d, const char* name, int setTitle) {
  if (d == nullptr) return;
  if (name != nullptr && *name != '\0') {
    if (d->name != 0) GlobalDeleteAtom(d->name);
    d->name = GlobalAddAtomA(name);
  }
  if (setTitle && d->window != nullptr && d->window->window != 0) {
    char docName[MAX_PATH] = "";
    if (d->name != 0) GlobalGetAtomNameA(d->name, docName, sizeof docName);
    std::string title = std::string(docName) + " in " + d->container;
    SetWindowTextA(d->window->window, title.c_str());
  }
}

int IsOle1ServerRegistered() { return Ole1Server().server != 0; }

int QELRegisterOle1Server(const char* className, Ole1DocCallback callback, int registerServer) {
  Ole1ServerState& s = Ole1Server();
  SetOle1ServerClassName(className);
  s.objectLink = RegisterClipboardFormatA("ObjectLink");
  s.ownerLink = RegisterClipboardFormatA("OwnerLink");
  s.native = RegisterClipboardFormatA("Native");
  s.table.lpvtbl = Ole1ServerTable();
  int ok = 1;
  if (callback != nullptr) {
    SetOle1DocCallback(callback);
    s.clientOnly = 0;
    if (registerServer &&
        OleRegisterServer(Ole1ServerClassName(), &s.table, &s.server, QELGetInstance(), OLE_SERVER_SINGLE) != OLE_OK) {
      s.server = 0;
      ok = 0;
    }
  } else {
    SetOle1DocCallback(CallbackAnswersNothing);
    s.clientOnly = 1;
  }
  LHCLIENTDOC doc = 0;
  if (OleRegisterClientDoc(Ole1ServerClassName(), "VOKAVMEM.DOC", 0, &doc) == OLE_OK) SetOle1ClientDoc(doc);
  return ok;
}

void QELOle1Shutdown() {
  Ole1ServerState& s = Ole1Server();
  if (LHCLIENTDOC doc = Ole1ClientDoc()) OleRevokeClientDoc(doc);
  SetOle1ClientDoc(0);
  if (s.server != 0) {
    LHSERVER h = s.server;
    s.server = 0;
    s.releaseWait = 1;
    if (OleRevokeServer(h) == OLE_WAIT_FOR_RELEASE) WaitFor(&s.releaseWait);
    s.releaseWait = 0;
  }
}

int NotifyOle1ServerDoc(QELWindowRecord* window, int32_t event, const char* file) {
  Ole1ServerState& s = Ole1Server();
  Ole1ServerDoc* d = Ole1ServerDocOf(window);
  switch (event) {
    case 1: {
      if (s.opening != 0) return 1;
      if (s.server == 0) return 0;
      d = EnsureOle1ServerDoc(window);
      if (d == nullptr) return 0;
      std::string name = AbsoluteName(file);
      OLESTATUS st = d->handle != 0 ? OleRenameServerDoc(d->handle, name.c_str())
                                    : OleRegisterServerDoc(s.server, name.c_str(), &d->doc, &d->handle);
      if (st != OLE_OK) return 0;
      d->kind = kOle1FileDocument;
      SetOle1DocName(d, name.c_str(), 0);
      return 1;
    }
    case 2: {
      if (d == nullptr || d->handle == 0) {
        if (!NotifyOle1ServerDoc(window, 1, file)) return 0;
        d = Ole1ServerDocOf(window);
      } else if (d->kind == kOle1FileDocument && file != nullptr) {
        std::string name = AbsoluteName(file);
        char old[MAX_PATH] = "";
        if (d->name != 0) GlobalGetAtomNameA(d->name, old, sizeof old);
        if (strcasecmp(old, name.c_str()) != 0) {
          if (OleRenameServerDoc(d->handle, name.c_str()) != OLE_OK) return 0;
          SetOle1DocName(d, name.c_str(), 0);
        }
      }
      if (d == nullptr || d->handle == 0) return 0;
      OLESTATUS st = OleSavedServerDoc(d->handle);
      d->changed = 0;
      return st == OLE_OK;
    }
    case 4: {
      if (d == nullptr) return 1;
      if (d->handle != 0) {
        if (d->kind == kOle1FileDocument && d->changed) OleRevertServerDoc(d->handle);
        LHSERVERDOC h = d->handle;
        d->handle = 0;
        d->releaseWait = 1;
        s.closingDoc = 1;
        OLESTATUS st = OleRevokeServerDoc(h);
        s.closingDoc = 0;
        if (st == OLE_WAIT_FOR_RELEASE) WaitFor(&d->releaseWait);
      }
      if (d->name != 0) GlobalDeleteAtom(d->name);
      HGLOBAL h = d->self;
      window->ole_document = 0;
      GlobalUnlock(h);
      GlobalFree(h);
      return 1;
    }
    case 5:
      if (d == nullptr) return 1;
      if (window != Ole1ClientUpdateWindow()) NotifyObjects(d, OLE_CHANGED);
      d->changed = 1;
      return 1;
    default:
      return 0;
  }
}

int QueryUpdateOle1Client(QELWindowRecord* window) {
  Ole1ServerDoc* d = Ole1ServerDocOf(window);
  if (d == nullptr || d->kind != kOle1EmbeddedDocument || d->handle == 0 || !d->changed) return IDNO;
  int answer = QELYesNoCancel(window, 200, d->container, nullptr);
  if (answer == IDYES) {
    OLESTATUS st = OleSavedServerDoc(d->handle);
    d->changed = 0;
    if (st == OLE_ERROR_CANT_UPDATE_CLIENT) NotifyObjects(d, OLE_CLOSED);
  }
  return answer;
}

void SetOle1FileMenuTexts(QELWindowRecord* window, int32_t saveCommand, int32_t exitCommand, int32_t saveAsCommand) {
  Ole1ServerDoc* d = Ole1ServerDocOf(window);
  if (d != nullptr && d->kind == kOle1EmbeddedDocument && d->name != 0) {
    std::string save = std::string("&Update ") + d->container;
    std::string exit = strcasecmp(d->container, QELGetAppName()) == 0 ? "E&xit"
                                                                       : std::string("E&xit && Return to ") + d->container;
    QELSetMenuItemStrWithCharPtr(saveCommand, save.c_str());
    QELSetMenuItemStrWithCharPtr(exitCommand, exit.c_str());
    QELSetMenuItemStrWithCharPtr(saveAsCommand, "Save Copy &As...");
    return;
  }
  QELSetMenuItemStrWithCharPtr(saveCommand, "&Save\tCtrl+S");
  QELSetMenuItemStrWithCharPtr(exitCommand, "E&xit");
  QELSetMenuItemStrWithCharPtr(saveAsCommand, "Save &As...");
}

int IsEmbeddedDocWindow(QELWindowRecord* window) {
  Ole1ServerDoc* d = Ole1ServerDocOf(window);
  return d != nullptr && d->kind == kOle1EmbeddedDocument;
}

const char* GetOle1ClientName(QELWindowRecord* window) {
  Ole1ServerDoc* d = Ole1ServerDocOf(window);
  return d != nullptr && d->container[0] != '\0' ? d->container : nullptr;
}

namespace {
struct TitleSearch {
  const char* prefix;
  HWND found;
};
BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<TitleSearch*>(param);
  char title[256] = "";
  GetWindowTextA(window, title, sizeof title);
  size_t n = std::min<size_t>(std::strlen(search->prefix), 40);
  if (n > 0 && strncasecmp(title, search->prefix, n) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

void ActivateOle1Client(QELWindowRecord* window) {
  const char* name = GetOle1ClientName(window);
  if (name == nullptr) return;
  TitleSearch search{name, 0};
  EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
  if (search.found == 0) return;
  SetForegroundWindow(search.found);
  SetFocus(search.found);
}

void ShowOle1ClientIcon(QELWindowRecord* window, HWND button) {
  if (button == 0) return;
  const char* name = GetOle1ClientName(window);
  TitleSearch search{name, 0};
  if (name != nullptr) EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
  if (search.found == 0) {
    QELSetPaletteButtonState(button, kQELPaletteHide);
    return;
  }
  auto icon = static_cast<HICON>(GetClassLongPtrA(search.found, GCL_HICONSM));
  if (icon == 0) icon = static_cast<HICON>(GetClassLongPtrA(search.found, GCL_HICON));
  if (icon == 0) icon = LoadIconA(QELGetInstance(), "OLEWIN32");
  QELSetPaletteBitmap(button, 0, icon);
  QELSetPaletteButtonState(button, kQELPaletteShow);
}

void PumpOneMessage() {
  // Only what waits: every wait here is for a flag the library's own
  // answers set, so an empty queue must not block.
  MSG m;
  if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) return;
  TranslateMessage(&m);
  DispatchMessageA(&m);
}
