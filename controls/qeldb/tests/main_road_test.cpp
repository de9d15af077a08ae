// A database control and three form boxes of one form against a core that
// holds a small database: field 0 "Records" is the record level, field 1
// "ID" an integer, field 2 "Name" text. The control runs its query, the
// first box fills and passes the fill on, and a record move started in a
// box reaches the control and comes back to every box.
#include "controls/common/link_calls.h"
#include "controls/common/tests/recording_server.h"
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"
#include "controls/qeldb/db_control.h"
#include "platform/connection_points.h"
#include "platform/file_mapping.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testcore::RecordingServer;

namespace {

struct Record {
  int32_t id;
  const char* name;
};

struct Database {
  std::vector<Record> records = {{3, "benzene"}, {5, "toluene"}, {8, "phenol"}, {9, "aniline"}, {12, "anisole"}};
  std::vector<size_t> hits;  // the current list
  int32_t cursor = 0;        // 1-based index into the hits
  int32_t context = -1;
  std::map<std::string, IDispatch*> names;
  HANDLE block = 0;  // the last "QELData" block, kept open as the core does
  std::vector<std::string> calls;
};
Database* g_db = nullptr;

HRESULT Long(VARIANT* r, int32_t v) {
  testcore::SetResultLong(r, v);
  return S_OK;
}
HRESULT Flag(VARIANT* r, bool b) {
  r->vt = VT_BOOL;
  r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
const Record* Current() {
  if (g_db->cursor < 1 || g_db->cursor > static_cast<int32_t>(g_db->hits.size())) return nullptr;
  return &g_db->records[g_db->hits[static_cast<size_t>(g_db->cursor - 1)]];
}

void ServeDatabase(RecordingServer& s) {
  s.Method("OpenDb", 9000, [](DISPPARAMS*, VARIANT* r) { return Long(r, 7); });
  s.Method("AllowCursorChanges", 4107);
  s.Method("PushDb", 9002, [](DISPPARAMS* p, VARIANT* r) { return Flag(r, p->rgvarg[0].lVal == 7); });
  s.Method("PopDb", 9003);
  s.Method("IsDbLocal", 8075, [](DISPPARAMS*, VARIANT* r) { return Flag(r, true); });
  s.Method("GetFieldFromPathName", 9014, [](DISPPARAMS* p, VARIANT* r) {
    std::string n = testcore::Text(p->rgvarg[0]);
    return Long(r, n == "Records"     ? 0
                   : n == "ID"        ? 1
                   : n == "Name"      ? 2
                   : n == "Structure" ? 3
                   : n == "Core"      ? 4
                   : n == "MP"        ? 5
                   : n == "Memo"      ? 6
                   : n == "Formula"   ? 7
                                      : -1);
  });
  s.Method("GetFieldType", 9008, [](DISPPARAMS* p, VARIANT* r) {
    int32_t f = p->rgvarg[0].lVal;
    return Long(r, f == 0 ? 8 : f == 1 ? 3 : f == 3 || f == 4 ? 9 : f == 5 ? 5 : f == 6 ? 2 : f == 7 ? 11 : 1);
  });
  s.Method("GetFieldParent", 9010, [](DISPPARAMS* p, VARIANT* r) { return Long(r, p->rgvarg[0].lVal == 0 ? -1 : 0); });
  s.Method("GetFieldLevel", 9009, [](DISPPARAMS* p, VARIANT* r) { return Long(r, p->rgvarg[0].lVal == 0 ? 0 : 1); });
  s.Method("SetCursorContext", 9029, [](DISPPARAMS* p, VARIANT* r) {
    g_db->context = p->rgvarg[0].lVal;
    return Flag(r, true);
  });
  s.Method("GetCursorIndex", 9032, [](DISPPARAMS*, VARIANT* r) { return Long(r, g_db->cursor); });
  s.Method("SetCursorIndex", 9031, [](DISPPARAMS* p, VARIANT* r) {
    int32_t i = p->rgvarg[0].lVal;
    bool ok = i >= 1 && i <= static_cast<int32_t>(g_db->hits.size());
    if (ok) g_db->cursor = i;
    return Flag(r, ok);
  });
  s.Method("GetCursorMaxIndex", 9033, [](DISPPARAMS*, VARIANT* r) { return Long(r, static_cast<int32_t>(g_db->hits.size())); });
  s.Method("ExecuteIDQuery", 9063, [](DISPPARAMS* p, VARIANT* r) {
    int32_t id = atoi(testcore::Text(p->rgvarg[0]).c_str());
    g_db->calls.push_back("ExecuteIDQuery");
    g_db->hits.clear();
    for (size_t i = 0; i < g_db->records.size(); ++i)
      if (g_db->records[i].id == id) g_db->hits.push_back(i);
    g_db->cursor = 0;
    return Flag(r, true);
  });
  // A text query here: every record whose name starts with "an" or "b".
  s.Method("CreateBuffer", 49, [](DISPPARAMS*, VARIANT* r) { return Long(r, 3); });
  s.Method("OpenVirtualTextFile", 45, [](DISPPARAMS* p, VARIANT*) {
    *p->rgvarg[0].plVal = 4;
    return S_OK;
  });
  s.Method("WriteStrToFile", 73, [](DISPPARAMS*, VARIANT* r) { return Flag(r, true); });
  s.Method("CloseVirtualFile", 46);
  s.Method("DeleteBuffer", 50);
  s.Method("ExecuteQueryFromBuffer", 9019, [](DISPPARAMS*, VARIANT* r) {
    g_db->calls.push_back("ExecuteQueryFromBuffer");
    g_db->hits = {0, 3, 4};
    g_db->cursor = 0;
    return Flag(r, true);
  });
  s.Method("GetFieldInteger", 9042, [](DISPPARAMS* p, VARIANT* r) {
    const Record* rec = Current();
    if (rec == nullptr || p->rgvarg[1].lVal != 1) return Flag(r, false);
    *p->rgvarg[0].plVal = rec->id;
    return Flag(r, true);
  });
  s.Method("GetFieldBuffer", 9037, [](DISPPARAMS* p, VARIANT* r) {
    if (Current() == nullptr || p->rgvarg[2].lVal != 2) return Flag(r, false);
    *p->rgvarg[1].plVal = 21;
    *p->rgvarg[0].plVal = static_cast<LONG>(strlen(Current()->name) + 1);
    return Flag(r, true);
  });
  s.Method("PLBuffIDToHandle", 11900, [](DISPPARAMS* p, VARIANT* r) {
    const Record* rec = Current();
    if (rec == nullptr) return Long(r, 0);
    if (g_db->block != 0) CloseHandle(g_db->block);
    DWORD size = static_cast<DWORD>(strlen(rec->name) + 1);
    g_db->block = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                     testcore::Text(p->rgvarg[0]).c_str());
    void* view = MapViewOfFile(g_db->block, FILE_MAP_WRITE, 0, 0, 0);
    memcpy(view, rec->name, size);
    UnmapViewOfFile(view);
    *p->rgvarg[1].plVal = static_cast<LONG>(size);
    return Long(r, 1);
  });
  s.Method("SetOCXNameAndPointer", 11906, [](DISPPARAMS* p, VARIANT*) {
    IDispatch* d = p->rgvarg[0].pdispVal;
    d->AddRef();
    IDispatch*& slot = g_db->names[testcore::Text(p->rgvarg[1])];
    if (slot != nullptr) slot->Release();
    slot = d;
    return S_OK;
  });
  s.Method("GetOCXPointerFromName", 11907, [](DISPPARAMS* p, VARIANT* r) {
    auto it = g_db->names.find(testcore::Text(p->rgvarg[0]));
    if (it == g_db->names.end()) return S_OK;
    r->vt = VT_DISPATCH;
    r->pdispVal = it->second;
    it->second->AddRef();
    return S_OK;
  });
  s.Method("DeleteOCXPointer", 11908, [](DISPPARAMS* p, VARIANT*) {
    auto it = g_db->names.find(testcore::Text(p->rgvarg[0]));
    if (it != g_db->names.end()) {
      it->second->Release();
      g_db->names.erase(it);
    }
    return S_OK;
  });
  for (const char* quiet : {"SetUnits", "OLSetDefaultMolFont", "SetFontOverride", "EnableServerEvents", "CloseDb"})
    s.Method(quiet, 100 + static_cast<DISPID>(strlen(quiet)) * 50);
}

// The event numbers a form's script hears from a box, in order.
class BoxEvents final : public testcore::EventSink {
 public:
  void OnEvent(DISPID id, DISPPARAMS*) override {
    heard.push_back(id);
  }
  std::vector<DISPID> heard;
};

// A form: what a container tells its controls.
class Form : public IVokaClientSite {
 public:
  uintptr_t ContainerIdentity() override { return reinterpret_cast<uintptr_t>(this); }
  bool UserMode() override { return true; }
  std::string DisplayName() override { return std::string(); }
};

class MainRoad : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    voka_controls::ResetClientModuleForTest();
    g_db = &db_;
    server_ = new RecordingServer;
    ServeDatabase(*server_);
    control_ = new CDbctl32Ctrl;
    control_->AddRef();
    control_->SetClientSite(&form_);
    control_->state().progId = "Voka.TestCore";
    control_->Connect();
    control_->state().database = "samples.db";
    control_->SetName("DB1");
    control_->SetDataControlName("Box1");
    // Box1 on Name, its same-record box Box2 on ID, its next-record box
    // Box3 on Name.
    const char* fields[3] = {"Name", "ID", "Name"};
    for (int i = 0; i < 3; ++i) {
      CVOKACtrl* box = new CVOKACtrl;
      box->AddRef();
      box->SetClientSite(&form_);
      box->state().progId = "Voka.TestCore";
      box->Connect();
      box->SetName("Box" + std::to_string(i + 1));
      box->SetDBControlName("DB1");
      box->state().fieldName = fields[i];
      boxes_[i] = box;
    }
    boxes_[0]->SetSameRecordName("Box2");
    boxes_[0]->SetNextRecordName("Box3");
  }
  void TearDown() override {
    for (CVOKACtrl* box : boxes_) box->Release();
    control_->Release();
    EXPECT_TRUE(db_.names.empty());  // every control took its name back
    if (db_.block != 0) CloseHandle(db_.block);
    delete server_;
    g_db = nullptr;
    voka_controls::ResetClientModuleForTest();
    ScratchHome::TearDown();
  }
  std::string Shown(int box) { return boxes_[box]->DisplayString(); }

  Database db_;
  Form form_;
  RecordingServer* server_ = nullptr;
  CDbctl32Ctrl* control_ = nullptr;
  CVOKACtrl* boxes_[3] = {};
};

TEST_F(MainRoad, AnIdQueryFillsTheBoundBoxes) {
  control_->state().queryString = "ID = 5";
  ASSERT_TRUE(control_->Search());
  EXPECT_EQ(db_.calls, std::vector<std::string>{"ExecuteIDQuery"});
  EXPECT_EQ(Shown(0), "toluene");
  EXPECT_EQ(Shown(1), "5");
  EXPECT_EQ(Shown(2), "");  // there is no second hit
  EXPECT_EQ(boxes_[0]->state().cursorIndex, 1);
  EXPECT_EQ(boxes_[2]->state().cursorIndex, 0);
  // Box2's Data is ID 5's id, Box3's is empty; Box1 counts one record.
  VARIANT data;
  ASSERT_EQ(boxes_[1]->Invoke(23, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &data, nullptr, nullptr), S_OK);
  EXPECT_EQ(data.vt, VT_I4);
  EXPECT_EQ(data.lVal, 5);
  ASSERT_EQ(boxes_[2]->Invoke(23, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &data, nullptr, nullptr), S_OK);
  EXPECT_EQ(data.vt, VT_EMPTY);
  ASSERT_EQ(boxes_[0]->Invoke(13, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &data, nullptr, nullptr), S_OK);
  EXPECT_EQ(data.lVal, 1);
}

TEST_F(MainRoad, ATextQueryFillsFromTwoHitsAndFollowsARecordMove) {
  control_->state().queryString = "Name like \"an*\"";
  ASSERT_TRUE(control_->Search());
  EXPECT_EQ(Shown(0), "benzene");
  EXPECT_EQ(Shown(1), "3");
  EXPECT_EQ(Shown(2), "aniline");
  // Box1's CursorIndex = 2 reaches the control as DataSync and every box
  // refills.
  VARIANT two;
  VariantInit(&two);
  two.vt = VT_I4;
  two.lVal = 2;
  DISPPARAMS put{&two, nullptr, 1, 0};
  BoxEvents events;
  DWORD cookie = 0;
  ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(boxes_[0]), qelbox::kBoxEventsIid, &events, &cookie), S_OK);
  ASSERT_EQ(boxes_[0]->Invoke(6, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  VokaUnadvise(static_cast<IDispatch*>(boxes_[0]), qelbox::kBoxEventsIid, cookie);
  // The script hears CursorChanged (6) before DataChanged (3).
  EXPECT_EQ(events.heard, (std::vector<DISPID>{6, 3}));
  EXPECT_EQ(Shown(0), "aniline");
  EXPECT_EQ(Shown(1), "9");
  EXPECT_EQ(Shown(2), "anisole");
  EXPECT_EQ(boxes_[2]->state().cursorIndex, 3);
  // Moving past the end with the next-record box: that box is cleared.
  two.lVal = 3;
  ASSERT_EQ(boxes_[0]->Invoke(6, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Shown(0), "anisole");
  EXPECT_EQ(Shown(2), "");
  EXPECT_EQ(boxes_[2]->state().cursorIndex, 0);
}

TEST_F(MainRoad, ARingOfLinksEndsAndADestroyedBoxIsForgotten) {
  // Box3 links back to Box1: a fill would come round again.
  boxes_[2]->SetSameRecordName("Box1");
  control_->state().queryString = "ID = 5";
  ASSERT_TRUE(control_->Search());
  EXPECT_EQ(Shown(0), "toluene");
  // Box2 goes while Box1 still holds its link.
  boxes_[1]->Release();
  boxes_[1] = new CVOKACtrl;  // an unconnected stand-in for the teardown
  boxes_[1]->AddRef();
  control_->state().queryString = "Name like \"an*\"";
  ASSERT_TRUE(control_->Search());
  EXPECT_EQ(Shown(0), "benzene");
  EXPECT_EQ(Shown(2), "aniline");
}

}  // namespace

namespace {

// Writes one property of a box through its dispatch interface.
void Put(CVOKACtrl* box, DISPID id, VARIANT v) {
  DISPPARAMS put{&v, nullptr, 1, 0};
  EXPECT_EQ(box->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK) << id;
  VariantClear(&v);
}
VARIANT TextValue(const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(text);
  return v;
}
VARIANT LongValue(int32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

}  // namespace

// The search a form's query-mode boxes build: each box's term, linked
// boxes joined by "and" (same record) and "or" (next record); structure
// values go to the core under names the text refers to.
TEST_F(MainRoad, QueryModeBoxesBuildTheQueryText) {
  std::vector<std::string> saved;
  server_->Method("CopySketch", 5150, [](DISPPARAMS* p, VARIANT* r) { return Long(r, p->rgvarg[0].lVal + 1000); });
  server_->Method("DeleteSketch", 5151);
  server_->Method("MapMolToMol", 8102);
  server_->Method("SaveTmpQueryStructure", 9102, [&saved](DISPPARAMS* p, VARIANT*) {
    saved.push_back(testcore::Text(p->rgvarg[0]) + "=" + std::to_string(p->rgvarg[1].lVal));
    return S_OK;
  });
  server_->Method("IsQueryValid", 9022, [](DISPPARAMS*, VARIANT* r) { return Flag(r, true); });
  control_->state().queryString.clear();
  control_->Search();  // opens the database
  const char* fields[3] = {"Structure", "Core", "Name"};
  const char* ops[3] = {"sss", "sss", "like"};
  for (int i = 0; i < 3; ++i) {
    Put(boxes_[i], 5, LongValue(0));  // query mode
    Put(boxes_[i], 1, TextValue(fields[i]));
    Put(boxes_[i], 26, TextValue(ops[i]));
  }
  Put(boxes_[0], 4, LongValue(1));
  Put(boxes_[1], 4, LongValue(2));
  Put(boxes_[2], 4, TextValue("benz*"));
  EXPECT_EQ(control_->BuildQuery(), 0);
  EXPECT_EQ(control_->state().queryString, "Structure sss mol1  and Core sss mol101  or (Name like  \"benz*\")");
  EXPECT_EQ(saved, (std::vector<std::string>{"mol1=1001", "mol101=1002"}));

  // A structure in the next-record box too: each box's sketch goes to the
  // core under a name of its own.
  saved.clear();
  Put(boxes_[2], 1, TextValue("Core"));
  Put(boxes_[2], 26, TextValue("sss"));
  Put(boxes_[2], 4, LongValue(3));
  EXPECT_EQ(control_->BuildQuery(), 0);
  EXPECT_EQ(control_->state().queryString,
            "Structure sss mol1  and Core sss mol101  or (Core sss mol201 )");
  EXPECT_EQ(saved, (std::vector<std::string>{"mol1=1001", "mol101=1002", "mol201=1003"}));
  Put(boxes_[2], 1, TextValue("Name"));
  Put(boxes_[2], 26, TextValue("like"));
  Put(boxes_[2], 4, TextValue("benz*"));

  // Boxes without a value add nothing, and no joining word is left over.
  Put(boxes_[0], 1, TextValue("MP"));
  Put(boxes_[0], 26, TextValue("between"));
  Put(boxes_[0], 4, LongValue(100));
  Put(boxes_[0], 39, LongValue(200));
  Put(boxes_[1], 4, VARIANT{});
  Put(boxes_[2], 4, VARIANT{});
  control_->BuildQuery();
  EXPECT_EQ(control_->state().queryString, "MP between 100 200");
  Put(boxes_[2], 4, TextValue("x"));
  Put(boxes_[0], 4, VARIANT{});
  control_->BuildQuery();
  EXPECT_EQ(control_->state().queryString, "(Name like  \"x\")");

  // A quote in a value cannot end the quoted text: it is doubled.
  // Values of the text types (1, 2, 11) are quoted, others bare; a second
  // value is bare for type 5 and quoted otherwise.
  struct Case {
    const char* field;
    const char* op;
    VARIANT value;
    const char* text;
    VARIANT second;
  } cases[] = {
      {"Name", "=", TextValue("a\"b"), "Name =  \"a\"\"b\"", VARIANT{}},
      {"ID", "EXISTS", VARIANT{}, "ID EXISTS  ", VARIANT{}},
      {"ID", "<", LongValue(300), "ID < 300", VARIANT{}},
      {"Structure", "sss", VARIANT{}, "", VARIANT{}},  // no sketch: nothing
      {"Structure", "exists", VARIANT{}, "Structure exists  ", VARIANT{}},
      {"Name", "like within", TextValue("b"), "Name like  \"b\" within", VARIANT{}},
      {"Memo", "=", TextValue("c"), "Memo =  \"c\"", VARIANT{}},
      {"Formula", "=", TextValue("C6H6"), "Formula =  \"C6H6\"", VARIANT{}},
      {"MP", "<", LongValue(100), "MP < 100 200", LongValue(200)},
      {"ID", "<", LongValue(1), "ID < 1 \"2\"", LongValue(2)},
  };
  Put(boxes_[2], 4, VARIANT{});
  for (Case& c : cases) {
    Put(boxes_[0], 1, TextValue(c.field));
    Put(boxes_[0], 26, TextValue(c.op));
    Put(boxes_[0], 39, c.second);
    Put(boxes_[0], 4, c.value);
    control_->BuildQuery();
    EXPECT_EQ(control_->state().queryString, c.text) << c.field << " " << c.op;
  }
}
