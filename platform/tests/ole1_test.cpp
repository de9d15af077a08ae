// OLE 1 between a container and a server: a small server of the class
// "VokaTestClass" whose documents hold a text as their native data and a
// fixed picture, in this process and started from the registry in a second
// one.
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/ole1.h"
#include "platform/registry.h"
#include "home_window_test.h"
#include "process_test_support.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The server registers under this name, the container asks for it and the registry key starts with
// it, in both processes, so all uses must agree.
constexpr const char* kClass = "VokaTestClass";

// Blocks may be larger than asked for: texts travel with their NUL.
std::string Bytes(HGLOBAL h) {
  // The whole block is copied first and then cut at the first NUL, which drops any padding. A
  // block without a NUL is returned in full.
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s.substr(0, s.find('\0'));
}
// Link data is a run of NUL-ended texts closed by one more NUL, so Bytes would stop after the
// class name. This keeps everything up to and including the first double NUL: "A", "B", "C" come
// back as A\0B\0C\0\0.
std::string LinkBytes(HGLOBAL h) {
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s.substr(0, s.find(std::string(2, '\0')) + 2);
}
// Copies size() + 1 bytes with memcpy, so NULs inside the text survive and one more follows it.
// The caller owns the returned block until it hands it on.
HGLOBAL Block(const std::string& s) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, s.size() + 1);
  std::memcpy(GlobalLock(h), s.c_str(), s.size() + 1);
  GlobalUnlock(h);
  return h;
}
// A picture of 1 inch by half an inch (in hundredths of a millimetre).
HGLOBAL PictureBlock() {
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, 100, 50);
  HMETAFILE mf = CloseMetaFile(dc);
  // The block holds just the METAFILEPICT; the metafile is a separate object whose handle travels
  // inside it.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(h));
  *p = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, mf};
  GlobalUnlock(h);
  return h;
}

// ---- the test server
struct TDoc;
// base has to stay the first member, because Obj casts the OLEOBJECT pointer that OLE passes
// around back to a TObj. The document owns the object, and doc is a plain pointer back to it.
struct TObj {
  OLEOBJECT base;
  TDoc* doc;
  std::string item;
  // The callback target on the container's side, through which the server announces changes to
  // this object.
  LPOLECLIENT client;
};
// As in TObj, base must come first for the cast in Doc.
struct TDoc {
  OLESERVERDOC base;
  LHSERVERDOC handle = 0;
  std::string name, native = "blank", host;
  // Held by pointer, since addresses inside each TObj are handed to OLE and must not move when the
  // vector grows.
  std::vector<std::unique_ptr<TObj>> objects;
  std::vector<int> verbs;
  bool closed = false, released = false;
  bool echo = false;  // answers a native poke with a change notice
};
struct TServer {
  OLESERVER base;
  LHSERVER handle = 0;
  std::vector<std::unique_ptr<TDoc>> docs;
  // Set for the server in the second process. It ends the message loop when a document is released
  // and also switches on echo for documents made by SrvCreate.
  bool quitOnRelease = false;
};
// The callbacks reach the server through this pointer and ignore their LPOLESERVER argument, so it
// must be set before a server is registered and stay set until it is revoked.
TServer* g_srv = nullptr;

TObj* Obj(LPOLEOBJECT o) { return reinterpret_cast<TObj*>(o); }
TDoc* Doc(LPOLESERVERDOC d) { return reinterpret_cast<TDoc*>(d); }

void* ObjQueryProtocol(LPOLEOBJECT o, LPCSTR p) { return std::strcmp(p, "StdFileEditing") == 0 ? o : nullptr; }
OLESTATUS ObjRelease(LPOLEOBJECT) { return OLE_OK; }
OLESTATUS ObjShow(LPOLEOBJECT, BOOL) { return OLE_OK; }
OLESTATUS ObjDoVerb(LPOLEOBJECT o, UINT verb, BOOL, BOOL) {
  Obj(o)->doc->verbs.push_back(static_cast<int>(verb));
  return OLE_OK;
}
// A supported format is answered with a newly allocated block, which the caller takes over. For an
// unknown format *data is left untouched.
OLESTATUS ObjGetData(LPOLEOBJECT o, UINT fmt, HANDLE* data) {
  TObj* t = Obj(o);
  if (fmt == CF_METAFILEPICT) *data = PictureBlock();
  else if (fmt == RegisterClipboardFormatA("Native")) *data = Block(t->doc->native);
  else if (fmt == RegisterClipboardFormatA("OwnerLink")) *data = Block(std::string(kClass) + '\0' + t->doc->name + '\0' + t->item + '\0' + '\0');
  else return OLE_ERROR_FORMAT;
  return OLE_OK;
}
// On success the block is used up: its text becomes the native data and the handle is freed here.
// A wrong format returns before the block is touched. With echo on, "CCO" is stored as "CCO seen"
// and the change is announced before the call returns.
OLESTATUS ObjSetData(LPOLEOBJECT o, UINT fmt, HANDLE data) {
  if (fmt != RegisterClipboardFormatA("Native")) return OLE_ERROR_FORMAT;
  TObj* t = Obj(o);
  t->doc->native = Bytes(data);
  GlobalFree(data);
  if (t->doc->echo) {
    t->doc->native += " seen";
    t->client->lpvtbl->CallBack(t->client, OLE_CHANGED, o);
  }
  return OLE_OK;
}
OLESTATUS ObjSetTarget(LPOLEOBJECT, HGLOBAL) { return OLE_OK; }
OLESTATUS ObjSetBounds(LPOLEOBJECT, const RECT*) { return OLE_OK; }
UINT ObjEnum(LPOLEOBJECT, UINT) { return 0; }
OLESTATUS ObjColors(LPOLEOBJECT, const void*) { return OLE_OK; }
// The entries are matched to the slots by position alone, so their order must follow
// OLEOBJECTVTBL.
OLEOBJECTVTBL g_objTable = {ObjQueryProtocol, ObjRelease, ObjShow,      ObjDoVerb, ObjGetData,
                            ObjSetData,       ObjSetTarget, ObjSetBounds, ObjEnum,   ObjColors};

OLESTATUS DocSave(LPOLESERVERDOC) { return OLE_OK; }
// Revoking needs the handle stored in the document, so a document registered by hand must have its
// handle filled in first.
OLESTATUS DocClose(LPOLESERVERDOC d) {
  Doc(d)->closed = true;
  return OleRevokeServerDoc(Doc(d)->handle);
}
// Joins both names for a single comparison, for example "Container|Obj #0000".
OLESTATUS DocHostNames(LPOLESERVERDOC d, LPCSTR client, LPCSTR doc) {
  Doc(d)->host = std::string(client) + "|" + doc;
  return OLE_OK;
}
OLESTATUS DocDims(LPOLESERVERDOC, const RECT*) { return OLE_OK; }
// Each request makes a new object, even for an item asked for before. The address goes to *out
// before the move, because o is empty afterwards; the object itself stays where it is.
OLESTATUS DocGetObject(LPOLESERVERDOC d, LPCSTR item, LPOLEOBJECT* out, LPOLECLIENT client) {
  auto o = std::make_unique<TObj>();
  o->base.lpvtbl = &g_objTable;
  o->doc = Doc(d);
  o->item = item;
  o->client = client;
  *out = &o->base;
  Doc(d)->objects.push_back(std::move(o));
  return OLE_OK;
}
// The document stays in the server's list, so a test can still read closed and released after OLE
// has let go of it.
OLESTATUS DocRelease(LPOLESERVERDOC d) {
  Doc(d)->released = true;
  if (g_srv->quitOnRelease) PostQuitMessage(0);
  return OLE_OK;
}
OLESTATUS DocColors(LPOLESERVERDOC, const void*) { return OLE_OK; }
OLESTATUS DocExecute(LPOLESERVERDOC, HGLOBAL) { return OLE_ERROR_COMMAND; }
OLESERVERDOCVTBL g_docTable = {DocSave, DocClose, DocHostNames, DocDims, DocGetObject, DocRelease, DocColors, DocExecute};

// The returned pointer belongs to g_srv->docs and stays valid as long as the server object lives.
TDoc* NewDoc(LHSERVERDOC handle, const std::string& name) {
  auto d = std::make_unique<TDoc>();
  d->base.lpvtbl = &g_docTable;
  d->handle = handle;
  d->name = name;
  g_srv->docs.push_back(std::move(d));
  return g_srv->docs.back().get();
}
// The file name is merely stored as the document's name; nothing is read from disk.
OLESTATUS SrvOpen(LPOLESERVER, LHSERVERDOC h, LPCSTR file, LPOLESERVERDOC* out) {
  *out = &NewDoc(h, file)->base;
  return OLE_OK;
}
OLESTATUS SrvCreate(LPOLESERVER, LHSERVERDOC h, LPCSTR, LPCSTR name, LPOLESERVERDOC* out) {
  TDoc* d = NewDoc(h, name);
  d->echo = g_srv->quitOnRelease;
  *out = &d->base;
  return OLE_OK;
}
OLESTATUS SrvTemplate(LPOLESERVER, LHSERVERDOC, LPCSTR, LPCSTR, LPCSTR, LPOLESERVERDOC*) { return OLE_ERROR_TEMPLATE; }
OLESTATUS SrvExit(LPOLESERVER) { return OLE_OK; }
OLESTATUS SrvRelease(LPOLESERVER) { return OLE_OK; }
OLESTATUS SrvExecute(LPOLESERVER, HGLOBAL) { return OLE_ERROR_COMMAND; }
// SrvCreate fills two slots, for creating and for editing. An edited document therefore also
// starts as "blank" and gets its real content later through ObjSetData.
OLESERVERVTBL g_srvTable = {SrvOpen, SrvCreate, SrvTemplate, SrvCreate, SrvExit, SrvRelease, SrvExecute};

// ---- the container's side
struct Container {
  // Must stay first: ContainerCallBack casts the client pointer back to a Container.
  OLECLIENT base;
  std::vector<int> notices;
};
int ContainerCallBack(LPOLECLIENT c, OLE_NOTIFICATION n, LPOLEOBJECT) {
  reinterpret_cast<Container*>(c)->notices.push_back(n);
  return 1;
}
OLECLIENTVTBL g_containerTable = {ContainerCallBack};

// Writing appends to bytes and leaves pos alone, so a stream that was just written can be read
// from its start without rewinding.
struct MemStream {
  OLESTREAM base;
  std::string bytes;
  size_t pos = 0;
};
// Hands out no more than what is left: a request for 10 bytes with 4 remaining copies 4 and
// returns 4, and at the end the result is 0. A cut stream shows itself through this short count.
DWORD StreamGet(LPOLESTREAM s, void* buf, DWORD n) {
  auto* m = reinterpret_cast<MemStream*>(s);
  DWORD got = static_cast<DWORD>(std::min<size_t>(n, m->bytes.size() - m->pos));
  std::memcpy(buf, m->bytes.data() + m->pos, got);
  m->pos += got;
  return got;
}
DWORD StreamPut(LPOLESTREAM s, const void* buf, DWORD n) {
  reinterpret_cast<MemStream*>(s)->bytes.append(static_cast<const char*>(buf), n);
  return n;
}
OLESTREAMVTBL g_streamTable = {StreamGet, StreamPut};

std::string DataOf(LPOLEOBJECT o, const char* format) {
  HANDLE h = 0;
  if (OleGetData(o, RegisterClipboardFormatA(format), &h) != OLE_WARN_DELETE_DATA) return "<none>";
  std::string s = std::strstr(format, "Link") ? LinkBytes(h) : Bytes(h);
  GlobalFree(h);
  return s;
}

// Container and server normally share this process. SetUp prepares the server's table but does not
// register it, because NoServerNoObject and AServerProgramIsStartedForItsClass depend on no server
// being registered here.
class Ole1 : public HomeWindowTest {
 protected:
  TServer server_;
  Container container_;
  LHCLIENTDOC clientDoc_ = 0;
  void SetUp() override {
    HomeWindowTest::SetUp();
    VokaClockUseReal();
    server_.base.lpvtbl = &g_srvTable;
    g_srv = &server_;
    container_.base.lpvtbl = &g_containerTable;
    ASSERT_EQ(OleRegisterClientDoc(kClass, "Container.doc", 0, &clientDoc_), OLE_OK);
  }
  void TearDown() override {
    OleRevokeClientDoc(clientDoc_);
    // The handle is 0 in tests that never registered the server. g_srv is cleared after this call
    // because DocRelease reads it.
    if (server_.handle) OleRevokeServer(server_.handle);
    g_srv = nullptr;
    HomeWindowTest::TearDown();
  }
  void RegisterServer() { ASSERT_EQ(OleRegisterServer(kClass, &server_.base, &server_.handle, 0, OLE_SERVER_SINGLE), OLE_OK); }
  LPOLEOBJECT Create(const char* name) {
    LPOLEOBJECT o = nullptr;
    EXPECT_EQ(OleCreate("StdFileEditing", &container_.base, kClass, clientDoc_, name, &o, olerender_draw, 0), OLE_OK);
    return o;
  }
};

TEST_F(Ole1, EmbeddedObjectFollowsItsServersChanges) {
  RegisterServer();
  LPOLEOBJECT o = Create("Obj #0000");
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(server_.docs.size(), 1u);
  TDoc* d = server_.docs[0].get();
  ASSERT_EQ(d->objects.size(), 1u);
  // An embedded object stands for the whole document, so its item name is empty.
  EXPECT_EQ(d->objects[0]->item, "");
  LONG type = 0;
  EXPECT_EQ(OleQueryType(o, &type), OLE_OK);
  EXPECT_EQ(type, OT_EMBEDDED);
  EXPECT_EQ(OleSetHostNames(o, "Container", "Obj #0000"), OLE_OK);
  EXPECT_EQ(d->host, "Container|Obj #0000");
  RECT r;
  EXPECT_EQ(OleQueryBounds(o, &r), OLE_ERROR_BLANK);  // nothing fetched yet

  d->native = "CCO";
  TObj* so = d->objects[0].get();
  // The server changes its data first and then announces it through the client pointer it was
  // given. The container is checked after Pump has run.
  so->client->lpvtbl->CallBack(so->client, OLE_CHANGED, &so->base);
  Pump();
  ASSERT_EQ(container_.notices, std::vector<int>{OLE_CHANGED});
  EXPECT_EQ(DataOf(o, "Native"), "CCO");
  EXPECT_EQ(OleQueryBounds(o, &r), OLE_OK);
  EXPECT_EQ(r.right - r.left, 2540);
  // Top minus bottom is positive because the bounds use a y axis that points up.
  EXPECT_EQ(r.top - r.bottom, 1270);
  std::string owner = DataOf(o, "OwnerLink");
  EXPECT_EQ(owner.substr(0, owner.find('\0')), kClass);
  // An embedded object offers OwnerLink, while ObjectLink is reserved for links.
  EXPECT_EQ(DataOf(o, "ObjectLink"), "<none>");

  EXPECT_EQ(OleActivate(o, 1, TRUE, TRUE, 0, nullptr), OLE_OK);
  EXPECT_EQ(d->verbs, std::vector<int>{1});

  EXPECT_EQ(OleDelete(o), OLE_OK);
  EXPECT_TRUE(d->closed);
  EXPECT_TRUE(d->released);
  // After OleDelete the pointer is no longer a valid object, and using it is answered with an
  // error.
  EXPECT_EQ(OleQueryType(o, &type), OLE_ERROR_OBJECT);
}

TEST_F(Ole1, ActivatingAStoredObjectHandsTheServerItsData) {
  RegisterServer();
  LPOLEOBJECT o = Create("Obj #0001");
  TDoc* first = server_.docs[0].get();
  first->native = "c1ccccc1";
  first->objects[0]->client->lpvtbl->CallBack(first->objects[0]->client, OLE_SAVED, &first->objects[0]->base);
  Pump();
  ASSERT_EQ(container_.notices, std::vector<int>{OLE_SAVED});
  MemStream ms{{&g_streamTable}, {}, 0};
  ASSERT_EQ(OleSaveToStream(o, &ms.base), OLE_OK);
  DWORD size = 0;
  EXPECT_EQ(OleQuerySize(o, &size), OLE_OK);
  // The announced size has to equal the written bytes exactly, since a container may reserve space
  // by it.
  EXPECT_EQ(size, ms.bytes.size());
  EXPECT_EQ(OleDelete(o), OLE_OK);

  LPOLEOBJECT back = nullptr;
  ASSERT_EQ(OleLoadFromStream(&ms.base, "StdFileEditing", &container_.base, clientDoc_, "Obj #0002", &back), OLE_OK);
  EXPECT_EQ(DataOf(back, "Native"), "c1ccccc1");
  // Loading gives access to the stored data without opening a document in the server; that happens
  // on activation.
  EXPECT_EQ(OleQueryOpen(back), OLE_ERROR_NOT_OPEN);
  ASSERT_EQ(OleActivate(back, 0, TRUE, TRUE, 0, nullptr), OLE_OK);
  // The first document is still in the list after its release, so the reopened one is at index 1.
  ASSERT_EQ(server_.docs.size(), 2u);
  EXPECT_EQ(server_.docs[1]->native, "c1ccccc1");
  EXPECT_EQ(server_.docs[1]->verbs, std::vector<int>{0});
  EXPECT_EQ(OleDelete(back), OLE_OK);
}

TEST_F(Ole1, BadStreamsAreRefusedWhole) {
  RegisterServer();
  LPOLEOBJECT o = Create("Obj #0003");
  MemStream ms{{&g_streamTable}, {}, 0};
  ASSERT_EQ(OleSaveToStream(o, &ms.base), OLE_OK);
  OleDelete(o);
  // Every cut, and lengths pointing past the end or absurdly far.
  for (size_t cut = 0; cut < ms.bytes.size(); ++cut) {
    MemStream part{{&g_streamTable}, ms.bytes.substr(0, cut), 0};
    // Starting from a value that is not null proves that a failed load clears the pointer itself.
    LPOLEOBJECT got = reinterpret_cast<LPOLEOBJECT>(1);
    EXPECT_EQ(OleLoadFromStream(&part.base, "StdFileEditing", &container_.base, clientDoc_, "x", &got),
              OLE_ERROR_STREAM)
        << cut;
    EXPECT_EQ(got, nullptr);
  }
  // At each position four bytes become FF FF FF 7F, which is 0x7FFFFFFF with the low byte first
  // and far beyond the end of the stream.
  for (size_t at : {size_t{16}, size_t{33}}) {
    MemStream bad{{&g_streamTable}, ms.bytes, 0};
    bad.bytes[at] = '\xff';
    bad.bytes[at + 1] = '\xff';
    bad.bytes[at + 2] = '\xff';
    bad.bytes[at + 3] = '\x7f';
    LPOLEOBJECT got = nullptr;
    EXPECT_EQ(OleLoadFromStream(&bad.base, "StdFileEditing", &container_.base, clientDoc_, "x", &got),
              OLE_ERROR_STREAM);
  }
  MemStream wrongType{{&g_streamTable}, ms.bytes, 0};
  wrongType.bytes[8] = 9;
  LPOLEOBJECT got = nullptr;
  EXPECT_EQ(OleLoadFromStream(&wrongType.base, "StdFileEditing", &container_.base, clientDoc_, "x", &got),
            OLE_ERROR_STREAM);
}

TEST_F(Ole1, LinksFromTheClipboardUpdateAndTurnStatic) {
  RegisterServer();
  LHSERVERDOC h = 0;
  // The document is built by hand with handle 0, because registering it is what yields the handle;
  // it is filled in right after.
  TDoc* file = NewDoc(0, "/home/u/a.skc");
  ASSERT_EQ(OleRegisterServerDoc(server_.handle, "/home/u/a.skc", &file->base, &h), OLE_OK);
  file->handle = h;
  EXPECT_EQ(OleQueryLinkFromClip("StdFileEditing", olerender_draw, 0), OLE_ERROR_FORMAT);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  // The NULs are added as single characters because a literal would be cut at its first NUL when
  // joined. The order is class, document, item, then the closing NUL.
  std::string link = std::string(kClass) + '\0' + "/home/u/a.skc" + '\0' + "1 2 3 4" + '\0' + '\0';
  // The clipboard takes over the block, so it is not freed here.
  SetClipboardData(RegisterClipboardFormatA("ObjectLink"), Block(link));
  EXPECT_EQ(OleQueryLinkFromClip("StdFileEditing", olerender_draw, 0), OLE_OK);
  // Link data alone is not enough to create an embedded object.
  EXPECT_EQ(OleQueryCreateFromClip("StdFileEditing", olerender_draw, 0), OLE_ERROR_FORMAT);
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreateLinkFromClip("StdFileEditing", &container_.base, clientDoc_, "L1", &o, olerender_draw, 0), OLE_OK);
  CloseClipboard();
  LONG type = 0;
  OleQueryType(o, &type);
  EXPECT_EQ(type, OT_LINK);
  EXPECT_EQ(DataOf(o, "ObjectLink"), link);
  // Updating connects the link to the open document, whose DocGetObject then receives the item
  // name.
  ASSERT_EQ(OleUpdate(o), OLE_OK);
  ASSERT_EQ(file->objects.size(), 1u);
  EXPECT_EQ(file->objects[0]->item, "1 2 3 4");
  RECT r;
  EXPECT_EQ(OleQueryBounds(o, &r), OLE_OK);
  EXPECT_EQ(r.right, 2540);

  // Starts from another value than the one set below, so the check cannot pass by accident.
  OLEOPT_UPDATE opt = oleupdate_onclose;
  EXPECT_EQ(OleSetLinkUpdateOptions(o, oleupdate_oncall), OLE_OK);
  EXPECT_EQ(OleGetLinkUpdateOptions(o, &opt), OLE_OK);
  EXPECT_EQ(opt, oleupdate_oncall);

  LPOLEOBJECT copy = nullptr, stat = nullptr;
  ASSERT_EQ(OleClone(o, &container_.base, clientDoc_, "L1 copy", &copy), OLE_OK);
  ASSERT_EQ(OleObjectConvert(o, "Static", &container_.base, clientDoc_, "S1", &stat), OLE_OK);
  OleQueryType(stat, &type);
  EXPECT_EQ(type, OT_STATIC);
  EXPECT_EQ(OleActivate(stat, 0, TRUE, TRUE, 0, nullptr), OLE_ERROR_STATIC);
  EXPECT_EQ(OleGetLinkUpdateOptions(stat, &opt), OLE_ERROR_OBJECT);
  EXPECT_EQ(DataOf(copy, "ObjectLink"), link);

  // The server closing the document tells the link.
  container_.notices.clear();
  EXPECT_EQ(OleRevokeServerDoc(h), OLE_OK);
  Pump();
  // One notice arrives although three objects share this container: of them, o alone was updated
  // from the server.
  EXPECT_EQ(container_.notices, std::vector<int>{OLE_CLOSED});
  EXPECT_EQ(OleQueryOpen(o), OLE_ERROR_NOT_OPEN);
  for (LPOLEOBJECT x : {o, copy, stat}) EXPECT_EQ(OleDelete(x), OLE_OK);
}

TEST_F(Ole1, DrawingPlaysThePictureIntoTheRectangle) {
  RegisterServer();
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_METAFILEPICT, PictureBlock());
  LPOLEOBJECT o = nullptr;
  ASSERT_EQ(OleCreateFromClip("Static", &container_.base, clientDoc_, "S", &o, olerender_draw, 0), OLE_OK);
  CloseClipboard();
  // Drawing onto a metafile DC lets the output be judged by the size of what was recorded.
  HDC rec = CreateMetaFileA(nullptr);
  RECT where{10, 20, 210, 120};
  EXPECT_EQ(OleDraw(o, rec, &where, nullptr, 0), OLE_OK);
  HMETAFILE mf = CloseMetaFile(rec);
  UINT n = GetMetaFileBitsEx(mf, 0, nullptr);
  // A header of 18 bytes, one rectangle of 14 and the end record of 6 make 38, so more than 40
  // means that further records were written.
  EXPECT_GT(n, 40u);  // the viewport records and the played rectangle
  DeleteMetaFile(mf);
  EXPECT_EQ(OleDraw(o, 0, &where, nullptr, 0), OLE_ERROR_DRAW);
  OleDelete(o);
}

TEST_F(Ole1, NoServerNoObject) {
  LPOLEOBJECT o = reinterpret_cast<LPOLEOBJECT>(1);
  EXPECT_EQ(OleCreate("StdFileEditing", &container_.base, kClass, clientDoc_, "x", &o, olerender_draw, 0),
            OLE_ERROR_LAUNCH);
  EXPECT_EQ(o, nullptr);
  // There is no server here either, yet the unknown protocol is what gets reported, so it is
  // checked first.
  EXPECT_EQ(OleCreate("Other", &container_.base, kClass, clientDoc_, "x", &o, olerender_draw, 0), OLE_ERROR_PROTOCOL);
}

// ---- the server in a second process, started from the registry
TEST(Ole1Helper, Server) {
  // In a normal run this test skips itself; AServerProgramIsStartedForItsClass sets the role for
  // the process it starts.
  if (proctest::Role() != "ole1-server") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);
  TServer server;
  server.base.lpvtbl = &g_srvTable;
  server.quitOnRelease = true;
  g_srv = &server;
  ASSERT_EQ(OleRegisterServer(kClass, &server.base, &server.handle, 0, OLE_SERVER_SINGLE), OLE_OK);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  OleRevokeServer(server.handle);
  // Leaves at once with the code from PostQuitMessage, so the peer does not return to the test
  // runner.
  exit(static_cast<int>(m.wParam));
}

TEST_F(Ole1, AServerProgramIsStartedForItsClass) {
  char exe[1024];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  // readlink adds no NUL; the size passed to it kept one byte free for this.
  exe[n] = '\0';
  std::string key = std::string(kClass) + "\\protocol\\StdFileEditing\\server";
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, exe, static_cast<DWORD>(n + 1)), ERROR_SUCCESS);
  // Waits must leave the peer time to answer.
  VokaSetIdleWait(10000);
  // A started program inherits the environment, so the same test binary comes up in the server
  // role and runs that one test. Both variables are removed right after Create to keep them out of
  // this process's later work.
  setenv("VOKA_TEST_ROLE", "ole1-server", 1);
  setenv("GTEST_FILTER", "Ole1Helper.Server", 1);
  LPOLEOBJECT o = Create("Obj #0009");
  unsetenv("VOKA_TEST_ROLE");
  unsetenv("GTEST_FILTER");
  ASSERT_NE(o, nullptr);
  HGLOBAL data = Block("CCO");
  ASSERT_EQ(OleSetData(o, RegisterClipboardFormatA("Native"), data), OLE_OK);
  // The container still owns its block after OleSetData. The block freed in ObjSetData belongs to
  // the other process.
  GlobalFree(data);
  // The answer comes from another process at its own pace, so messages are pumped until a notice
  // is there.
  ASSERT_TRUE(proctest::WaitFor([&] {
    Pump();
    return !container_.notices.empty();
  }));
  EXPECT_EQ(container_.notices[0], OLE_CHANGED);
  // The added " seen" proves that the text went to the peer and came back from it.
  EXPECT_EQ(DataOf(o, "Native"), "CCO seen");
  RECT r;
  EXPECT_EQ(OleQueryBounds(o, &r), OLE_OK);
  // Closing the document ends the peer.
  EXPECT_EQ(OleDelete(o), OLE_OK);
  VokaSetIdleWait(0);
}

}  // namespace
