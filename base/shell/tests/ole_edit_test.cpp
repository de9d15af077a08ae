// An OLE object in a box of a Sketch/OLE field, edited by its server: a
// double click on the box hands the object to the server, and the server's
// change comes back into the box — unless the window changed mode since.
// The server here is a stand-in program in this process (as in the core's
// own OLE session tests): it keeps a text as each document.
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/program_entry.h"
#include "base/shell/tests/base_program.h"
#include "base/database/open_database.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_procs.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server.h"
#include "vokalib/corelib/sketch_clipboard.h"
#include "vokalib/corelib/sketch_ole.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_session.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int32_t kPictureField = 2;

std::map<QELWindowRecord*, std::string> g_documents;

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

HGLOBAL Picture() {
  HDC dc = CreateMetaFileA(nullptr);
  Rectangle(dc, 0, 0, 100, 50);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(h));
  *p = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(dc)};
  GlobalUnlock(h);
  return h;
}

// The server program's documents; an object's change goes to the library
// as the database program's core would pass it.
int ServerCallback(int32_t event, Ole1DocRequest* r) {
  switch (event) {
    case kOle1NewWindow: {
      RECT rect{0, 0, 200, 200};
      r->window = QELCreateWindow("server", &rect, 0, nullptr);
      g_documents[r->window] = "";
      return 1;
    }
    case kOle1GetNative:
      r->data = TextBlock(g_documents[r->window]);
      return 1;
    case kOle1SetNative:
      g_documents[r->window] = BlockText(r->data);
      return 1;
    case kOle1Picture:
      r->data = Picture();
      return 1;
    case kOle1UpdateItem:
      return SketchOleDocEvent(event, r);
    case kOle1CloseWindow:
      NotifyOle1ServerDoc(r->window, 4);
      g_documents.erase(r->window);
      QELDestroyWindow(r->window);
      return 1;
    default:
      return 1;
  }
}

std::string NativeOf(QELGlobalHandle object) {
  Ole1ClientObject* rec = Ole1Client(object);
  HANDLE data = 0;
  if (rec == nullptr || OleGetData(rec->object, RegisterClipboardFormatA("Native"), &data) != OLE_WARN_DELETE_DATA)
    return "<none>";
  std::string s = BlockText(data);
  GlobalFree(data);
  return s;
}

class OleEdit : public BaseProgramTest {
 protected:
  void TearDown() override {
    QELOle1Shutdown();
    SetOle1ServerClassName("VOKAServer");
    g_documents.clear();
    BaseProgramTest::TearDown();
  }
  // A database with a Sketch/OLE field, open in a window whose form has
  // one box bound to it, current, holding an embedded object "CCO".
  void OpenWithObject() {
    std::string path = Doc("ole.db");
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "PICTURE", 15, 0, 0, -1), kPictureField);
    ASSERT_EQ(WSCreateClose(h), 1);
    DSEnd();
    ASSERT_EQ(Start(), 1);
    std::string server = "VokaBaseOleTest" + std::to_string(getpid());
    ASSERT_EQ(QELRegisterOle1Server(server.c_str(), ServerCallback, 1), 1);
    ASSERT_TRUE(OpenDatabaseFile(path.c_str(), 1));
    window_ = Windows().at(0);
    FormWindowRecord* record = PushFormWindow(window_);
    ASSERT_NE(record, nullptr);
    form_ = record->form;
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject scratch{};
    InitNewBox(&scratch);
    RECT coords{720, 720, 3600, 2880};
    int32_t index = -1;
    FormObject* box = AddFormObj(form, kObjBox, &coords, &index, scratch.data);
    ASSERT_NE(box, nullptr);
    SetBoxField(box, kPictureField);
    form->current = index;
    box_ = index;

    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(RegisterClipboardFormatA("Native"), TextBlock("CCO"));
    SetClipboardData(RegisterClipboardFormatA("OwnerLink"), MakeOle1LinkData(nullptr, "OwnerLink", nullptr));
    SetClipboardData(CF_METAFILEPICT, Picture());
    CloseClipboard();
    QELGlobalHandle sketch = ConvertClipboardOleObjToSketch();
    ASSERT_NE(sketch, 0u);
    ASSERT_EQ(IsSketchOle(sketch), 1);
    SetBoxData(box, 0, sketch, 0);
    QELGlobalUnlock(form_);
    PopFormWindow(record);
    QELMakeWindowActive(window_);
  }
  // The OLE client object the box holds now.
  QELGlobalHandle BoxObject() {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject* box = FormObjAt(form, box_);
    QELGlobalHandle object = 0;
    if (LockFormObj(box)) {
      object = GetSketchOleHandle(box->box->sets[0].entry.data);
      UnlockFormObj(box);
    }
    QELGlobalUnlock(form_);
    return object;
  }
  QELWindowRecord* window_ = nullptr;
  QELGlobalHandle form_ = 0;
  int32_t box_ = -1;
};

TEST_F(OleEdit, TheServersChangeComesBackIntoTheBoxUnlessTheModeChanged) {
  OpenWithObject();
  QELGlobalHandle before = BoxObject();
  ASSERT_NE(before, 0u);
  EXPECT_EQ(NativeOf(before), "CCO");

  ASSERT_EQ(OpenOleObjectOfCurrentData(), 1);
  ASSERT_EQ(g_documents.size(), 1u);
  QELWindowRecord* server = g_documents.begin()->first;
  EXPECT_EQ(g_documents[server], "CCO");

  // An edit in the server window: the box takes a copy of the changed
  // object.
  g_documents[server] = "CCOC";
  NotifyOle1ServerDoc(server, 5);
  Pump();
  QELGlobalHandle after = BoxObject();
  ASSERT_NE(after, 0u);
  EXPECT_NE(after, before);
  EXPECT_EQ(NativeOf(after), "CCOC");

  // The window went on to another mode: a later change stays out.
  FormWindowRecord* record = PushFormWindow(window_);
  ASSERT_NE(record, nullptr);
  SetFormWindowModeAndButtons(window_, record, record->mode == kModeQuery ? kModeForms : kModeQuery);
  PopFormWindow(record);
  g_documents[server] = "CCOCC";
  NotifyOle1ServerDoc(server, 5);
  Pump();
  EXPECT_EQ(BoxObject(), after);
}

}  // namespace
