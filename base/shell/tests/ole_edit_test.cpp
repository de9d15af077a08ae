// An OLE object in a box of a Sketch/OLE field, edited by its server: a
// double click on the box hands the object to the server, and the server's
// change comes back into the box — unless the window changed mode since.
// The server here is a stand-in program in this process (as in the core's
// own OLE session tests): it keeps a text as each document.
#include "base/browse/record_display.h"
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/shell/form_window_events.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/form_windows.h"
#include "base/shell/menu_commands.h"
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
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int32_t kPictureField = 2;
constexpr int32_t kPicsField = 3;
constexpr int32_t kPicField = 4;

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

std::string LayerError() {
  char text[256] = {};
  int32_t major = 0, minor = 0;
  DSGetErrorText(text, sizeof text, &major, &minor);
  return text;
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
    OpenWithBox();
    if (HasFatalFailure()) return;
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject* box = FormObjAt(form, box_);
    QELGlobalHandle sketch = ConvertClipboardOleObjToSketch();
    ASSERT_NE(sketch, 0u);
    ASSERT_EQ(IsSketchOle(sketch), 1);
    SetBoxData(box, 0, sketch, 0);
    QELGlobalUnlock(form_);
  }
  // The same with the object only on the clipboard, as the server program
  // puts it there.
  void OpenWithBox(bool table = false) {
    std::string path = Doc("ole.db");
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "PICTURE", 15, 0, 0, -1), kPictureField);
    ASSERT_EQ(WSCreateAddField(h, "PICS", 8, 0, 0, -1), kPicsField);
    ASSERT_EQ(WSCreateAddField(h, "PIC", 15, 0, kPicsField, -1), kPicField);
    ASSERT_EQ(WSCreateClose(h), 1);
    if (table) {
      // A record with one empty picture entry.
      int32_t db = DSOpen(path.c_str());
      ASSERT_GT(db, 0);
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      int32_t id = 1;
      ASSERT_EQ(DSPutField(1, &id, sizeof id), 1);
      ASSERT_EQ(DSSetCursorContext(kPicsField), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
      DSClose(db);
    }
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
    RECT coords{720, 720, 3600, 2880};
    int32_t index = -1;
    if (table) {
      NewTableBlock(&scratch);
      FormObject* cells = AddFormObj(form, kObjTable, &coords, &index, scratch.data);
      ASSERT_NE(cells, nullptr);
      SetColumnField(cells, 0, kPicField);
      SetColumnWidth(cells, 0, 2880);
      CalcTableKind(cells);
      UpdateTableGeometry(cells);
    } else {
      InitNewBox(&scratch);
      FormObject* box = AddFormObj(form, kObjBox, &coords, &index, scratch.data);
      ASSERT_NE(box, nullptr);
      // Bound as the properties dialog binds it: type and display class too.
      ASSERT_TRUE(LockFormObj(box));
      SetDisplayFieldInfo(&box->box->display, kPictureField);
      UnlockFormObj(box);
    }
    form->current = index;
    box_ = index;
    QELGlobalUnlock(form_);
    PopFormWindow(record);
    QELMakeWindowActive(window_);

    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardData(RegisterClipboardFormatA("Native"), TextBlock("CCO"));
    SetClipboardData(RegisterClipboardFormatA("OwnerLink"), MakeOle1LinkData(nullptr, "OwnerLink", nullptr));
    SetClipboardData(CF_METAFILEPICT, Picture());
    CloseClipboard();
  }
  void SetMode(int32_t mode) {
    FormWindowRecord* record = PushFormWindow(window_);
    ASSERT_NE(record, nullptr);
    SetFormWindowModeAndButtons(window_, record, mode);
    PopFormWindow(record);
  }
  // The object kept in the current record's Sketch/OLE field.
  std::string StoredNative(int32_t field = kPictureField) {
    QELGlobalHandle packed = DSGetFormattedField(field, nullptr, 0);
    if (packed == 0) return "<empty>";
    QELGlobalHandle handle =
        UnpackSketchHandle(QELGlobalLock(packed), static_cast<int32_t>(QELGlobalSize(packed)));
    QELGlobalUnlock(packed);
    qelGlobalFree(packed);
    if (handle == 0) return "<not a sketch>";
    std::string native = IsSketchOle(handle) ? NativeOf(GetSketchOleHandle(handle)) : "<not OLE>";
    DeleteSketchHandle(handle);
    return native;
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
  // The OLE client object of the table's cell in row 0.
  QELGlobalHandle CellObject() {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    DataEntry cell{};
    QELGlobalHandle object = 0;
    if (GetTableCell(FormObjAt(form, box_), 0, 0, 0, &cell) && cell.data != 0 && IsSketchOle(cell.data))
      object = GetSketchOleHandle(cell.data);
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

TEST_F(OleEdit, APastedObjectAndTheServersChangeGoIntoTheRecordInUpdateMode) {
  OpenWithBox();
  SetMode(kModeUpdate);
  // Edit > Paste with the server's object on the clipboard; the record is
  // opened for update when the program asks.
  AnswerBox(IDYES);
  EditMenuCommand(window_, 5);
  QELGlobalHandle pasted = BoxObject();
  ASSERT_NE(pasted, 0u) << Messages() << LayerError();
  EXPECT_EQ(NativeOf(pasted), "CCO");
  ASSERT_EQ(FlushFormUpdates(window_, form_, 1), kFlushDone) << Messages();
  EXPECT_EQ(StoredNative(), "CCO");

  // The server's change is stored into the record as well.
  ASSERT_EQ(OpenOleObjectOfCurrentData(), 1);
  ASSERT_EQ(g_documents.size(), 1u);
  QELWindowRecord* server = g_documents.begin()->first;
  g_documents[server] = "CCOC";
  NotifyOle1ServerDoc(server, 5);
  Pump();
  EXPECT_EQ(NativeOf(BoxObject()), "CCOC");
  ASSERT_EQ(FlushFormUpdates(window_, form_, 1), kFlushDone) << Messages();
  EXPECT_EQ(StoredNative(), "CCOC");
}

TEST_F(OleEdit, AnObjectInATableCellIsPastedEditedAndStored) {
  OpenWithBox(true);
  SetMode(kModeUpdate);
  ASSERT_EQ(DSFindAll(), 1);
  RedisplayFormRecord(form_, 0, 0, 1);
  {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject* table = FormObjAt(form, box_);
    SetTableCurRow(table, 0, 0);
    SetTableCurColumn(table, 0, 0);
    QELGlobalUnlock(form_);
  }
  AnswerBox(IDYES);
  EditMenuCommand(window_, 5);
  QELGlobalHandle pasted = CellObject();
  ASSERT_NE(pasted, 0u) << Messages() << LayerError();
  EXPECT_EQ(NativeOf(pasted), "CCO");
  ASSERT_EQ(FlushFormUpdates(window_, form_, 0), kFlushDone) << Messages();
  DSSetCursorContext(kPicsField);
  DSSetCursorIndex(1);
  EXPECT_EQ(StoredNative(kPicField), "CCO");

  ASSERT_EQ(OpenOleObjectOfCurrentData(), 1);
  ASSERT_EQ(g_documents.size(), 1u);
  QELWindowRecord* server = g_documents.begin()->first;
  EXPECT_EQ(g_documents[server], "CCO");
  g_documents[server] = "CCOC";
  NotifyOle1ServerDoc(server, 5);
  Pump();
  EXPECT_EQ(NativeOf(CellObject()), "CCOC");
  ASSERT_EQ(FlushFormUpdates(window_, form_, 0), kFlushDone) << Messages();
  DSSetCursorContext(kPicsField);
  DSSetCursorIndex(1);
  EXPECT_EQ(StoredNative(kPicField), "CCOC");
}

}  // namespace
