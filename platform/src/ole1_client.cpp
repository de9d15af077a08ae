// The OLE 1 client library: objects made from a class, the clipboard or a
// stream, and the conversation with their server. A server is found by its
// class's DDE service, or started from the registry's server entry with
// "-Embedding" and waited for.
#include "ole1_client_object.h"

#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/windows.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>

namespace voka::ole1 {
namespace {

// Holds the container's side of linked and embedded objects and talks to their servers over DDE.
// Run starts or finds the server through Launch, sends it a command on the system topic and lets
// OpenTopic connect to the document and ask for change notices. Transactions on a conversation go
// through Transact; notices reach ClientCallback, wait in a queue and are handled by Drain once no
// transaction is pending. The objects, the client documents, the queue and the DDE instance are
// unlocked globals, so calls must not come from several threads at once.
constexpr DWORD kTimeout = 10000;
DWORD g_inst = 0;
// Milliseconds that Launch waits for a started server to answer.
DWORD g_launchWait = 20000;
// Owns the objects. The pointers handed to containers point at these, and Lookup checks them on
// the way back in.
std::vector<std::unique_ptr<ClientObject>> g_objects;
// Revoked documents are blanked, not erased, so the handles given out after them keep their
// numbers.
std::vector<std::string> g_clientDocs;  // index + 1 is the handle
unsigned g_topicCounter = 0;

ClientObject* ByConv(HCONV conv) {
  for (auto& o : g_objects)
    if (o->conv == conv) return o.get();
  return nullptr;
}

std::string Fetch(ClientObject* o, UINT fmt);

// A notice from the server; a saved notice carries the saved data.
struct QueuedNotice {
  HCONV conv = 0;
  // Not owned: the object may be freed while the notice waits, so Alive is asked before it is
  // used.
  ClientObject* object = nullptr;
  int code = 0;
  // True only when both the native data and the picture were unpacked from the notice.
  bool carries = false;
  std::string native, picture;
};

// Compares addresses without reading through the pointer, so it may be asked about an object
// already freed.
bool Alive(ClientObject* o) {
  for (auto& each : g_objects)
    if (each.get() == o) return true;
  return false;
}

// A change notice: take the new data (fetched when the notice does not
// carry it), then tell the container.
void Notice(ClientObject* o, const QueuedNotice& n) {
  if (n.code == OLE_CLOSED) {
    // Only the conversation is forgotten; the object keeps its last data and picture.
    o->conv = 0;
  } else if (n.code == OLE_CHANGED || n.code == OLE_SAVED) {
    if (o->type == OT_EMBEDDED) {
      // Only embedded objects hold native data of their own; for a link it stays in the server's
      // document.
      std::string native = n.carries ? n.native : Fetch(o, NativeFormat());
      // An empty result means the fetch failed, and the old data is better kept. The picture below
      // follows the same rule.
      if (!native.empty()) o->native = native;
    }
    Picture p;
    if (DecodePicture(n.carries ? n.picture : Fetch(o, CF_METAFILEPICT), &p) && !p.Empty()) o->picture = p;
  }
  // Comes last, so the container sees the new data. It may delete the object in the callback, so
  // the object must not be touched afterwards.
  if (o->client && o->client->lpvtbl && o->client->lpvtbl->CallBack)
    o->client->lpvtbl->CallBack(o->client, static_cast<OLE_NOTIFICATION>(n.code), o);
}

// A notice that arrives while one of our transactions waits is kept and
// handled once that transaction is over: fetching data then would be a
// second transaction on a waiting conversation.
int g_depth = 0;
bool g_draining = false;
std::vector<QueuedNotice> g_queued;

// A notice that carries its data is handled even when the server has gone
// meanwhile; one that does not needs the conversation still open.
void Drain() {
  // Notice can fetch data, which ends in Transact calling Drain again. The inner call returns and
  // the outer loop takes up whatever was queued meanwhile.
  if (g_draining) return;
  g_draining = true;
  while (!g_queued.empty()) {
    // Copied and removed before it is handled, because the handling may add to the queue and move
    // its elements.
    QueuedNotice n = g_queued.front();
    g_queued.erase(g_queued.begin());
    // Comparing conversations also drops a notice without data when its object has since connected
    // anew.
    if (Alive(n.object) && (n.carries || n.code == OLE_CLOSED || n.object->conv == n.conv)) Notice(n.object, n);
  }
  g_draining = false;
}

// ClientCallback can run while the transaction waits, so the depth is raised around it. Only the
// outermost call drains, and it does so before returning: container callbacks may have run by the
// time the caller sees the result.
HDDEDATA Transact(LPBYTE data, DWORD size, HCONV conv, HSZ item, UINT fmt, UINT type) {
  ++g_depth;
  HDDEDATA r = DdeClientTransaction(data, size, conv, item, fmt, type, kTimeout, nullptr);
  if (--g_depth == 0) Drain();
  return r;
}

HDDEDATA CALLBACK ClientCallback(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_DISCONNECT) {
    // The server has gone. The object is only marked as unconnected; the container gets no notice
    // for this.
    if (ClientObject* o = ByConv(conv)) o->conv = 0;
    return 0;
  }
  if (type != XTYP_ADVDATA) return 0;
  DWORD size = 0;
  const BYTE* p = DdeAccessData(data, &size);
  std::string payload;
  // The payload begins with four bytes, the first of which is the notice code; saved data may
  // follow.
  bool ok = Unframed(p, size, &payload) && payload.size() >= 4;
  // The payload is a copy by now, so the DDE data can be given back before it is examined.
  DdeUnaccessData(data);
  ClientObject* o = ok ? ByConv(conv) : nullptr;
  if (o != nullptr) {
    QueuedNotice n;
    n.conv = conv;
    n.object = o;
    n.code = static_cast<unsigned char>(payload[0]);
    if (payload.size() > 4) {
      const BYTE* rest = reinterpret_cast<const BYTE*>(payload.data()) + 4;
      DWORD left = static_cast<DWORD>(payload.size() - 4);
      // Two frames follow each other, each with four bytes before its data: after native data of
      // 100 bytes, the picture's frame starts 104 bytes on. The first must be unpacked first,
      // since its size locates the second.
      n.carries = Unframed(rest, left, &n.native) &&
                  Unframed(rest + 4 + n.native.size(), static_cast<DWORD>(left - 4 - n.native.size()), &n.picture);
    }
    g_queued.push_back(std::move(n));
    if (g_depth == 0) Drain();
  }
  // Acknowledged even when the notice was malformed or belongs to no object.
  return static_cast<HDDEDATA>(DDE_FACK);
}

// One DDE instance serves all objects. It is made on first use and ended by OleRevokeClientDoc.
bool EnsureInstance() {
  if (g_inst) return true;
  return DdeInitializeA(&g_inst, ClientCallback, APPCMD_CLIENTONLY, 0) == DMLERR_NO_ERROR;
}

// Gives 0 when no server answers for this service and topic, which Launch and Run use as a test
// for a running one.
HCONV Connect(const std::string& service, const std::string& topic) {
  HSZ s = DdeCreateStringHandleA(g_inst, service.c_str(), CP_WINANSI);
  HSZ t = DdeCreateStringHandleA(g_inst, topic.c_str(), CP_WINANSI);
  HCONV conv = s && t ? DdeConnect(g_inst, s, t, nullptr) : 0;
  DdeFreeStringHandle(g_inst, s);
  DdeFreeStringHandle(g_inst, t);
  return conv;
}

// DDE travels in window messages, so a thread that waits for a server has to keep dispatching
// them.
void PumpWaiting() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// The class's "System" conversation: the running server, else the program
// the registry names for the class, started and waited for.
HCONV Launch(const std::string& cls) {
  if (!EnsureInstance()) return 0;
  if (HCONV c = Connect(cls, kSystemTopic)) return c;
  char path[300] = "";
  LONG n = sizeof path;
  std::string key = cls + "\\protocol\\StdFileEditing\\server";
  // The class has no registered server, or an empty entry: there is nothing to start.
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), path, &n) != ERROR_SUCCESS || !path[0]) return 0;
  std::string line = Quoted(path) + " -Embedding";
  // WinExec reports success with a value above 31; anything lower is an error code.
  if (WinExec(line.c_str(), SW_SHOWNORMAL) <= 31) return 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_launchWait);
  // The program is running but may not have registered its service yet, so connecting is tried
  // repeatedly until the deadline.
  while (std::chrono::steady_clock::now() < deadline) {
    PumpWaiting();
    if (HCONV c = Connect(cls, kSystemTopic)) return c;
    // With no descriptors to watch, this is a pause of 20 milliseconds between attempts.
    poll(nullptr, 0, 20);
  }
  return 0;
}

bool Execute(HCONV conv, const std::string& command) {
  // The size includes the terminator, so the server receives a complete string.
  return Transact(reinterpret_cast<LPBYTE>(const_cast<char*>(command.c_str())),
                  static_cast<DWORD>(command.size() + 1), conv, 0, 0, XTYP_EXECUTE) != 0;
}

bool PokeBytes(HCONV conv, const std::string& item, UINT fmt, const std::string& bytes) {
  // Framing stores the length with the data, which lets the receiver tell it from any padding of
  // the DDE block. The copy lives until the transaction, which waits for its answer, has ended.
  std::string framed = Framed(bytes);
  HSZ h = DdeCreateStringHandleA(g_inst, item.c_str(), CP_WINANSI);
  bool ok = Transact(reinterpret_cast<LPBYTE>(framed.data()), static_cast<DWORD>(framed.size()), conv, h, fmt,
                     XTYP_POKE) != 0;
  DdeFreeStringHandle(g_inst, h);
  return ok;
}

// Gives an empty string for a missing conversation, a refused request or a bad frame alike;
// callers take that as no new data.
std::string Fetch(ClientObject* o, UINT fmt) {
  if (!o->conv) return {};
  HSZ h = DdeCreateStringHandleA(g_inst, WireItem(o->link.item).c_str(), CP_WINANSI);
  HDDEDATA data = Transact(nullptr, 0, o->conv, h, fmt, XTYP_REQUEST);
  DdeFreeStringHandle(g_inst, h);
  std::string bytes;
  DWORD size = 0;
  const BYTE* p = data ? DdeAccessData(data, &size) : nullptr;
  if (p && !Unframed(p, size, &bytes)) bytes.clear();
  if (data) {
    DdeUnaccessData(data);
    DdeFreeDataHandle(data);
  }
  return bytes;
}

void SendHostNames(ClientObject* o) {
  // Without a conversation nothing is lost: OpenTopic calls this again after connecting.
  if (!o->conv || o->type != OT_EMBEDDED || o->hostClient.empty()) return;
  // Two strings, each with its own terminator, in one block: "App" and "Doc" make 8 bytes.
  std::string names = o->hostClient + '\0' + o->hostObject + '\0';
  PokeBytes(o->conv, kHostNamesItem, CF_TEXT, names);
}

// Opens the conversation on the server's document and the notice link.
bool OpenTopic(ClientObject* o) {
  o->conv = Connect(o->link.cls, o->topic);
  if (!o->conv) return false;
  SendHostNames(o);
  HSZ h = DdeCreateStringHandleA(g_inst, WireItem(o->link.item).c_str(), CP_WINANSI);
  bool ok = Transact(nullptr, 0, o->conv, h, NotifyFormat(), XTYP_ADVSTART) != 0;
  DdeFreeStringHandle(g_inst, h);
  // An object that hears of no changes is not considered open, so the conversation is dropped and
  // conv returns to 0 for callers that test it.
  if (!ok) {
    DdeDisconnect(o->conv);
    o->conv = 0;
  }
  return ok;
}

// Names are put in quotes inside DDE commands, where a quote of their own would end the argument
// early.
bool Plain(const std::string& s) { return s.find('"') == std::string::npos && s.size() <= kMaxName; }

// Starts (or opens) the object's document in its server and connects.
OLESTATUS Run(ClientObject* o, bool edit) {
  // Calling this on an open object costs nothing, so OleActivate and OleUpdate need not check
  // first.
  if (o->conv) return OLE_OK;
  if (!Plain(o->link.cls) || !Plain(o->link.doc) || !Plain(o->link.item)) return OLE_ERROR_NAME;
  HCONV sys = Launch(o->link.cls);
  if (!sys) return OLE_ERROR_LAUNCH;
  std::string cmd;
  OLESTATUS fail = OLE_ERROR_OPEN;
  if (o->type == OT_LINK) {
    o->topic = o->link.doc;
    cmd = "[StdOpenDocument(" + Quoted(o->link.doc) + "," + Quoted(o->link.cls) + ")]";
  } else {
    // The process id and the counter keep topics apart between containers and between objects:
    // process 4321 might use "4321.7 Chart".
    o->topic = std::to_string(getpid()) + "." + std::to_string(++g_topicCounter) + " " + o->name;
    // A name that cannot be quoted or is too long is left out. The counter is not raised again,
    // since its number is unique already.
    if (!Plain(o->topic)) o->topic = std::to_string(getpid()) + "." + std::to_string(g_topicCounter);
    // Editing opens a document that will receive the object's data; otherwise the server starts an
    // empty one.
    cmd = std::string(edit ? "[StdEditDocument(" : "[StdNewDocument(") + Quoted(o->link.cls) + "," + Quoted(o->topic) + ")]";
    fail = edit ? OLE_ERROR_EDIT : OLE_ERROR_NEW;
  }
  // A link whose document the server has open already needs no command.
  bool ok = (o->type == OT_LINK && (o->conv = Connect(o->link.cls, o->topic)) != 0) || Execute(sys, cmd);
  // That connection only tested whether the document was open. OpenTopic makes the lasting one
  // together with its notice link.
  if (o->conv) {
    DdeDisconnect(o->conv);
    o->conv = 0;
  }
  // The system conversation is needed only for the command; from here on the document's own topic
  // is used.
  DdeDisconnect(sys);
  if (!ok) return fail;
  if (!OpenTopic(o)) return OLE_ERROR_COMM;
  // The server opened an empty document for editing, so the object's stored data is sent to it
  // now.
  if (edit && o->type == OT_EMBEDDED && !o->native.empty()) PokeBytes(o->conv, WireItem(o->link.item), NativeFormat(), o->native);
  return OLE_OK;
}

OLESTATUS CheckNew(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* object) {
  // Cleared before any check, so a container that ignores the status finds null rather than an old
  // pointer.
  if (object) *object = nullptr;
  if (!object || !client || !name || !*name || std::strlen(name) > kMaxName) return OLE_ERROR_NAME;
  if (!ValidClientDoc(doc)) return OLE_ERROR_HANDLE;
  // Both protocols pass here; OleCreate narrows the choice to StdFileEditing itself.
  if (!protocol || (std::strcmp(protocol, "StdFileEditing") != 0 && std::strcmp(protocol, "Static") != 0))
    return OLE_ERROR_PROTOCOL;
  return OLE_OK;
}

std::string ClipBytes(UINT fmt) {
  return IsClipboardFormatAvailable(fmt) ? BlockBytes(GetClipboardData(fmt)) : std::string();
}

bool ClipPicture(Picture* p) {
  return IsClipboardFormatAvailable(CF_METAFILEPICT) && PictureFromBlock(GetClipboardData(CF_METAFILEPICT), p);
}

}  // namespace

// Containers pass plain pointers. Comparing them with the live objects turns an outdated one into
// null, which the calls report as OLE_ERROR_OBJECT.
ClientObject* Lookup(LPOLEOBJECT object) {
  for (auto& o : g_objects)
    if (o.get() == object) return o.get();
  return nullptr;
}

ClientObject* NewObject(LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name) {
  auto o = std::make_unique<ClientObject>();
  o->lpvtbl = nullptr;
  o->client = client;
  o->clientDoc = doc;
  o->name = name ? name : "";
  g_objects.push_back(std::move(o));
  // The object is on the heap, so this pointer stays good when the vector grows.
  return g_objects.back().get();
}

void FreeObject(ClientObject* o) {
  // Ends the conversation without asking the server to close its document; OleClose does that.
  // Notices still queued for the object are dropped by Drain.
  if (o->conv) DdeDisconnect(o->conv);
  g_objects.erase(std::remove_if(g_objects.begin(), g_objects.end(), [o](auto& p) { return p.get() == o; }),
                  g_objects.end());
}

bool ValidClientDoc(LHCLIENTDOC doc) {
  // Handles start at 1. A blank name marks a revoked document, which is why registration refuses
  // empty names.
  return doc > 0 && static_cast<size_t>(doc) <= g_clientDocs.size() && !g_clientDocs[doc - 1].empty();
}

}  // namespace voka::ole1

using namespace voka::ole1;

void VokaOle1SetLaunchWait(DWORD ms) { g_launchWait = ms; }

OLESTATUS OleRegisterClientDoc(LPCSTR, LPCSTR docName, LONG, LHCLIENTDOC* handle) {
  if (!handle) return OLE_ERROR_HANDLE;
  *handle = 0;
  if (!docName || !*docName) return OLE_ERROR_NAME;
  g_clientDocs.push_back(docName);
  *handle = static_cast<LHCLIENTDOC>(g_clientDocs.size());
  return OLE_OK;
}

OLESTATUS OleRevokeClientDoc(LHCLIENTDOC handle) {
  if (!ValidClientDoc(handle)) return OLE_ERROR_HANDLE;
  g_clientDocs[handle - 1].clear();
  // The library's conversations end with the last document and object.
  bool any = false;
  for (const std::string& d : g_clientDocs) any = any || !d.empty();
  // Any remaining object keeps the instance alive, since its conversation belongs to it.
  if (!any && g_objects.empty() && g_inst) {
    DdeUninitialize(g_inst);
    g_inst = 0;
  }
  return OLE_OK;
}

OLESTATUS OleCreate(LPCSTR protocol, LPOLECLIENT client, LPCSTR cls, LHCLIENTDOC doc, LPCSTR name,
                    LPOLEOBJECT* object, OLEOPT_RENDER, UINT) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, object);
  if (st != OLE_OK) return st;
  if (!cls || !*cls || std::strcmp(protocol, "StdFileEditing") != 0) return OLE_ERROR_CLASS;
  // Listed before Run, because notices that arrive during the start find their object through the
  // list.
  ClientObject* o = NewObject(client, doc, name);
  o->link.cls = cls;
  st = Run(o, false);
  if (st != OLE_OK) {
    // A failed start leaves no half-made object behind.
    FreeObject(o);
    return st;
  }
  *object = o;
  return OLE_OK;
}

OLESTATUS OleQueryCreateFromClip(LPCSTR protocol, OLEOPT_RENDER, UINT) {
  if (protocol && std::strcmp(protocol, "Static") == 0)
    return IsClipboardFormatAvailable(CF_METAFILEPICT) ? OLE_OK : OLE_ERROR_FORMAT;
  if (!protocol || std::strcmp(protocol, "StdFileEditing") != 0) return OLE_ERROR_PROTOCOL;
  // Embedding needs both the data and the link that names the server's class; a static copy needs
  // only a picture.
  return IsClipboardFormatAvailable(NativeFormat()) && IsClipboardFormatAvailable(OwnerLinkFormat())
             ? OLE_OK
             : OLE_ERROR_FORMAT;
}

OLESTATUS OleQueryLinkFromClip(LPCSTR protocol, OLEOPT_RENDER, UINT) {
  if (!protocol || std::strcmp(protocol, "StdFileEditing") != 0) return OLE_ERROR_PROTOCOL;
  return IsClipboardFormatAvailable(ObjectLinkFormat()) ? OLE_OK : OLE_ERROR_FORMAT;
}

OLESTATUS OleCreateFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* object,
                            OLEOPT_RENDER render, UINT format) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, object);
  if (st != OLE_OK) return st;
  if ((st = OleQueryCreateFromClip(protocol, render, format)) != OLE_OK) return st;
  // Built aside first, so that a clipboard error can return without an object to remove from the
  // list.
  ClientObject o;
  if (std::strcmp(protocol, "Static") == 0) {
    o.type = OT_STATIC;
    o.link.cls = "Static";
  } else {
    o.type = OT_EMBEDDED;
    o.native = ClipBytes(NativeFormat());
    if (!DecodeLinkData(ClipBytes(OwnerLinkFormat()), &o.link)) return OLE_ERROR_CLIPBOARD;
    o.link.item.clear();
  }
  ClipPicture(&o.picture);
  // A static object is nothing but its picture; an embedded one may go without until it is
  // updated.
  if (o.type == OT_STATIC && o.picture.Empty()) return OLE_ERROR_CLIPBOARD;
  ClientObject* made = NewObject(client, doc, name);
  // The assignment below replaces every field, so the name is saved and the client and document
  // are set again after it.
  std::string keep = made->name;
  *made = o;
  made->client = client;
  made->clientDoc = doc;
  made->name = keep;
  *object = made;
  return OLE_OK;
}

OLESTATUS OleCreateLinkFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                                LPOLEOBJECT* object, OLEOPT_RENDER render, UINT format) {
  OLESTATUS st = CheckNew(protocol, client, doc, name, object);
  if (st != OLE_OK) return st;
  if ((st = OleQueryLinkFromClip(protocol, render, format)) != OLE_OK) return st;
  LinkData link;
  // A link without a document points at nothing. The server is not contacted here; that waits
  // until the link is activated, updated or reconnected.
  if (!DecodeLinkData(ClipBytes(ObjectLinkFormat()), &link) || link.doc.empty()) return OLE_ERROR_CLIPBOARD;
  ClientObject* o = NewObject(client, doc, name);
  o->type = OT_LINK;
  o->link = link;
  ClipPicture(&o->picture);
  *object = o;
  return OLE_OK;
}

OLESTATUS OleActivate(LPOLEOBJECT object, UINT verb, BOOL show, BOOL takeFocus, HWND, const RECT*) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->type == OT_STATIC) return OLE_ERROR_STATIC;
  OLESTATUS st = Run(o, true);
  // The status is stored as well as returned, for OleQueryReleaseError to report later.
  if (st != OLE_OK) return o->lastError = st;
  // Verb 0 with both flags set ends the command in ",0,1,1)]".
  std::string cmd = "[StdDoVerbItem(" + Quoted(o->link.item) + "," + std::to_string(verb) + "," +
                    std::to_string(show ? 1 : 0) + "," + std::to_string(takeFocus ? 1 : 0) + ")]";
  return o->lastError = Execute(o->conv, cmd) ? OLE_OK : OLE_ERROR_DOVERB;
}

OLESTATUS OleUpdate(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->type == OT_STATIC) return OLE_ERROR_STATIC;
  // An embedded object that is not open holds the current data itself, so no server is started. A
  // link goes on and may start one.
  if (o->type == OT_EMBEDDED && !o->conv) return OLE_OK;
  OLESTATUS st = Run(o, false);
  if (st != OLE_OK) return o->lastError = st;
  Picture p;
  // Without a usable picture the update fails and the object keeps what it had.
  if (!DecodePicture(Fetch(o, CF_METAFILEPICT), &p) || p.Empty()) return o->lastError = OLE_ERROR_UPDATE;
  o->picture = p;
  if (o->type == OT_EMBEDDED) {
    std::string native = Fetch(o, NativeFormat());
    if (!native.empty()) o->native = native;
  }
  return o->lastError = OLE_OK;
}

OLESTATUS OleReconnect(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  // Having nothing to reconnect is not an error.
  if (o->type != OT_LINK || o->conv || !EnsureInstance()) return OLE_OK;
  // Only a server that has the document open already is joined.
  HCONV c = Connect(o->link.cls, o->link.doc);
  if (!c) return OLE_OK;
  // The test connection is closed first; OpenTopic makes its own with the notice link.
  DdeDisconnect(c);
  o->topic = o->link.doc;
  if (!OpenTopic(o)) return OLE_OK;
  Picture p;
  if (DecodePicture(Fetch(o, CF_METAFILEPICT), &p) && !p.Empty()) o->picture = p;
  return OLE_OK;
}

OLESTATUS OleQueryOpen(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  return o->conv ? OLE_OK : OLE_ERROR_NOT_OPEN;
}

OLESTATUS OleClose(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->conv) {
    // The server's document exists only for an embedded object. A link's document may be in use by
    // others and is left open.
    if (o->type == OT_EMBEDDED) Execute(o->conv, "[StdCloseDocument]");
    // Checked again because the server may have disconnected, or a notice been handled, while the
    // command ran.
    if (o->conv) DdeDisconnect(o->conv);
    o->conv = 0;
  }
  return OLE_OK;
}

OLESTATUS OleDelete(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  // Closing comes first, as it needs the object and its conversation.
  OleClose(object);
  FreeObject(o);
  return OLE_OK;
}

OLESTATUS OleRelease(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  // Unlike OleDelete this sends no close command; the conversation simply ends.
  FreeObject(o);
  return OLE_OK;
}

OLESTATUS OleSetHostNames(LPOLEOBJECT object, LPCSTR client, LPCSTR clientObject) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (o->type != OT_EMBEDDED) return OLE_ERROR_OBJECT;
  o->hostClient = client ? client : "";
  o->hostObject = clientObject ? clientObject : "";
  // Takes effect at once on an open object; otherwise the stored names are sent when it connects.
  SendHostNames(o);
  return OLE_OK;
}

OLESTATUS OleSetData(LPOLEOBJECT object, UINT format, HANDLE data) {
  ClientObject* o = Lookup(object);
  if (!o) return OLE_ERROR_OBJECT;
  if (format == ObjectLinkFormat() && o->type == OT_LINK) {
    LinkData link;
    if (!DecodeLinkData(BlockBytes(data), &link) || link.doc.empty()) return OLE_ERROR_FORMAT;
    // The conversation concerns the old document. The next activation or update connects to the
    // new one.
    if (o->conv) DdeDisconnect(o->conv);
    o->conv = 0;
    o->link = link;
    return OLE_OK;
  }
  if (format == NativeFormat() && o->type == OT_EMBEDDED) {
    o->native = BlockBytes(data);
    // An open server is given the new data too, so that its document matches the object.
    if (o->conv) PokeBytes(o->conv, WireItem(o->link.item), NativeFormat(), o->native);
    return OLE_OK;
  }
  return OLE_ERROR_FORMAT;
}

// No operation is left pending when a call returns, so every live object is reported as ready.
OLESTATUS OleQueryReleaseStatus(LPOLEOBJECT object) { return Lookup(object) ? OLE_OK : OLE_ERROR_OBJECT; }
OLESTATUS OleQueryReleaseError(LPOLEOBJECT object) {
  ClientObject* o = Lookup(object);
  return o ? o->lastError : OLE_ERROR_OBJECT;
}
