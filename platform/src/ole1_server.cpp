// The OLE 1 server library: a class is a DDE service, each document a topic
// of it. Commands on the "System" topic start documents through the
// server's method table; requests, pokes and advise links on a document's
// topic reach its objects, whose change notices go out as advise data.
#include "ole1_internal.h"

#include "platform/ddeml.h"
#include "platform/memory.h"
#include "platform/metafile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>

namespace voka::ole1 {
namespace {

// Serves registered classes over DDE and passes what clients send to the method tables of the
// server, its documents and their objects. Transactions enter through ServerCallback, which finds
// the document by topic and the object by item; LinkFor creates a Link the first time an item is
// used. Notices travel the other way: PostNotice stores a code in the Link and posts an advise,
// and the callback then builds the payload when DDEML asks for it. The handles given to servers
// are the addresses of entries in g_servers and g_docs, which own them. A server must be
// registered before its documents, and revoking it revokes those too.
struct Server;
struct Document;

// The library's client of one served object: the server calls its CallBack
// with a notification, which goes out to every advise link of the item.
struct Link {
  // Must stay the first member: the object is given this field's address, and LinkCallBack casts
  // that address back to the Link.
  OLECLIENT client;
  Document* doc = nullptr;
  std::string item;
  LPOLEOBJECT object = nullptr;
  // The code that the next advise request reports. Only the latest one is kept.
  int pending = OLE_CHANGED;
};

struct Document {
  Server* server = nullptr;
  std::string name;
  // Null while the server is still opening the document. The callback tests it before passing on
  // any command, request, poke or advise start.
  LPOLESERVERDOC doc = nullptr;
  std::vector<std::unique_ptr<Link>> links;
  // Set at the start of revocation. It hides the document from FindDoc, and so from new
  // conversations, while DocOf and the advise request still find it.
  bool revoking = false;
};

struct Server {
  std::string cls;
  LPOLESERVER server = nullptr;
  HSZ service = 0;
};

// Zero while DDEML is not initialized. OleRevokeServer resets it once no server or document is
// left, so a later registration initializes again.
DWORD g_inst = 0;
// Entries are held by pointer so that their addresses, which serve as handles, stay the same when
// the vectors grow or shrink.
std::vector<std::unique_ptr<Server>> g_servers;
std::vector<std::unique_ptr<Document>> g_docs;

// A null handle gives an empty string, and a name longer than kMaxName is cut to fit the buffer.
std::string Name(HSZ h) {
  char buf[kMaxName + 1] = "";
  if (h) DdeQueryStringA(g_inst, h, buf, sizeof buf, CP_WINANSI);
  return buf;
}

// Case is ignored, as DDE string handles ignore it, so "Notes" and "NOTES" are one class.
Server* FindServer(const std::string& cls) {
  for (auto& s : g_servers)
    if (strcasecmp(s->cls.c_str(), cls.c_str()) == 0) return s.get();
  return nullptr;
}
Document* FindDoc(const std::string& name) {
  for (auto& d : g_docs)
    if (!d->revoking && strcasecmp(d->name.c_str(), name.c_str()) == 0) return d.get();
  return nullptr;
}
// The handle is only compared with the listed addresses and not read through, so a handle to a
// dropped document can be passed in. Revoking documents are found as well.
Document* DocOf(LHSERVERDOC h) {
  for (auto& d : g_docs)
    if (reinterpret_cast<LHSERVERDOC>(d.get()) == h) return d.get();
  return nullptr;
}
Server* ServerOf(LHSERVER h) {
  for (auto& s : g_servers)
    if (reinterpret_cast<LHSERVER>(s.get()) == h) return s.get();
  return nullptr;
}

void PostNotice(Link* link, int code) {
  // Stored before the advise is posted, because posting leads to the XTYP_ADVREQ that reads it.
  link->pending = code;
  HSZ topic = DdeCreateStringHandleA(g_inst, link->doc->name.c_str(), CP_WINANSI);
  HSZ item = DdeCreateStringHandleA(g_inst, WireItem(link->item).c_str(), CP_WINANSI);
  DdePostAdvise(g_inst, topic, item);
  DdeFreeStringHandle(g_inst, item);
  DdeFreeStringHandle(g_inst, topic);
}

int LinkCallBack(LPOLECLIENT client, OLE_NOTIFICATION code, LPOLEOBJECT) {
  auto* link = reinterpret_cast<Link*>(client);
  // Looks the link up before using it, since an object may call back after its document was
  // dropped. Only changed, saved and closed go out to clients; other codes return 0.
  for (auto& d : g_docs)
    for (auto& l : d->links)
      if (l.get() == link && (code == OLE_CHANGED || code == OLE_SAVED || code == OLE_CLOSED)) {
        PostNotice(link, code);
        return 1;
      }
  return 0;
}
OLECLIENTVTBL g_linkTable = {LinkCallBack};

// The object of an item, asked of the document once and then kept.
Link* LinkFor(Document* d, const std::string& item) {
  // Item names are matched exactly, case included, unlike topics and classes.
  for (auto& l : d->links)
    if (l->item == item) return l.get();
  auto link = std::make_unique<Link>();
  link->client.lpvtbl = &g_linkTable;
  link->doc = d;
  link->item = item;
  LPOLEOBJECT obj = nullptr;
  // The object keeps the address of link->client for its notices. Moving the unique_ptr into the
  // list does not move the Link itself, so that address stays good. If the document refuses, the
  // link is discarded and the next use of the item asks again.
  if (!d->doc || !d->doc->lpvtbl->GetObject || d->doc->lpvtbl->GetObject(d->doc, item.c_str(), &obj, &link->client) > OLE_WAIT_FOR_RELEASE ||
      !obj)
    return nullptr;
  link->object = obj;
  d->links.push_back(std::move(link));
  return d->links.back().get();
}

Document* AddDoc(Server* s, const std::string& name, LPOLESERVERDOC doc) {
  auto d = std::make_unique<Document>();
  d->server = s;
  d->name = name;
  d->doc = doc;
  g_docs.push_back(std::move(d));
  return g_docs.back().get();
}

// Destroys the document and its links without calling Release on anything; callers do that
// themselves where it is due. d is invalid afterwards.
void DropDoc(Document* d) {
  g_docs.erase(std::remove_if(g_docs.begin(), g_docs.end(), [d](auto& p) { return p.get() == d; }), g_docs.end());
}

// Runs a "System" command: a new, edited, template or opened document.
bool RunSystemCommand(const Command& c) {
  if (c.name == "StdExit") {
    for (auto& s : g_servers)
      if (s->server->lpvtbl->Exit) s->server->lpvtbl->Exit(s->server);
    return true;
  }
  bool open = c.name == "StdOpenDocument";
  bool templ = c.name == "StdNewFromTemplate";
  bool create = c.name == "StdNewDocument" || c.name == "StdEditDocument";
  if (!open && !templ && !create) return false;
  size_t want = open ? 2 : templ ? 3 : 2;
  if (c.args.size() != want) return false;
  // Opening names the document first, the others the class first: StdOpenDocument("a.doc","Notes")
  // against StdNewDocument("Notes","a.doc"). A template command has the template's name as its
  // third argument.
  Server* s = FindServer(open ? c.args[1] : c.args[0]);
  const std::string& docName = open ? c.args[0] : c.args[1];
  // Document names are unique across all servers, because the topic alone picks the document.
  if (!s || FindDoc(docName)) return false;
  // The document is known before the server opens it, so that what it
  // does meanwhile (renaming it, say) finds it.
  Document* d = AddDoc(s, docName, nullptr);
  LHSERVERDOC handle = reinterpret_cast<LHSERVERDOC>(d);
  LPOLESERVERDOC doc = nullptr;
  // Starts as an error, so a method missing from the server's table ends in the failure path
  // below.
  OLESTATUS st = OLE_ERROR_GENERIC;
  const OLESERVERVTBL* t = s->server->lpvtbl;
  if (open && t->Open) st = t->Open(s->server, handle, docName.c_str(), &doc);
  if (templ && t->CreateFromTemplate)
    st = t->CreateFromTemplate(s->server, handle, s->cls.c_str(), docName.c_str(), c.args[2].c_str(), &doc);
  if (c.name == "StdNewDocument" && t->Create) st = t->Create(s->server, handle, s->cls.c_str(), docName.c_str(), &doc);
  if (c.name == "StdEditDocument" && t->Edit) st = t->Edit(s->server, handle, s->cls.c_str(), docName.c_str(), &doc);
  // The server may have revoked the document during the call, which frees d. The list is searched
  // by address before d is touched again.
  if (DocOf(handle) != d) return false;
  if (st > OLE_WAIT_FOR_RELEASE || !doc) {
    DropDoc(d);
    return false;
  }
  // From here on the document answers on its own topic.
  d->doc = doc;
  return true;
}

// The caller has checked that d->doc is set. Items in commands are plain names, without the
// leading '@' that requests and pokes carry.
bool RunDocCommand(Document* d, const Command& c) {
  if (c.name == "StdCloseDocument" && c.args.empty()) {
    return d->doc->lpvtbl->Close && d->doc->lpvtbl->Close(d->doc) <= OLE_WAIT_FOR_RELEASE;
  }
  if (c.name == "StdDoVerbItem" && c.args.size() == 4) {
    Link* l = LinkFor(d, c.args[0]);
    if (!l || !l->object->lpvtbl->DoVerb) return false;
    // Verb, show and activate arrive as decimal text; atoi turns anything that is not a number
    // into 0.
    return l->object->lpvtbl->DoVerb(l->object, static_cast<UINT>(std::atoi(c.args[1].c_str())),
                                     std::atoi(c.args[2].c_str()), std::atoi(c.args[3].c_str())) <=
           OLE_WAIT_FOR_RELEASE;
  }
  if (c.name == "StdShowItem" && c.args.size() == 2) {
    Link* l = LinkFor(d, c.args[0]);
    return l && l->object->lpvtbl->Show &&
           l->object->lpvtbl->Show(l->object, std::atoi(c.args[1].c_str())) <= OLE_WAIT_FOR_RELEASE;
  }
  return false;
}

HDDEDATA Answer(const std::string& bytes, HSZ item, UINT fmt) {
  // The frame records the true length, because a DDE data handle may report more bytes than were
  // put in. A 4-byte notice is sent as 8 bytes.
  std::string framed = Framed(bytes);
  return DdeCreateDataHandle(g_inst, reinterpret_cast<const BYTE*>(framed.data()), static_cast<DWORD>(framed.size()),
                             0, item, fmt, 0);
}

// The object's data in a format, as the wire carries it.
bool DataBytes(Link* l, UINT fmt, std::string* bytes) {
  // Accepts a null link, so the result of LinkFor can be passed straight in.
  if (!l || !l->object || !l->object->lpvtbl->GetData) return false;
  HANDLE data = 0;
  if (l->object->lpvtbl->GetData(l->object, fmt, &data) > OLE_WAIT_FOR_RELEASE || !data) return false;
  // A picture block holds only a handle to its metafile. The bits are taken out first, then the
  // metafile is deleted, and the block that named it is freed last; freeing the block alone would
  // leak the metafile.
  if (fmt == CF_METAFILEPICT) {
    Picture p;
    bool ok = PictureFromBlock(data, &p);
    auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(data));
    if (mfp) DeleteMetaFile(mfp->hMF);
    GlobalUnlock(data);
    GlobalFree(data);
    if (!ok) return false;
    *bytes = EncodePicture(p);
  } else {
    *bytes = BlockBytes(data);
    GlobalFree(data);
  }
  return true;
}

HDDEDATA Request(Document* d, const std::string& wire, HSZ hszItem, UINT fmt) {
  std::string item;
  if (!UnwireItem(wire, &item)) return 0;
  std::string bytes;
  return DataBytes(LinkFor(d, item), fmt, &bytes) ? Answer(bytes, hszItem, fmt) : 0;
}

bool Poke(Document* d, const std::string& wire, UINT fmt, HDDEDATA data) {
  DWORD size = 0;
  const BYTE* p = DdeAccessData(data, &size);
  std::string bytes;
  // Unframed copies into bytes, since p may not be used once the data is unaccessed.
  bool framed = Unframed(p, size, &bytes);
  DdeUnaccessData(data);
  if (!framed) return false;
  // Compared in wire form, before unwrapping, because this item has no leading '@' and UnwireItem
  // is meant for object items.
  if (wire == kHostNamesItem) {
    // The payload is two zero-ended names. For "App", zero, "Doc 1", zero, cut is 3, client
    // becomes "App" and object "Doc 1". A missing first zero is refused, while a missing second
    // one just lets the object name run to the end.
    size_t cut = bytes.find('\0');
    if (cut == std::string::npos) return false;
    std::string client = bytes.substr(0, cut), object = bytes.substr(cut + 1);
    object = object.substr(0, object.find('\0'));
    return d->doc->lpvtbl->SetHostNames &&
           d->doc->lpvtbl->SetHostNames(d->doc, client.c_str(), object.c_str()) <= OLE_WAIT_FOR_RELEASE;
  }
  std::string item;
  if (!UnwireItem(wire, &item) || fmt != NativeFormat()) return false;
  Link* l = LinkFor(d, item);
  if (!l || !l->object->lpvtbl->SetData) return false;
  HGLOBAL block = BytesBlock(bytes);
  if (!block) return false;
  // The object owns the block from here.
  return l->object->lpvtbl->SetData(l->object, fmt, block) <= OLE_WAIT_FOR_RELEASE;
}

// The meaning of the result depends on the transaction: 1 accepts a connection or advise link,
// DDE_FACK accepts a command or poke, and a request returns a data handle. Zero refuses.
HDDEDATA CALLBACK ServerCallback(UINT type, UINT fmt, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                                 ULONG_PTR) {
  std::string topic = Name(hsz1);
  bool system = strcasecmp(topic.c_str(), kSystemTopic) == 0;
  switch (type) {
    case XTYP_CONNECT:
      // Here hsz1 is the topic and hsz2 the service. A client may connect to "System" or to a
      // document that exists and is not being revoked.
      return static_cast<HDDEDATA>(FindServer(Name(hsz2)) && (system || FindDoc(topic)) ? 1 : 0);
    case XTYP_EXECUTE: {
      DWORD size = 0;
      const BYTE* p = DdeAccessData(data, &size);
      // Takes at most kMaxName + 64 bytes, 4160, and null data becomes an empty command text.
      std::string text = p ? std::string(reinterpret_cast<const char*>(p), std::min<DWORD>(size, kMaxName + 64)) : "";
      DdeUnaccessData(data);
      Command c;
      if (!ParseCommand(text, &c)) return static_cast<HDDEDATA>(DDE_FNOTPROCESSED);
      Document* d = system ? nullptr : FindDoc(topic);
      bool ok = system ? RunSystemCommand(c) : d && d->doc && RunDocCommand(d, c);
      return static_cast<HDDEDATA>(ok ? DDE_FACK : DDE_FNOTPROCESSED);
    }
    case XTYP_REQUEST: {
      Document* d = FindDoc(topic);
      return d && d->doc ? Request(d, Name(hsz2), hsz2, fmt) : 0;
    }
    case XTYP_POKE: {
      Document* d = FindDoc(topic);
      return static_cast<HDDEDATA>(d && d->doc && Poke(d, Name(hsz2), fmt, data) ? DDE_FACK : DDE_FNOTPROCESSED);
    }
    case XTYP_ADVSTART: {
      Document* d = FindDoc(topic);
      std::string item;
      // Clients may only subscribe to the notice format; the data itself is fetched by request or
      // comes with a saved notice. Calling LinkFor here makes sure a Link exists for later
      // notices.
      return static_cast<HDDEDATA>(d && d->doc && fmt == NotifyFormat() && UnwireItem(Name(hsz2), &item) &&
                                           LinkFor(d, item)
                                       ? 1
                                       : 0);
    }
    case XTYP_ADVREQ: {
      // Also answers for a document being revoked: its closing notice.
      std::string item;
      if (!UnwireItem(Name(hsz2), &item)) return 0;
      // Walks the list directly because FindDoc skips revoking documents, whose closing notice has
      // to be answered here.
      for (auto& d : g_docs) {
        if (strcasecmp(d->name.c_str(), topic.c_str()) != 0) continue;
        for (auto& l : d->links)
          if (l->item == item) {
            // The code travels as four little-endian bytes, of which only the lowest is filled in.
            std::string code(4, '\0');
            code[0] = static_cast<char>(l->pending);
            // A saved notice carries the saved data: the server may end
            // (Exit after Update) before the client could ask for it.
            std::string native, picture;
            // Both parts are sent or neither. With 10 bytes of native data and 20 of encoded
            // picture the payload is 4 + 14 + 24 = 42 bytes, and 46 once Answer frames it. If
            // either is unavailable, the client gets the bare code.
            if (l->pending == OLE_SAVED && DataBytes(l.get(), NativeFormat(), &native) &&
                DataBytes(l.get(), CF_METAFILEPICT, &picture))
              code += Framed(native) + Framed(picture);
            return Answer(code, hsz2, fmt);
          }
      }
      return 0;
    }
    default:
      return 0;
  }
}

bool EnsureInstance() {
  if (g_inst) return true;
  // The filter flag keeps connection attempts away from the callback until a service name has been
  // registered.
  return DdeInitializeA(&g_inst, ServerCallback, APPCMD_FILTERINITS, 0) == DMLERR_NO_ERROR;
}

}  // namespace
}  // namespace voka::ole1

using namespace voka::ole1;

OLESTATUS OleRegisterServer(LPCSTR cls, LPOLESERVER server, LHSERVER* handle, HINSTANCE, OLE_SERVER_USE) {
  if (handle) *handle = 0;
  if (!cls || !*cls || std::strlen(cls) > kMaxName || !server || !server->lpvtbl || !handle) return OLE_ERROR_GENERIC;
  if (FindServer(cls)) return OLE_ERROR_CLASS;
  if (!EnsureInstance()) return OLE_ERROR_COMM;
  auto s = std::make_unique<Server>();
  s->cls = cls;
  s->server = server;
  s->service = DdeCreateStringHandleA(g_inst, cls, CP_WINANSI);
  // If the name cannot be registered, the string handle is released here and the Server goes with
  // its unique_ptr, so a failed registration leaves no entry.
  if (!DdeNameService(g_inst, s->service, 0, DNS_REGISTER)) {
    DdeFreeStringHandle(g_inst, s->service);
    return OLE_ERROR_COMM;
  }
  *handle = reinterpret_cast<LHSERVER>(s.get());
  // The move empties s, which is why the handle is taken beforehand.
  g_servers.push_back(std::move(s));
  return OLE_OK;
}

OLESTATUS OleRevokeServer(LHSERVER handle) {
  Server* s = ServerOf(handle);
  if (!s) return OLE_ERROR_HANDLE;
  // Handles are collected first, because OleRevokeServerDoc erases from g_docs and would upset a
  // loop running over it.
  std::vector<LHSERVERDOC> docs;
  for (auto& d : g_docs)
    if (d->server == s) docs.push_back(reinterpret_cast<LHSERVERDOC>(d.get()));
  for (LHSERVERDOC d : docs) OleRevokeServerDoc(d);
  DdeNameService(g_inst, s->service, 0, DNS_UNREGISTER);
  DdeFreeStringHandle(g_inst, s->service);
  // Saved because the erase below destroys s. Release comes at the very end, when the library no
  // longer holds the server.
  LPOLESERVER server = s->server;
  g_servers.erase(std::remove_if(g_servers.begin(), g_servers.end(), [s](auto& p) { return p.get() == s; }),
                  g_servers.end());
  if (g_servers.empty() && g_docs.empty()) {
    DdeUninitialize(g_inst);
    g_inst = 0;
  }
  if (server->lpvtbl->Release) server->lpvtbl->Release(server);
  return OLE_OK;
}

OLESTATUS OleRegisterServerDoc(LHSERVER server, LPCSTR docName, LPOLESERVERDOC doc, LHSERVERDOC* handle) {
  if (handle) *handle = 0;
  Server* s = ServerOf(server);
  if (!s) return OLE_ERROR_HANDLE;
  if (!docName || !*docName || std::strlen(docName) > kMaxName || !doc || !handle) return OLE_ERROR_NAME;
  // A document registered by the server itself competes for the same names as those started by
  // command.
  if (FindDoc(docName)) return OLE_ERROR_NAME;
  *handle = reinterpret_cast<LHSERVERDOC>(AddDoc(s, docName, doc));
  return OLE_OK;
}

OLESTATUS OleRevokeServerDoc(LHSERVERDOC handle) {
  Document* d = DocOf(handle);
  if (!d || d->revoking) return OLE_ERROR_HANDLE;
  // Set first, so that a second revocation arriving from one of the calls below is refused.
  d->revoking = true;
  // Notices go out while the document and its links are still listed, since the advise request
  // looks for them there. Objects are released only after that.
  for (auto& l : d->links) PostNotice(l.get(), OLE_CLOSED);
  for (auto& l : d->links)
    if (l->object && l->object->lpvtbl->Release) l->object->lpvtbl->Release(l->object);
  // Kept aside because DropDoc frees d; the document's own Release is then the last call.
  LPOLESERVERDOC doc = d->doc;
  DropDoc(d);
  if (doc && doc->lpvtbl->Release) doc->lpvtbl->Release(doc);
  return OLE_OK;
}

OLESTATUS OleRenameServerDoc(LHSERVERDOC handle, LPCSTR newName) {
  Document* d = DocOf(handle);
  if (!d) return OLE_ERROR_HANDLE;
  if (!newName || !*newName || std::strlen(newName) > kMaxName) return OLE_ERROR_NAME;
  Document* other = FindDoc(newName);
  // Finding the document itself is allowed, so a change of case alone, "Doc1" to "DOC1", goes
  // through.
  if (other && other != d) return OLE_ERROR_NAME;
  // Conversations already open keep the old topic and see the document
  // gone; new ones find it under its new name.
  d->name = newName;
  return OLE_OK;
}

OLESTATUS OleSavedServerDoc(LHSERVERDOC handle) {
  Document* d = DocOf(handle);
  if (!d) return OLE_ERROR_HANDLE;
  // Answering these notices asks each object for its native data and picture, so the objects must
  // already hold the saved state when this is called.
  for (auto& l : d->links) PostNotice(l.get(), OLE_SAVED);
  return OLE_OK;
}

// Checks the handle only; no link is notified of the revert.
OLESTATUS OleRevertServerDoc(LHSERVERDOC handle) { return DocOf(handle) ? OLE_OK : OLE_ERROR_HANDLE; }
