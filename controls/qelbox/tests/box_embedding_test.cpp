// Editing a box's structure in the drawing program: a stand-in server of
// the drawing program's OLE 1 class runs in this process; the structure
// goes out as its native data, and each save there comes back into the
// box, or to the container as DataFromStructureEdit.
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"

#include "../../common/tests/recording_server.h"
#include "platform/clipboard.h"
#include "platform/connection_points.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/ole1.h"
#include "platform/ole_embedding.h"
#include "platform/ole_storage.h"
#include "platform/registry.h"
#include "platform/voka_home.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testcore::RecordingServer;

// Runs both ends of a structure edit in one process: a box as OLE 1 client and a small server
// whose callbacks record what reaches them. EditData writes the sketch through the recording core
// to a file, and its bytes arrive in a Doc as native data. SaveInServer then plays the user's
// save, and Pump delivers the messages that bring the data back to the box. The fixture's lists of
// files, reads and deleted sketches, with the Events and Notices sinks, are what the tests
// compare. The server's callbacks find their state through g_server, so it must be set while
// messages can still arrive.
constexpr const char* kClass = "VOKAServer";

// ---- the stand-in drawing program: documents whose native data is bytes
struct Doc;
// The library knows only the address of base, and O casts it back, so base must stay the first
// member. The same holds for Doc and Server.
struct Obj {
  OLEOBJECT base;
  Doc* doc;
  LPOLECLIENT client;
};
// Holds its objects through pointers, so an address given to the library stays good when the list
// grows.
struct Doc {
  OLESERVERDOC base;
  LHSERVERDOC handle = 0;
  bool created = false;  // a new document, not one to edit
  std::string native, host;
  std::vector<std::unique_ptr<Obj>> objects;
  std::vector<int> verbs;
};
// Documents are kept after they close, so a test can still index them: a second edit is docs[1].
struct Server {
  OLESERVER base;
  LHSERVER handle = 0;
  std::vector<std::unique_ptr<Doc>> docs;
};
Server* g_server = nullptr;

// These casts undo the &x->base that was handed out when the object or document was made.
Obj* O(LPOLEOBJECT o) { return reinterpret_cast<Obj*>(o); }
Doc* D(LPOLESERVERDOC d) { return reinterpret_cast<Doc*>(d); }

void* ObjProtocol(LPOLEOBJECT o, LPCSTR) { return o; }
OLESTATUS ObjOk(LPOLEOBJECT) { return OLE_OK; }
OLESTATUS ObjShow(LPOLEOBJECT, BOOL) { return OLE_OK; }
// Recorded so that a test can see which verb opened the document; an edit is expected to send 0
// once.
OLESTATUS ObjVerb(LPOLEOBJECT o, UINT verb, BOOL, BOOL) {
  O(o)->doc->verbs.push_back(static_cast<int>(verb));
  return OLE_OK;
}
// Offers only the "Native" format. Empty native data goes out as a block of size 0, the case of an
// empty save.
OLESTATUS ObjGet(LPOLEOBJECT o, UINT fmt, HANDLE* data) {
  if (fmt == RegisterClipboardFormatA("Native")) {
    // The exact bytes: a block one longer than the text would add a zero.
    const std::string& n = O(o)->doc->native;
    *data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n.size());
    if (!n.empty()) std::memcpy(GlobalLock(*data), n.data(), n.size());
    if (!n.empty()) GlobalUnlock(*data);
    return OLE_OK;
  }
  return OLE_ERROR_FORMAT;
}
// The block belongs to the server once it is passed in, so it is freed here after copying.
OLESTATUS ObjSet(LPOLEOBJECT o, UINT fmt, HANDLE data) {
  if (fmt != RegisterClipboardFormatA("Native")) return OLE_ERROR_FORMAT;
  O(o)->doc->native.assign(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
  // Cuts at the first zero, since data comes in whole blocks of 8 bytes: a text of 8 characters
  // such as "sketch 5" has no zero and is kept whole.
  O(o)->doc->native.resize(strnlen(O(o)->doc->native.c_str(), O(o)->doc->native.size()));
  GlobalUnlock(data);
  GlobalFree(data);
  return OLE_OK;
}
OLESTATUS ObjTarget(LPOLEOBJECT, HGLOBAL) { return OLE_OK; }
OLESTATUS ObjBounds(LPOLEOBJECT, const RECT*) { return OLE_OK; }
UINT ObjEnum(LPOLEOBJECT, UINT) { return 0; }
OLESTATUS ObjColours(LPOLEOBJECT, const void*) { return OLE_OK; }
// The library calls by position, so the order must follow OLEOBJECTVTBL; ObjOk stands in the
// release slot.
OLEOBJECTVTBL g_objTable = {ObjProtocol, ObjOk, ObjShow, ObjVerb, ObjGet, ObjSet, ObjTarget, ObjBounds, ObjEnum, ObjColours};

OLESTATUS DocOk(LPOLESERVERDOC) { return OLE_OK; }
// Revoking the handle is what ends the document for the library and its client.
OLESTATUS DocClose(LPOLESERVERDOC d) { return OleRevokeServerDoc(D(d)->handle); }
// Joins both names into one text, so "Form" and "Untitled" are checked as "Form|Untitled".
OLESTATUS DocHost(LPOLESERVERDOC d, LPCSTR client, LPCSTR doc) {
  D(d)->host = std::string(client) + "|" + doc;
  return OLE_OK;
}
OLESTATUS DocDims(LPOLESERVERDOC, const RECT*) { return OLE_OK; }
// The client pointer is kept because SaveInServer later calls back through it. The address in out
// stays valid after the move, which passes on only the ownership.
OLESTATUS DocObject(LPOLESERVERDOC d, LPCSTR, LPOLEOBJECT* out, LPOLECLIENT client) {
  auto o = std::make_unique<Obj>();
  o->base.lpvtbl = &g_objTable;
  o->doc = D(d);
  o->client = client;
  *out = &o->base;
  D(d)->objects.push_back(std::move(o));
  return OLE_OK;
}
OLESTATUS DocColours(LPOLESERVERDOC, const void*) { return OLE_OK; }
OLESTATUS DocExecute(LPOLESERVERDOC, HGLOBAL) { return OLE_ERROR_COMMAND; }
// DocOk fills two slots, save and release.
OLESERVERDOCVTBL g_docTable = {DocOk, DocClose, DocHost, DocDims, DocObject, DocOk, DocColours, DocExecute};

// Used by open, create and edit alike; the flag records whether the client asked for a new
// document or brought one to edit.
Doc* NewDoc(LHSERVERDOC h, bool created) {
  auto d = std::make_unique<Doc>();
  d->base.lpvtbl = &g_docTable;
  d->handle = h;
  d->created = created;
  g_server->docs.push_back(std::move(d));
  return g_server->docs.back().get();
}
OLESTATUS SrvOpen(LPOLESERVER, LHSERVERDOC h, LPCSTR, LPOLESERVERDOC* out) {
  *out = &NewDoc(h, false)->base;
  return OLE_OK;
}
OLESTATUS SrvCreate(LPOLESERVER, LHSERVERDOC h, LPCSTR, LPCSTR, LPOLESERVERDOC* out) {
  *out = &NewDoc(h, true)->base;
  return OLE_OK;
}
OLESTATUS SrvEdit(LPOLESERVER, LHSERVERDOC h, LPCSTR, LPCSTR, LPOLESERVERDOC* out) {
  *out = &NewDoc(h, false)->base;
  return OLE_OK;
}
// Creating from a template is refused, so no document is ever made this way.
OLESTATUS SrvTemplate(LPOLESERVER, LHSERVERDOC, LPCSTR, LPCSTR, LPCSTR, LPOLESERVERDOC*) { return OLE_ERROR_TEMPLATE; }
OLESTATUS SrvOk(LPOLESERVER) { return OLE_OK; }
OLESTATUS SrvExecute(LPOLESERVER, HGLOBAL) { return OLE_ERROR_COMMAND; }
// The slots run open, create, template, edit, exit, release, execute; SrvOk serves exit and
// release.
OLESERVERVTBL g_srvTable = {SrvOpen, SrvCreate, SrvTemplate, SrvEdit, SrvOk, SrvOk, SrvExecute};

// Handles what is queued and returns once the queue is empty, without waiting. Client and server
// share this thread, so their messages move only when someone pumps.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// A file that cannot be opened gives an empty text.
std::string FileText(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The container: records DataFromStructureEdit (7) with its sketch id.
class Events final : public testcore::EventSink {
 public:
  // Keeps only the id's number; the sketch behind it is deleted once the event returns.
  void OnEvent(DISPID id, DISPPARAMS* p) override {
    if (id == 7 && p->cArgs == 1) fromEdit.push_back(p->rgvarg[0].lVal);
  }
  std::vector<int32_t> fromEdit;
};

// The container's answers about the bound PackedCT property.
class Notices final : public IPropertyNotifySink {
 public:
  // No reference is counted, since the sink lives on the test's stack and the two counters below
  // are fixed at 1.
  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (!IsEqualIID(riid, IID_IPropertyNotifySink) && !IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *out = static_cast<IPropertyNotifySink*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT OnChanged(DISPID id) override {
    changed.push_back(id);
    return S_OK;
  }
  // S_FALSE is how a container refuses the change; every question is recorded, refused or not.
  HRESULT OnRequestEdit(DISPID id) override {
    asked.push_back(id);
    return refuse ? S_FALSE : S_OK;
  }
  std::vector<DISPID> changed, asked;
  bool refuse = false;
};

class BoxEmbedding : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    voka_controls::ResetClientModuleForTest();
    // The size is the text's length without its zero: "vokadraw" has 8 characters.
    RegSetValue(HKEY_CLASSES_ROOT, "VOKAServer\\protocol\\StdFileEditing\\server", REG_SZ, "vokadraw", 8);
    // Set before the server is registered, because from then on a callback may need it.
    g_server = &server_;
    server_.base.lpvtbl = &g_srvTable;
    ASSERT_EQ(OleRegisterServer(kClass, &server_.base, &server_.handle, 0, OLE_SERVER_MULTI), OLE_OK);
    core_ = new RecordingServer;
    // Writes the file even when it is told to report failure, so the failure test also checks that
    // the box removes it.
    core_->Method("WriteSketchFile", 6001, [this](DISPPARAMS* p, VARIANT* r) {
      // Arguments last first: the sketch, then the file name.
      const int32_t sketch = p->rgvarg[0].lVal;
      written_.push_back(testcore::Text(p->rgvarg[1]));
      std::ofstream(written_.back(), std::ios::binary) << "sketch " << sketch;
      testcore::SetResultLong(r, writeWorks_ ? 1 : 0);
      return S_OK;
    });
    // The text is read during the call, while the file still exists. Ids count up from 701, so the
    // first save gives 701 and the second 702.
    core_->Method("ReadSketchFile", 6002, [this](DISPPARAMS* p, VARIANT* r) {
      read_.push_back(FileText(testcore::Text(p->rgvarg[0]).c_str()));
      readNames_.push_back(testcore::Text(p->rgvarg[0]));
      testcore::SetResultLong(r, 700 + static_cast<int32_t>(read_.size()));
      return S_OK;
    });
    core_->Method("DeleteSketch", 6003, [this](DISPPARAMS* p, VARIANT*) {
      deleted_.push_back(p->rgvarg[0].lVal);
      return S_OK;
    });
    // A copy's id is the original's plus 1000, so 1701 can only be the box's copy of 701.
    core_->Method("CopySketch", 6004, [](DISPPARAMS* p, VARIANT* r) {
      testcore::SetResultLong(r, p->rgvarg[0].lVal + 1000);
      return S_OK;
    });
    box_ = new CVOKACtrl;
    box_->AddRef();
    box_->state().progId = "Voka.TestCore";
    // The program id must be in place before Connect, which is to find the recording core by it.
    box_->Connect();
    // Field type 9 makes this a structure box; the paste test changes it to text.
    box_->state().fieldType = 9;
    box_->state().fieldNumber = 4;
    box_->state().queryHighlight = false;
    ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(box_), qelbox::kBoxEventsIid, &events_, &cookie_), S_OK);
  }
  // The box goes first, while its core and the server still exist. Pump then handles what the
  // revoke left in the queue, and only after that is g_server cleared.
  void TearDown() override {
    VokaUnadvise(static_cast<IDispatch*>(box_), qelbox::kBoxEventsIid, cookie_);
    box_->Release();
    if (server_.handle != 0) OleRevokeServer(server_.handle);
    Pump();
    g_server = nullptr;
    delete core_;
    voka_controls::ResetClientModuleForTest();
    ScratchHome::TearDown();
  }
  // The server's document saves: new native data, then the notice. (Data
  // crosses in whole blocks of 8 bytes, so the texts are 8 long.)
  void SaveInServer(Doc* d, const std::string& native) {
    d->native = native;
    Obj* o = d->objects.at(0).get();
    o->client->lpvtbl->CallBack(o->client, OLE_SAVED, &o->base);
    Pump();
  }
  // Files named "ocx..." left in the temporary folder.
  static int TempFilesLeft() {
    // Compares without regard to case; a missing folder counts as no files.
    int n = 0;
    DIR* dir = opendir(VokaTempDir().c_str());
    if (dir == nullptr) return 0;
    while (dirent* e = readdir(dir))
      if (strncasecmp(e->d_name, "ocx", 3) == 0) ++n;
    closedir(dir);
    return n;
  }

  Server server_;
  RecordingServer* core_ = nullptr;
  CVOKACtrl* box_ = nullptr;
  Events events_;
  DWORD cookie_ = 0;
  bool writeWorks_ = true;
  std::vector<std::string> written_, read_, readNames_;
  std::vector<int32_t> deleted_;
};

// Without AutoPaste the container gets each saved structure as an event, and the box stores
// nothing itself.
TEST_F(BoxEmbedding, EachSaveInTheDrawingProgramComesBackToTheContainer) {
  box_->state().autoPaste = false;
  box_->state().applicationName = "Form";
  // Sketch 5 is only a number to the recording core, which writes it out as "sketch 5".
  ASSERT_TRUE(box_->EditData(5));
  // The structure went out through a file of the core, which is gone.
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_NE(written_[0].find("/ocx"), std::string::npos) << written_[0];
  EXPECT_EQ(TempFilesLeft(), 0);
  ASSERT_EQ(server_.docs.size(), 1u);
  Doc* d = server_.docs[0].get();
  EXPECT_FALSE(d->created);
  EXPECT_EQ(d->native, "sketch 5");
  EXPECT_EQ(d->host, "Form|Untitled");
  EXPECT_EQ(d->verbs, std::vector<int>{0});

  // Two saves in one edit show that the connection stays up after the first.
  SaveInServer(d, "edited 1");
  SaveInServer(d, "edited 2");
  EXPECT_EQ(read_, (std::vector<std::string>{"edited 1", "edited 2"}));
  EXPECT_EQ(events_.fromEdit, (std::vector<int32_t>{701, 702}));
  // Each id is good only while its event runs.
  EXPECT_EQ(deleted_, (std::vector<int32_t>{701, 702}));
  EXPECT_EQ(TempFilesLeft(), 0);
  EXPECT_EQ(box_->dataHolderForTest().GetSketch(), 0) << "nothing stored without AutoPaste";
}

// With AutoPaste the box takes a copy, 1701, deletes the 701 it read and raises no event.
TEST_F(BoxEmbedding, WithAutoPasteTheSavedStructureBecomesTheBoxsData) {
  box_->state().autoPaste = true;
  ASSERT_TRUE(box_->EditData(5));
  SaveInServer(server_.docs.at(0).get(), "edited 3");
  EXPECT_TRUE(events_.fromEdit.empty());
  EXPECT_EQ(box_->dataHolderForTest().GetSketch(), 1701) << "the box keeps its own copy";
  EXPECT_EQ(deleted_, std::vector<int32_t>{701});
}

TEST_F(BoxEmbedding, ANewStructureOpensAnEmptyDocumentAndAnEmptySaveBringsNothing) {
  box_->state().autoPaste = false;
  // Sketch 0 means there is nothing to send: no file is written, and the server is asked to create
  // a document rather than edit one.
  ASSERT_TRUE(box_->EditData(0));
  EXPECT_TRUE(written_.empty());
  ASSERT_EQ(server_.docs.size(), 1u);
  EXPECT_TRUE(server_.docs[0]->created);
  SaveInServer(server_.docs[0].get(), "");
  EXPECT_TRUE(read_.empty()) << "a length of 0 brings nothing back";
  EXPECT_TRUE(events_.fromEdit.empty());
  // A real save still works after the empty one, and gets 701 because the empty save read no file.
  SaveInServer(server_.docs[0].get(), "drawn 01");
  EXPECT_EQ(events_.fromEdit, std::vector<int32_t>{701});
}

// StartEdit passes two gates in turn: enableDataEdit, then the container's answer about property
// 51, PackedCT.
TEST_F(BoxEmbedding, ADoubleClickEditsOnlyWhatTheModeAndTheContainerAllow) {
  Notices notices;
  DWORD cookie = 0;
  ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(box_), IID_IPropertyNotifySink, &notices, &cookie), S_OK);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 5;
  box_->SetDataValue(v);  // the box keeps its copy, 1005
  // Forgets notices from setting the value, so that the last check sees only those of the edit.
  notices.changed.clear();
  // Data edits are off: nothing is asked or opened.
  box_->state().enableDataEdit = false;
  box_->StartEdit();
  EXPECT_TRUE(notices.asked.empty());
  EXPECT_TRUE(server_.docs.empty());
  // The container refuses the change of PackedCT.
  box_->state().enableDataEdit = true;
  notices.refuse = true;
  box_->StartEdit();
  // Asked exactly once: the call with data edits off never reached the container.
  EXPECT_EQ(notices.asked, std::vector<DISPID>{51});
  EXPECT_TRUE(server_.docs.empty());
  // Allowed: the box's own sketch goes to the drawing program, and what
  // comes back with AutoPaste is PackedCT changing.
  notices.refuse = false;
  box_->StartEdit();
  ASSERT_EQ(server_.docs.size(), 1u);
  // (Data crosses in whole blocks of 8 bytes: the tail is padding.)
  EXPECT_EQ(server_.docs[0]->native.substr(0, 11), "sketch 1005");
  SaveInServer(server_.docs[0].get(), "edited 4");
  EXPECT_EQ(notices.changed, std::vector<DISPID>{51});
  VokaUnadvise(static_cast<IDispatch*>(box_), IID_IPropertyNotifySink, cookie);
}

TEST_F(BoxEmbedding, ASecondEditWaitsUntilTheFirstIsClosed) {
  box_->state().autoPaste = false;
  ASSERT_TRUE(box_->EditData(5));
  // Refused before the server hears of it, so there is still one document.
  EXPECT_FALSE(box_->EditData(6)) << "the first edit is still open";
  EXPECT_EQ(server_.docs.size(), 1u);
  // The drawing program closes its document: the box lets the advise
  // connection go but keeps the object until the edit is released.
  OleRevokeServerDoc(server_.docs[0]->handle);
  // The box learns of the close from a message, so without this it would still see a running edit.
  Pump();
  EXPECT_TRUE(box_->StructureEditOpenForTest());
  // An object left over from a closed document does not block a new edit, unlike one whose
  // document is open.
  ASSERT_TRUE(box_->EditData(6));
  EXPECT_EQ(server_.docs.size(), 2u);
  EXPECT_EQ(server_.docs[1]->native, "sketch 6");
  // Cancelling releases the edit altogether, even though its document was never closed by the
  // server.
  box_->CancelEditData();
  EXPECT_FALSE(box_->StructureEditOpenForTest());
}

// Breaks the start at two points, first the core's file and then the class lookup; neither may
// leave an edit open.
TEST_F(BoxEmbedding, FailuresEndTheStartWithoutAnEditOrFiles) {
  // The core cannot write the structure.
  writeWorks_ = false;
  EXPECT_FALSE(box_->EditData(5));
  EXPECT_FALSE(box_->StructureEditOpenForTest());
  EXPECT_EQ(TempFilesLeft(), 0);
  EXPECT_TRUE(server_.docs.empty());
  // No drawing program is registered: the class id is not found, and the
  // code is the client's last result.
  writeWorks_ = true;
  // Deepest keys first, because a key that still has subkeys may not be deletable. Results are
  // ignored, as some of them may not exist.
  for (const char* key : {"VOKAServer\\CLSID", "VOKAServer\\protocol\\StdFileEditing\\server",
                          "VOKAServer\\protocol\\StdFileEditing", "VOKAServer\\protocol", "VOKAServer"})
    RegDeleteKey(HKEY_CLASSES_ROOT, key);
  EXPECT_FALSE(box_->EditData(5));
  EXPECT_EQ(box_->client()->GetLastResult(), CO_E_CLASSSTRING);
}

// Here the class is registered, but the command it names cannot be started.
TEST_F(BoxEmbedding, AProgramThatDoesNotStartLeavesNoEditBehind) {
  OleRevokeServer(server_.handle);
  // Tells TearDown that the server is already revoked.
  server_.handle = 0;
  Pump();
  RegSetValue(HKEY_CLASSES_ROOT, "VOKAServer\\protocol\\StdFileEditing\\server", REG_SZ, "/nonexistent/vokadraw", 21);
  // Shortened so the failing launch ends quickly. The setting outlives the test, hence the reset
  // at the end; the checks between are all EXPECTs, which do not return early.
  VokaOle1SetLaunchWait(200);
  EXPECT_FALSE(box_->EditData(5));
  EXPECT_FALSE(box_->StructureEditOpenForTest());
  EXPECT_EQ(box_->client()->GetLastResult(), VokaOle1StatusResult(OLE_ERROR_LAUNCH));
  EXPECT_EQ(TempFilesLeft(), 0);
  VokaOle1SetLaunchWait(20000);  // the library's own wait again
}

TEST_F(BoxEmbedding, TheSiteAndTheSinkNeverKeepTheBoxAlive) {
  // AddRef answers the new count, so this pair reads the count without changing it.
  const ULONG before = box_->AddRef();
  box_->Release();
  IOleClientSite* site = nullptr;
  ASSERT_EQ(box_->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&site)), S_OK);
  IAdviseSink* sink = nullptr;
  ASSERT_EQ(box_->QueryInterface(IID_IAdviseSink, reinterpret_cast<void**>(&sink)), S_OK);
  // A pointer that is not null, to show that GetContainer clears it even while it answers
  // E_NOTIMPL.
  IOleContainer* container = reinterpret_cast<IOleContainer*>(1);
  EXPECT_EQ(site->GetContainer(&container), E_NOTIMPL);
  EXPECT_EQ(container, nullptr);
  EXPECT_EQ(site->RequestNewObjectLayout(), E_NOTIMPL);
  EXPECT_EQ(site->ShowObject(), S_OK);
  // A release answers the count before it and frees nothing.
  EXPECT_EQ(site->Release(), 1u);
  EXPECT_EQ(sink->Release(), 1u);
  const ULONG after = box_->AddRef();
  box_->Release();
  // The two interfaces were asked for and released in between, so any reference passed on to the
  // box would change this number.
  EXPECT_EQ(after, before) << "no reference of theirs was counted on the box";
}

}  // namespace

namespace {

// The clipboard owns the block after SetClipboardData, so it is not freed here. A failed ASSERT
// leaves only this helper, not the test that called it.
void PutClipboardText(const char* text) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  memcpy(GlobalLock(block), text, strlen(text) + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

TEST_F(BoxEmbedding, PasteAsksTheContainerFirstAndATextEditorTakesThePaste) {
  Notices notices;
  DWORD cookie = 0;
  ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(box_), IID_IPropertyNotifySink, &notices, &cookie), S_OK);
  box_->state().fieldType = 1;
  PutClipboardText("pasted");
  notices.refuse = true;
  // A refusal must leave the box as it was, so the text is still empty although the clipboard
  // holds some.
  EXPECT_FALSE(box_->Paste());
  EXPECT_EQ(notices.asked, std::vector<DISPID>{51});
  EXPECT_EQ(box_->DisplayString(), "");
  notices.refuse = false;
  // The same clipboard text is still there, so only the container's answer differs between the two
  // tries.
  EXPECT_TRUE(box_->Paste());
  EXPECT_EQ(box_->DisplayString(), "pasted");
  VokaUnadvise(static_cast<IDispatch*>(box_), IID_IPropertyNotifySink, cookie);
}

}  // namespace
