// The program's OLE 1 server and client in one process: a container's
// embedded object is edited in a server window, changes and the update
// reach the container, the object keeps in the sketch file's stream form,
// and closing it closes the window. The "program" here keeps a text as
// each window's sketch.
#include "core/framework/tests/framework_fixture.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server.h"
#include "platform/platform.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct FakeProgram {
  FrameworkTest* test = nullptr;
  std::map<QELWindowRecord*, std::string> sketches;
  std::vector<int32_t> events;
  std::vector<RECT> rects;
  QELWindowRecord* (*newWindow)() = nullptr;
};
FakeProgram* g_program = nullptr;

HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
  std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
  GlobalUnlock(h);
  return h;
}
std::string BlockText(HGLOBAL h) {
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s.substr(0, s.find('\0'));
}
// A picture of one inch by half an inch.
HGLOBAL Picture() {
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, 100, 50);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(h));
  *p = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(dc)};
  GlobalUnlock(h);
  return h;
}

int ProgramCallback(int32_t event, Ole1DocRequest* r) {
  FakeProgram& p = *g_program;
  p.events.push_back(event);
  switch (event) {
    case kOle1NewWindow:
    case kOle1OpenFile:
      r->window = p.newWindow();
      p.sketches[r->window] = event == kOle1OpenFile ? std::string("file ") + r->name : "";
      return 1;
    case kOle1GetNative:
      r->data = TextBlock(p.sketches[r->window]);
      return 1;
    case kOle1SetNative:
      p.sketches[r->window] = BlockText(r->data);
      return 1;
    case kOle1Picture:
      r->data = Picture();
      return 1;
    case kOle1PlaceItem:
      p.rects.push_back(*r->rect);
      r->number = 77;
      return 1;
    case kOle1UpdateItem:
      p.rects.push_back(*r->rect);
      return 1;
    case kOle1CloseWindow:
      NotifyOle1ServerDoc(r->window, 4);
      p.sketches.erase(r->window);
      QELDestroyWindow(r->window);
      return 1;
    default:
      return 1;
  }
}

int Count(int32_t event) {
  int n = 0;
  for (int32_t e : g_program->events) n += e == event;
  return n;
}

class Ole1Session : public FrameworkTest {
 protected:
  FakeProgram program_;
  std::string class_;
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    g_program = &program_;
    static FrameworkTest* self;
    self = this;
    program_.newWindow = [] { return static_cast<Ole1Session*>(self)->NewChild(); };
    // A class of this process alone: other test processes run servers too.
    class_ = "VokaSessionTest" + std::to_string(getpid());
    ASSERT_EQ(QELRegisterOle1Server(class_.c_str(), ProgramCallback, 1), 1);
  }
  void TearDown() override {
    QELOle1Shutdown();
    g_program = nullptr;
    SetOle1ServerClassName("VOKAServer");
    FrameworkTest::TearDown();
  }
  // What a copy of the program's sketch puts on the clipboard.
  void CopyEmbeddable(const std::string& sketch) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(RegisterClipboardFormatA("Native"), TextBlock(sketch));
    SetClipboardData(RegisterClipboardFormatA("OwnerLink"), MakeOle1LinkData(nullptr, "OwnerLink", nullptr));
    SetClipboardData(CF_METAFILEPICT, Picture());
    CloseClipboard();
  }
  std::string NativeOf(QELGlobalHandle h) {
    HANDLE data = 0;
    if (OleGetData(Ole1Client(h)->object, RegisterClipboardFormatA("Native"), &data) != OLE_WARN_DELETE_DATA) return "<none>";
    std::string s = BlockText(data);
    GlobalFree(data);
    return s;
  }
};

TEST_F(Ole1Session, AnEmbeddedSketchIsEditedUpdatedAndClosed) {
  CopyEmbeddable("CCO");
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(QELOleClipboardHasOleObj(), 1);
  EXPECT_EQ(CanLinkFromClipboard(), 0);
  int32_t length = 0;
  HGLOBAL own = GetOwnNativeFromClipboard(&length);
  ASSERT_NE(own, 0u);
  EXPECT_EQ(BlockText(own), "CCO");
  GlobalFree(own);
  RECT size{};
  QELGlobalHandle h = CreateOle1ObjectFromClipboard(&size, 0);
  CloseClipboard();
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Ole1Client(h)->type, OT_EMBEDDED);
  EXPECT_EQ(size.right, MulDiv(GetDeviceCaps(GetDC(0), LOGPIXELSX), 2540, 2540));
  EXPECT_EQ(IsOle1Link(h), 0);

  // Activation opens a server window holding the object's sketch.
  QELWindowRecord* container = NewChild();
  RECT bounds{0, 0, 96, 48};
  ActivateOle1Object(container, h, &bounds, 0);
  ASSERT_EQ(Count(kOle1NewWindow), 1);
  ASSERT_EQ(program_.sketches.size(), 1u);
  QELWindowRecord* server = program_.sketches.begin()->first;
  EXPECT_EQ(program_.sketches[server], "CCO");
  EXPECT_EQ(Count(kOle1ShowItem), 1);
  EXPECT_EQ(IsEmbeddedDocWindow(server), 1);
  ASSERT_NE(GetOle1ClientName(server), nullptr);
  EXPECT_STREQ(GetOle1ClientName(server), "VOKA/Draw");
  char title[256] = "";
  GetWindowTextA(server->window, title, sizeof title);
  EXPECT_STREQ(title, "Untitled.skc in VOKA/Draw");

  // An edit in the server window reaches the container's object.
  program_.sketches[server] = "CCOC";
  NotifyOle1ServerDoc(server, 5);
  EXPECT_EQ(Ole1ServerDocOf(server)->changed, 1);
  PumpMessages();
  EXPECT_EQ(Count(kOle1UpdateItem), 1);
  EXPECT_EQ(NativeOf(h), "CCOC");
  // The container took the sketch: nothing is pending.
  EXPECT_EQ(Ole1ServerDocOf(server)->changed, 0);
  EXPECT_EQ(QueryUpdateOle1Client(container), IDNO);  // not a server window

  // Update: the container hears of the save; the document is clean.
  EXPECT_EQ(NotifyOle1ServerDoc(server, 2), 1);
  PumpMessages();
  EXPECT_EQ(Count(kOle1UpdateItem), 2);
  EXPECT_EQ(Ole1ServerDocOf(server)->changed, 0);
  EXPECT_EQ(QueryUpdateOle1Client(server), IDNO);

  // Deleting the object closes the server's window.
  DeleteOle1Object(h);
  EXPECT_EQ(Count(kOle1CloseWindow), 1);
  EXPECT_TRUE(program_.sketches.empty());
}

TEST_F(Ole1Session, TheStreamFormKeepsTheObjectAndNeverPassesItsBuffer) {
  CopyEmbeddable("c1ccccc1");
  ASSERT_TRUE(OpenClipboard(0));
  QELGlobalHandle h = CreateOle1ObjectFromClipboard(nullptr, 0);
  CloseClipboard();
  ASSERT_NE(h, 0u);
  int32_t n = GetOle1ObjectSize(h);
  ASSERT_GT(n, 0);
  std::vector<char> buffer(static_cast<size_t>(n) + 8, '\x5a');
  EXPECT_EQ(SaveOle1Object(h, buffer.data(), n - 1), 0);
  ASSERT_EQ(SaveOle1Object(h, buffer.data(), n), 1);
  EXPECT_EQ(buffer[static_cast<size_t>(n)], '\x5a');
  QELGlobalHandle back = LoadOle1Object(buffer.data(), n);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(NativeOf(back), "c1ccccc1");
  EXPECT_EQ(Ole1Client(back)->type, OT_EMBEDDED);
  for (int32_t cut : {0, 4, 12, n / 2, n - 1}) EXPECT_EQ(LoadOle1Object(buffer.data(), cut), 0u) << cut;
  QELGlobalHandle copy = CloneOle1Object(back);
  ASSERT_NE(copy, 0u);
  EXPECT_NE(copy, back);
  EXPECT_EQ(NativeOf(copy), "c1ccccc1");
  for (QELGlobalHandle x : {h, back, copy}) DeleteOle1Object(x);
  EXPECT_EQ(Ole1Client(h), nullptr);
}

TEST_F(Ole1Session, ObjectsBeyondTheTwentiethAreToldOfChangesToo) {
  QELWindowRecord* w = NewChild();
  ASSERT_EQ(NotifyOle1ServerDoc(w, 1, "/tmp/ole-session.skc"), 1);
  Ole1ServerDoc* d = Ole1ServerDocOf(w);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, kOle1FileDocument);
  struct Counter {
    OLECLIENT client;
    int notices;
  };
  static OLECLIENTVTBL table = {[](LPOLECLIENT c, OLE_NOTIFICATION, LPOLEOBJECT) {
    ++reinterpret_cast<Counter*>(c)->notices;
    return 1;
  }};
  std::vector<Counter> clients(21, Counter{{&table}, 0});
  std::vector<LPOLEOBJECT> objects;
  for (Counter& c : clients) {
    LPOLEOBJECT o = nullptr;
    ASSERT_EQ(d->doc.lpvtbl->GetObject(&d->doc, "1 2 3 4", &o, &c.client), OLE_OK);
    objects.push_back(o);
  }
  EXPECT_STREQ(reinterpret_cast<Ole1ServerObject*>(objects[0])->item, "1 2 3 4");
  NotifyOle1ServerDoc(w, 5);
  for (const Counter& c : clients) EXPECT_EQ(c.notices, 1);
  // The formats in their order, and the link data of a saved document.
  UINT f = 0;
  std::vector<UINT> order;
  while ((f = objects[0]->lpvtbl->EnumFormats(objects[0], f)) != 0) order.push_back(f);
  EXPECT_EQ(order, (std::vector<UINT>{RegisterClipboardFormatA("Native"), RegisterClipboardFormatA("OwnerLink"),
                                      CF_METAFILEPICT, RegisterClipboardFormatA("ObjectLink")}));
  for (LPOLEOBJECT o : objects) o->lpvtbl->Release(o);
  NotifyOle1ServerDoc(w, 1, "/tmp/ole-renamed.skc");
  char name[MAX_PATH] = "";
  GlobalGetAtomNameA(Ole1ServerDocOf(w)->name, name, sizeof name);
  EXPECT_STREQ(name, "/tmp/ole-renamed.skc");
  NotifyOle1ServerDoc(w, 4);
  EXPECT_EQ(Ole1ServerDocOf(w), nullptr);
}

TEST(Ole1Bounds, HundredthsOfAMillimetreBecomePixels) {
  HDC dc = GetDC(0);
  int px = GetDeviceCaps(dc, LOGPIXELSX), py = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(0, dc);
  struct Case {
    RECT bounds;
    LONG width, height;
  } cases[] = {
      {{0, 0, 0, 0}, 400, 300},
      {{0, 1270, 2540, 0}, px, py / 2},
      {{100, 5180, 5180, 100}, px * 2, py * 2},
  };
  for (const Case& c : cases) {
    RECT out{};
    Ole1BoundsToPixels(&c.bounds, &out);
    EXPECT_EQ(out.left, 0);
    EXPECT_EQ(out.right, c.width);
    EXPECT_EQ(out.bottom, c.height);
  }
}

}  // namespace
