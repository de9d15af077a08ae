// The server, document and object methods the OLE 1 library calls when a
// container opens, creates, edits, reads or updates one of the program's
// documents.
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server_internal.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

extern OLEOBJECTVTBL g_ole1ObjectTable;

namespace {

Ole1ServerDoc* Doc(LPOLESERVERDOC doc) { return reinterpret_cast<Ole1ServerDoc*>(doc); }
Ole1ServerObject* Obj(LPOLEOBJECT object) { return reinterpret_cast<Ole1ServerObject*>(object); }

HGLOBAL ShareableCopy(HGLOBAL block) {
  if (block == 0) return 0;
  SIZE_T n = GlobalSize(block);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n ? n : 1);
  if (copy == 0) return 0;
  std::memcpy(GlobalLock(copy), GlobalLock(block), n);
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}

// A window for a container's request, given its document.
OLESTATUS OpenDocument(LHSERVERDOC handle, const char* name, int32_t kind, LPOLESERVERDOC* out, OLESTATUS failure) {
  Ole1ServerState& s = Ole1Server();
  if (out != nullptr) *out = nullptr;
  s.opening = handle;
  Ole1DocRequest request{nullptr, name, 0, 0, nullptr};
  CallOle1DocCallback(kind == kOle1EmbeddedDocument ? kOle1NewWindow : kOle1OpenFile, &request);
  s.opening = 0;
  Ole1ServerDoc* d = request.window != nullptr ? EnsureOle1ServerDoc(request.window) : nullptr;
  if (d == nullptr || out == nullptr) return failure;
  d->handle = handle;
  d->kind = kind;
  SetOle1DocName(d, name, kind == kOle1EmbeddedDocument);
  *out = &d->doc;
  return OLE_OK;
}

OLESTATUS SrvrOpen(LPOLESERVER, LHSERVERDOC handle, LPCSTR file, LPOLESERVERDOC* doc) {
  return OpenDocument(handle, file, kOle1FileDocument, doc, OLE_ERROR_OPEN);
}
OLESTATUS SrvrCreate(LPOLESERVER, LHSERVERDOC handle, LPCSTR, LPCSTR name, LPOLESERVERDOC* doc) {
  return OpenDocument(handle, name, kOle1EmbeddedDocument, doc, OLE_ERROR_NEW);
}
OLESTATUS SrvrEdit(LPOLESERVER, LHSERVERDOC handle, LPCSTR, LPCSTR name, LPOLESERVERDOC* doc) {
  return OpenDocument(handle, name, kOle1EmbeddedDocument, doc, OLE_ERROR_EDIT);
}
OLESTATUS SrvrCreateFromTemplate(LPOLESERVER, LHSERVERDOC handle, LPCSTR, LPCSTR name, LPCSTR templ,
                                 LPOLESERVERDOC* doc) {
  if (OpenDocument(handle, name, kOle1EmbeddedDocument, doc, OLE_ERROR_TEMPLATE) != OLE_OK) return OLE_ERROR_TEMPLATE;
  Ole1DocRequest request{Doc(*doc)->window, templ, 0, 0, nullptr};
  return CallOle1DocCallback(kOle1FromTemplate, &request) ? OLE_OK : OLE_ERROR_TEMPLATE;
}
OLESTATUS SrvrExit(LPOLESERVER) {
  Ole1ServerState& s = Ole1Server();
  ShowWindow(QELGetFrameHandle(), SW_HIDE);
  if (s.server != 0) {
    s.exiting = 1;
    LHSERVER h = s.server;
    s.server = 0;
    OleRevokeServer(h);
  }
  return OLE_OK;
}

// Whether the first window serves a container: then nobody else works here.
int FirstWindowEmbedded() {
  for (int32_t i = 0;; ++i) {
    QELWindowRecord* w = QELGetWindowRecord(i);
    if (w == nullptr) return 0;
    if (w->window != 0 && w->ole_document != 0) return IsEmbeddedDocWindow(w);
  }
}

OLESTATUS SrvrRelease(LPOLESERVER) {
  Ole1ServerState& s = Ole1Server();
  HWND frame = QELGetFrameHandle();
  if (s.server != 0) {
    if (s.closingDoc) return OLE_OK;
    if (frame != 0 && IsWindowVisible(frame) && !FirstWindowEmbedded()) return OLE_OK;
    LHSERVER h = s.server;
    s.server = 0;
    OleRevokeServer(h);
    if (frame != 0) PostMessageA(frame, WM_CLOSE, 0, 0);
    return OLE_OK;
  }
  if (s.exiting) {
    if (frame != 0) PostMessageA(frame, WM_CLOSE, 0, 0);
  } else {
    s.releaseWait = 0;
  }
  return OLE_OK;
}
OLESTATUS SrvrExecute(LPOLESERVER, HGLOBAL) { return OLE_ERROR_COMMAND; }

OLESTATUS DocSave(LPOLESERVERDOC doc) {
  Ole1ServerDoc* d = Doc(doc);
  Ole1DocRequest request{d->window, nullptr, 0, 0, nullptr};
  return d->kind == kOle1FileDocument && CallOle1DocCallback(kOle1SaveFile, &request) ? OLE_OK : OLE_ERROR_GENERIC;
}
OLESTATUS DocClose(LPOLESERVERDOC doc) {
  Ole1ServerDoc* d = Doc(doc);
  d->closing = 1;
  LHSERVERDOC h = d->handle;
  d->handle = 0;
  return OleRevokeServerDoc(h);
}
OLESTATUS DocSetHostNames(LPOLESERVERDOC doc, LPCSTR container, LPCSTR name) {
  Ole1ServerDoc* d = Doc(doc);
  std::snprintf(d->container, sizeof d->container, "%s", container != nullptr ? container : "");
  SetOle1DocName(d, name, 1);
  return OLE_OK;
}
OLESTATUS DocSetDocDimensions(LPOLESERVERDOC, const RECT*) { return OLE_OK; }
OLESTATUS DocGetObject(LPOLESERVERDOC doc, LPCSTR item, LPOLEOBJECT* object, LPOLECLIENT client) {
  Ole1ServerDoc* d = Doc(doc);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Ole1ServerObject));
  auto* o = h != 0 ? static_cast<Ole1ServerObject*>(GlobalLock(h)) : nullptr;
  if (o == nullptr) {
    if (h != 0) GlobalFree(h);
    return OLE_ERROR_MEMORY;
  }
  o->object.lpvtbl = &g_ole1ObjectTable;
  o->self = h;
  o->window = d->window;
  if (d->kind != kOle1EmbeddedDocument && item != nullptr) std::snprintf(o->item, sizeof o->item, "%s", item);
  o->client = client;
  // Objects beyond the document's 20 slots are chained, so that their
  // containers hear of changes too.
  bool entered = false;
  for (Ole1ServerObject*& slot : d->objects)
    if (slot == nullptr) {
      slot = o;
      entered = true;
      break;
    }
  if (!entered) {
    o->nextObject = d->moreObjects;
    d->moreObjects = o;
  }
  *object = &o->object;
  return OLE_OK;
}
OLESTATUS DocRelease(LPOLESERVERDOC doc) {
  Ole1ServerDoc* d = Doc(doc);
  d->handle = 0;
  if (d->closing) {
    // The window goes, and its document with it: nothing of d after this.
    Ole1DocRequest request{d->window, nullptr, 0, 0, nullptr};
    CallOle1DocCallback(kOle1CloseWindow, &request);
    return OLE_OK;
  }
  d->releaseWait = 0;
  return OLE_OK;
}
OLESTATUS DocSetColorScheme(LPOLESERVERDOC, const void*) { return OLE_OK; }
OLESTATUS DocExecute(LPOLESERVERDOC, HGLOBAL) { return OLE_ERROR_COMMAND; }

void* ObjQueryProtocol(LPOLEOBJECT object, LPCSTR protocol) {
  return protocol != nullptr && std::strcmp(protocol, "StdFileEditing") == 0 ? object : nullptr;
}
OLESTATUS ObjRelease(LPOLEOBJECT object) {
  Ole1ServerObject* o = Obj(object);
  if (Ole1ServerDoc* d = Ole1ServerDocOf(o->window)) {
    for (Ole1ServerObject*& slot : d->objects)
      if (slot == o) slot = nullptr;
    for (Ole1ServerObject** link = &d->moreObjects; *link != nullptr; link = &(*link)->nextObject)
      if (*link == o) {
        *link = o->nextObject;
        break;
      }
  }
  HGLOBAL h = o->self;
  GlobalUnlock(h);
  GlobalFree(h);
  return OLE_OK;
}
OLESTATUS ObjShow(LPOLEOBJECT object, BOOL takeFocus) {
  Ole1ServerObject* o = Obj(object);
  HWND frame = QELGetFrameHandle();
  HWND had = GetFocus();
  if (frame != 0) {
    if (!IsWindowVisible(frame)) {
      char size[32] = "";
      GetProfileString(QELGetAppName(), "ClientSize", "", size, sizeof size);
      ShowWindow(frame, strcasecmp(size, "Maximized") == 0 ? SW_SHOWMAXIMIZED : SW_SHOW);
    } else {
      ShowWindow(frame, IsIconic(frame) ? SW_RESTORE : SW_SHOW);
    }
  }
  HWND window = o->window != nullptr ? o->window->window : 0;
  if (window != 0) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    UpdateWindow(window);
  }
  Ole1DocRequest request{o->window, o->item, 0, 0, nullptr};
  CallOle1DocCallback(kOle1ShowItem, &request);
  if (window != 0 && takeFocus) {
    BringWindowToTop(window);
    SetFocus(window);
  } else if (had != 0) {
    SetFocus(had);
  }
  return OLE_OK;
}
OLESTATUS ObjDoVerb(LPOLEOBJECT object, UINT, BOOL show, BOOL takeFocus) {
  return show ? ObjShow(object, takeFocus) : OLE_OK;
}
OLESTATUS ObjGetData(LPOLEOBJECT object, UINT format, HANDLE* data) {
  Ole1ServerState& s = Ole1Server();
  Ole1ServerObject* o = Obj(object);
  *data = 0;
  if (format == s.native) {
    Ole1DocRequest request{o->window, o->item, 0, 0, nullptr};
    if (CallOle1DocCallback(kOle1GetNative, &request) && request.data != 0) {
      *data = ShareableCopy(request.data);
      GlobalFree(request.data);
      if (Ole1ServerDoc* d = Ole1ServerDocOf(o->window)) d->changed = 0;
    }
  } else if (format == CF_METAFILEPICT) {
    // A new picture: the library owns it and its metafile from here.
    Ole1DocRequest request{o->window, o->item, 0, 0, nullptr};
    if (CallOle1DocCallback(kOle1Picture, &request)) *data = request.data;
  } else if (format == s.ownerLink || format == s.objectLink) {
    *data = MakeOle1LinkData(o->window, "OwnerLink", o->item);
  } else {
    return OLE_ERROR_FORMAT;
  }
  return *data != 0 ? OLE_OK : OLE_ERROR_MEMORY;
}
OLESTATUS ObjSetData(LPOLEOBJECT object, UINT format, HANDLE data) {
  Ole1ServerObject* o = Obj(object);
  if (format != Ole1Server().native) return OLE_ERROR_FORMAT;
  OLESTATUS result = OLE_ERROR_MEMORY;
  if (o->window != nullptr) {
    Ole1DocRequest request{o->window, o->item, 0, ShareableCopy(data), nullptr};
    CallOle1DocCallback(kOle1SetNative, &request);
    if (request.data != 0) GlobalFree(request.data);
    result = OLE_OK;
  }
  if (data != 0) GlobalFree(data);
  if (Ole1ServerDoc* d = Ole1ServerDocOf(o->window)) d->changed = 0;
  return result;
}
OLESTATUS ObjSetTargetDevice(LPOLEOBJECT, HGLOBAL device) {
  if (device != 0) GlobalFree(device);
  return OLE_OK;
}
OLESTATUS ObjSetBounds(LPOLEOBJECT, const RECT*) { return OLE_OK; }
UINT ObjEnumFormats(LPOLEOBJECT, UINT format) {
  Ole1ServerState& s = Ole1Server();
  if (format == 0) return s.native;
  if (format == s.native) return s.ownerLink;
  if (format == s.ownerLink) return CF_METAFILEPICT;
  if (format == CF_METAFILEPICT) return s.objectLink;
  return 0;
}
OLESTATUS ObjSetColorScheme(LPOLEOBJECT, const void*) { return OLE_OK; }

OLESERVERVTBL g_serverTable = {SrvrOpen, SrvrCreate, SrvrCreateFromTemplate, SrvrEdit, SrvrExit, SrvrRelease, SrvrExecute};
OLESERVERDOCVTBL g_documentTable = {DocSave, DocClose, DocSetHostNames, DocSetDocDimensions,
                                    DocGetObject, DocRelease, DocSetColorScheme, DocExecute};

}  // namespace

OLEOBJECTVTBL g_ole1ObjectTable = {ObjQueryProtocol, ObjRelease,     ObjShow,      ObjDoVerb,      ObjGetData,
                                   ObjSetData,       ObjSetTargetDevice, ObjSetBounds, ObjEnumFormats, ObjSetColorScheme};

OLESERVERVTBL* Ole1ServerTable() { return &g_serverTable; }
OLESERVERDOCVTBL* Ole1DocumentTable() { return &g_documentTable; }
