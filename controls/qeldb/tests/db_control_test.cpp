// The database control against a recording core: opening on demand, the
// fast path of Search, queries through a text buffer, the first bound box
// reached by its shared name, its link, registration and persistence.
#include "controls/common/form_link.h"
#include "controls/common/link_calls.h"
#include "controls/common/server_event_sink.h"
#include "controls/qeldb/db_control.h"
#include "controls/qeldb/db_events.h"
#include "controls/qeldb/db_form_link.h"
#include "controls/qeldb/db_ids.h"
#include "controls/qeldb/qeldb_module.h"
#include "controls/common/tests/recording_server.h"
#include "controls/common/tests/member_ids.h"
#include "platform/debug_output.h"
#include "platform/typelib.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using testcore::RecordingServer;

namespace {

// Lets CoCreateInstance reach the class object linked into this test program. The cast goes
// through void* because the export's signature differs from FARPROC.
const VokaModuleExport kExports[] = {
    {"DllGetClassObject", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DllGetClassObject))},
};
// The constructor of this static object runs before main, so the module is known before the first
// test starts.
struct RegisterModule {
  RegisterModule() { VokaRegisterBuiltinModule("qeldb", kExports, 1); }
} const kRegisterModule;

// A form box's link that records what reaches it.
class BoxLink : public CFormLink {
 public:
  // Calls are appended to one string, each closed by a semicolon, so a single comparison checks
  // the calls, their arguments and their order.
  void DataFill(int32_t d, int32_t i, int32_t c, int32_t f) override {
    log += "fill " + std::to_string(d) + " " + std::to_string(i) + " " + std::to_string(c) + " " +
           std::to_string(f) + ";";
  }
  void SetDBID(int32_t d) override { log += "setdb " + std::to_string(d) + ";"; }
  // Only the first two arguments are logged; the path and the others do not show up in the
  // expected text.
  void DataSync(int32_t d, int32_t i, int32_t, int32_t, VARIANT*) override {
    log += "sync " + std::to_string(d) + " " + std::to_string(i) + ";";
  }
  std::string GetDisplayString(int32_t, int32_t, int32_t*) override { return text; }
  std::string log;
  std::string text;
};

// The core's side of what the control uses.
struct Core {
  // What OpenDb answers: the id of the opened database, or 0 for an open that failed.
  int32_t openResult = 7;
  // Controls and boxes by shared name, as the core keeps them. Each entry owns one reference,
  // released when it is replaced, erased or torn down.
  std::map<std::string, IDispatch*> names;
  std::vector<std::string> pieces;
  std::vector<std::string> log;
};
// The method handlers capture nothing and reach the running test's Core through this pointer,
// which is valid from SetUp to TearDown.
Core* g_core = nullptr;

// Long and Flag with a VARIANT* fill in a method's result; the overloads of the same names further
// down build a variant to pass in.
HRESULT Long(VARIANT* r, int32_t v) {
  testcore::SetResultLong(r, v);
  return S_OK;
}
HRESULT Flag(VARIANT* r, bool b) {
  r->vt = VT_BOOL;
  r->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

class DbControl : public ScratchHome {
 protected:
  // The order counts: the core's methods and the box's name must be in place before the control
  // connects, and the ProgID must be set before Connect. The database is named but not opened, so
  // that a test can watch the first open.
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    voka_controls::ResetClientModuleForTest();
    g_core = &core_;
    // Owned by the fixture and deleted in TearDown, not released by reference count.
    RecordingServer& s = *(server_ = new RecordingServer);
    s.Method("AllowCursorChanges", 4107);
    // Arguments arrive in reverse, so rgvarg[0] is the last one of the call. This holds for every
    // handler below.
    s.Method("OpenDb", 9000, [](DISPPARAMS* p, VARIANT* r) {
      g_core->log.push_back("OpenDb " + testcore::Text(p->rgvarg[0]));
      return Long(r, g_core->openResult);
    });
    s.Method("CloseDb", 9001, [](DISPPARAMS* p, VARIANT*) {
      g_core->log.push_back("CloseDb " + std::to_string(p->rgvarg[0].lVal));
      return S_OK;
    });
    s.Method("PushDb", 9002, [](DISPPARAMS*, VARIANT* r) { return Flag(r, true); });
    s.Method("PopDb", 9003);
    s.Method("IsDbLocal", 8075, [](DISPPARAMS*, VARIANT* r) { return Flag(r, true); });
    // The sample database has four fields: Structure 0, ID 1, Name 2 and Reaction 3. Other names
    // answer -1, as field 0 is a real one.
    s.Method("GetFieldFromPathName", 9014, [](DISPPARAMS* p, VARIANT* r) {
      std::string name = testcore::Text(p->rgvarg[0]);
      return Long(r, name == "ID" ? 1 : name == "Structure" ? 0 : name == "Name" ? 2 : name == "Reaction" ? 3 : -1);
    });
    // The type is what lets Search choose a route: the ID field answers 3, Structure 9, Reaction
    // 10 and the rest 1, which goes the way of a text query.
    s.Method("GetFieldType", 9008, [](DISPPARAMS* p, VARIANT* r) {
      int32_t f = p->rgvarg[0].lVal;
      return Long(r, f == 0 ? 9 : f == 1 ? 3 : f == 3 ? 10 : 1);
    });
    s.Method("ExecuteIDQuery", 9063, [](DISPPARAMS* p, VARIANT* r) {
      g_core->log.push_back("ExecuteIDQuery " + testcore::Text(p->rgvarg[0]));
      return Flag(r, true);
    });
    // Only "mol1" is a known query structure, with handle 12; 0 means there is none and sends the
    // search back to a text query.
    s.Method("RestoreQueryStructure", 9021, [](DISPPARAMS* p, VARIANT* r) {
      return Long(r, testcore::Text(p->rgvarg[0]) == "mol1" ? 12 : 0);
    });
    // Logged from rgvarg[2] down to rgvarg[0], which is call order: "12 3 0" is structure 12,
    // field 3 and 0, the last number being 0 for sss and 10 for an equals sign.
    s.Method("ExecuteMolSearch", 9067, [](DISPPARAMS* p, VARIANT* r) {
      g_core->log.push_back("ExecuteMolSearch " + std::to_string(p->rgvarg[2].lVal) + " " +
                            std::to_string(p->rgvarg[1].lVal) + " " + std::to_string(p->rgvarg[0].lVal));
      return Flag(r, true);
    });
    s.Method("CreateBuffer", 49, [](DISPPARAMS*, VARIANT* r) { return Long(r, 3); });
    // The file handle comes back through a by-reference argument, not as the method's result.
    s.Method("OpenVirtualTextFile", 45, [](DISPPARAMS* p, VARIANT*) {
      *p->rgvarg[0].plVal = 4;
      return S_OK;
    });
    // Keeps each piece of text apart, so a test can check where a long query was cut.
    s.Method("WriteStrToFile", 73, [](DISPPARAMS* p, VARIANT* r) {
      g_core->pieces.push_back(testcore::Text(p->rgvarg[1]));
      return Flag(r, true);
    });
    s.Method("CloseVirtualFile", 46);
    s.Method("ExecuteQueryFromBuffer", 9019, [](DISPPARAMS*, VARIANT* r) {
      g_core->log.push_back("ExecuteQueryFromBuffer");
      return Flag(r, true);
    });
    s.Method("DeleteBuffer", 50);
    s.Method("EnableServerEvents", 11905);
    // The new pointer is referenced before the old one is released, so setting the same object
    // again under its name cannot destroy it in between.
    s.Method("SetOCXNameAndPointer", 11906, [](DISPPARAMS* p, VARIANT*) {
      IDispatch* d = p->rgvarg[0].pdispVal;
      d->AddRef();
      IDispatch*& slot = g_core->names[testcore::Text(p->rgvarg[1])];
      if (slot != nullptr) slot->Release();
      slot = d;
      return S_OK;
    });
    // An unknown name still answers S_OK and leaves the result untouched; a found object is handed
    // out with a reference for the caller.
    s.Method("GetOCXPointerFromName", 11907, [](DISPPARAMS* p, VARIANT* r) {
      auto it = g_core->names.find(testcore::Text(p->rgvarg[0]));
      if (it == g_core->names.end()) return S_OK;
      r->vt = VT_DISPATCH;
      r->pdispVal = it->second;
      it->second->AddRef();
      return S_OK;
    });
    // Forgetting a name that was never set succeeds without effect.
    s.Method("DeleteOCXPointer", 11908, [](DISPPARAMS* p, VARIANT*) {
      auto it = g_core->names.find(testcore::Text(p->rgvarg[0]));
      if (it != g_core->names.end()) {
        it->second->Release();
        g_core->names.erase(it);
      }
      return S_OK;
    });
    // The box gets two references: this one for its entry in the name table, the next for the
    // fixture itself, so it outlives its entry and its log can still be read.
    box_->AddRef();
    core_.names[MakeSharedName(0, "Box1")] = box_;
    box_->AddRef();
    control_ = new CDbctl32Ctrl;
    control_->AddRef();
    control_->state().progId = "Voka.TestCore";
    control_->Connect();
    // Connecting is what creates the control's link; the tests that follow depend on it.
    ASSERT_NE(control_->formLinkForTest(), nullptr);
    control_->SetDataControlName("Box1");
    control_->state().database = "samples.db";
  }
  // The control goes first, because its destruction calls the core to close the database and drop
  // its name, and needs the server and g_core alive. The references left in the name table follow,
  // then the fixture's own on the box, then the server.
  void TearDown() override {
    if (control_ != nullptr) control_->Release();
    for (auto& n : core_.names) n.second->Release();
    box_->Release();
    delete server_;
    g_core = nullptr;
    voka_controls::ResetClientModuleForTest();
    ScratchHome::TearDown();
  }
  Core core_;
  RecordingServer* server_ = nullptr;
  BoxLink* box_ = new BoxLink;
  CDbctl32Ctrl* control_ = nullptr;
};

// Nothing has opened the database yet, so the log must show Search opening it and then running the
// id query with the bare value "5", with no text buffer used. The 7 in the box's fill is the id
// that OpenDb answered.
TEST_F(DbControl, AnIdQueryTakesTheFastPathAndFillsTheFirstBox) {
  control_->state().queryString = "ID = 5";
  voka_controls::SetClientTrace(1);
  VokaDebugCaptureStart();
  EXPECT_TRUE(control_->Search());
  std::string trace = VokaDebugCaptureStop();
  EXPECT_NE(trace.find("     ExecuteIDQuery\n"), std::string::npos) << trace;
  ASSERT_EQ(core_.log.size(), 2u);
  EXPECT_EQ(core_.log[0], "OpenDb samples.db");
  EXPECT_EQ(core_.log[1], "ExecuteIDQuery 5");
  EXPECT_EQ(box_->log, "fill 7 1 1 1;");
}

// The short cuts need an exact form: field, operator and one value, with nothing before the field.
// What does not fit, or names an unknown structure, must still run, as text.
TEST_F(DbControl, OtherFormsRunAsTextQueriesInPiecesOf256) {
  struct Case {
    std::string query;
    std::string expected;
  } cases[] = {
      {"ID = 5 6", "ExecuteQueryFromBuffer"},   // a value with a space
      {"ID sss 5", "ExecuteQueryFromBuffer"},   // sss on the id field
      {"Structure sss mol1", "ExecuteMolSearch 12 0 0"},
      {"Structure = mol1", "ExecuteMolSearch 12 0 10"},
      {"Reaction sss mol1", "ExecuteMolSearch 12 3 0"},  // a reaction field
      {"Structure sss nothing", "ExecuteQueryFromBuffer"},  // no such query structure
      {"Name = x", "ExecuteQueryFromBuffer"},
      {" ID = 5", "ExecuteQueryFromBuffer"},
  };
  // Only the last log entry is compared, since the first round also logs the opening of the
  // database.
  for (const Case& c : cases) {
    core_.log.clear();
    control_->state().queryString = c.query;
    EXPECT_TRUE(control_->Search());
    EXPECT_EQ(core_.log.back(), c.expected) << c.query;
  }
  core_.pieces.clear();
  // Name like and its opening quote take 11 characters, the filling 588 and the closing quote 1,
  // which makes 600: two full pieces of 256 and a rest of 88.
  control_->state().queryString = "Name like \"" + std::string(588, 'a') + "\"";
  ASSERT_EQ(control_->state().queryString.size(), 600u);
  EXPECT_TRUE(control_->Search());
  ASSERT_EQ(core_.pieces.size(), 3u);
  EXPECT_EQ(core_.pieces[0].size(), 256u);
  EXPECT_EQ(core_.pieces[1].size(), 256u);
  EXPECT_EQ(core_.pieces[2].size(), 88u);
  // An empty query searches nothing and fills nothing.
  box_->log.clear();
  control_->state().queryString.clear();
  EXPECT_FALSE(control_->Search());
  EXPECT_EQ(box_->log, "");
}

// First an open that fails, then one that succeeds, each followed by a change of database name.
// The id tells the states apart: 0 after the failed open, -1 once the name has changed, 7 while
// open.
TEST_F(DbControl, AFailedOpenIsNeitherAnnouncedNorClosed) {
  core_.openResult = 0;
  EXPECT_FALSE(control_->EnsureDatabaseOpen());
  EXPECT_EQ(control_->state().dbId, 0);
  RecordingServer events;  // the container's event sink
  // A second recording server plays the container here, so current is pointed back at the one that
  // plays the core.
  RecordingServer::current = server_;
  // The container attaches its sink to the control's event connection point.
  DWORD cookie = 0;
  ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(control_), qeldb::kDbEventsIid, &events, &cookie), S_OK);
  // With no database open, a new name still resets the id and tells the box, but raises no event
  // and makes no close call.
  control_->SetDatabase("other.db");
  EXPECT_TRUE(events.calls.empty());  // no CloseDB
  for (const std::string& line : core_.log) EXPECT_EQ(line.find("CloseDb"), std::string::npos) << line;
  EXPECT_EQ(control_->state().dbId, -1);
  EXPECT_EQ(box_->log, "setdb -1;");
  // An open database is announced and closed.
  core_.openResult = 7;
  ASSERT_TRUE(control_->EnsureDatabaseOpen());
  control_->SetDatabase("third.db");
  // Just one event in total, so the earlier change of name added none.
  ASSERT_EQ(events.calls.size(), 1u);
  EXPECT_EQ(events.calls[0].id, 10);
  EXPECT_EQ(core_.log.back(), "CloseDb 7");
  EXPECT_EQ(VokaUnadvise(static_cast<IDispatch*>(control_), qeldb::kDbEventsIid, cookie), S_OK);
}

// Released by a container that still listens, a control with its database
// open announces the close and closes it; one that never opened one says
// and closes nothing. Either way its name is forgotten.
TEST_F(DbControl, DestructionClosesOnlyAnOpenDatabaseAndAnnouncesIt) {
  control_->SetName("DB1");
  // The first round opens a database and the second does not, so 0 means no open is tried, not an
  // open that fails.
  for (int32_t open : {7, 0}) {
    SCOPED_TRACE(open);
    RecordingServer events;
    RecordingServer::current = server_;
    DWORD cookie = 0;
    // The sink is left attached when the control is released, as the event has to be raised during
    // destruction.
    ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(control_), qeldb::kDbEventsIid, &events, &cookie), S_OK);
    if (open != 0) {
      core_.openResult = open;
      ASSERT_TRUE(control_->EnsureDatabaseOpen());
    }
    // Drops the OpenDb entry, so that the close is the first thing logged by the destruction.
    core_.log.clear();
    // This is the last reference: the name table holds the control's link under DB1, and that
    // entry must not keep the control alive.
    control_->Release();
    control_ = nullptr;
    if (open != 0) {
      ASSERT_EQ(events.calls.size(), 1u);
      EXPECT_EQ(events.calls[0].id, 10);  // CloseDB
      ASSERT_FALSE(core_.log.empty());
      EXPECT_EQ(core_.log[0], "CloseDb 7");
    } else {
      EXPECT_TRUE(events.calls.empty());
      for (const std::string& line : core_.log) EXPECT_EQ(line.find("CloseDb"), std::string::npos) << line;
    }
    // Checked in both rounds: the name is removed whether or not a database was open.
    EXPECT_EQ(core_.names.find(MakeSharedName(0, "DB1")), core_.names.end());
    // The next round's control.
    control_ = new CDbctl32Ctrl;
    control_->AddRef();
    control_->state().progId = "Voka.TestCore";
    control_->Connect();
    control_->SetName("DB1");
  }
}

// The core's remote-open stage 0 through the control's own handler: the
// progress window shows.
void ShowRemoteOpenProgress(CDbctl32Ctrl* control) {
  // ASSERT leaves only this helper when it fails, so the calling test runs on after the failure is
  // recorded.
  ASSERT_NE(control->eventHandlerForTest(), nullptr);
  CServerEventSink* sink = new CServerEventSink(control->eventHandlerForTest());
  sink->AddRef();
  LONG answer = 0;
  // In reverse call order: args[3] is the first argument, the reference the handler can answer
  // through, and args[0] the last, where 1 selects RemoteOpenDialog.
  VARIANT args[4];
  for (VARIANT& v : args) VariantInit(&v);
  args[0].vt = args[1].vt = args[2].vt = VT_I4;
  args[0].lVal = 1;  // RemoteOpenDialog
  args[3].vt = VT_I4 | VT_BYREF;
  args[3].plVal = &answer;
  DISPPARAMS params{args, nullptr, 4, 0};
  VARIANT handled;
  VariantInit(&handled);
  sink->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &params, &handled, nullptr, nullptr);
  sink->Release();
  ASSERT_NE(control->eventHandlerForTest()->progress(), nullptr);
}

// Reading DBID opens the database on demand, hence the 7; writing it stores the given id. Either
// access must take the progress window down, so the window is shown anew before the second half.
TEST_F(DbControl, ReadingOrWritingDbidClosesTheRemoteOpenProgressWindow) {
  ShowRemoteOpenProgress(control_);
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(control_->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.lVal, 7);
  EXPECT_EQ(control_->eventHandlerForTest()->progress(), nullptr);
  ShowRemoteOpenProgress(control_);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 9;
  // A property write carries its value as a named argument with this reserved id.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS put{&v, &named, 1, 1};
  ASSERT_EQ(control_->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(control_->eventHandlerForTest()->progress(), nullptr);
  EXPECT_EQ(control_->state().dbId, 9);
  // The write tells the box -1, not the new 9, and the earlier read told it nothing.
  EXPECT_EQ(box_->log, "setdb -1;");
}

// Calls the control through its link, as a bound box would. Asking the link for the id opens the
// database, and a record move is handed to the first box with its database id and record.
TEST_F(DbControl, ItsLinkOpensOnDemandAndPassesRecordMovesOn) {
  int32_t db = 0;
  EXPECT_TRUE(LinkGetDBID(control_->formLinkForTest(), &db));
  EXPECT_EQ(db, 7);
  // The array belongs to the variant once it is stored there, so VariantClear frees both.
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 0, 2);
  VARIANT path;
  VariantInit(&path);
  path.vt = VT_ARRAY | VT_I4;
  path.parray = a;
  EXPECT_TRUE(LinkDataSync(control_->formLinkForTest(), 7, 2, 0, 0, &path));
  VariantClear(&path);
  EXPECT_EQ(box_->log, "sync 7 2;");
  VARIANT arg, result;
  VariantInit(&arg);
  arg.vt = VT_I4;
  DISPPARAMS p{&arg, nullptr, 1, 0};
  VariantInit(&result);
  EXPECT_EQ(control_->formLinkForTest()->Invoke(12, IID_NULL, 0, DISPATCH_METHOD, &p, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.lVal, 1);
  // With no box of that name the move is dropped.
  control_->SetDataControlName("Nobody");
  // The name is looked up when it is needed, so after the change to a name the core does not know,
  // InitializeCursors fails and BuildQuery answers -4.
  EXPECT_FALSE(control_->InitializeCursors());
  EXPECT_EQ(control_->BuildQuery(), -4);
}

// The stored value and the one a script reads differ: 35 stays in the state and in the saved
// bytes, while a property read gives 0.
TEST_F(DbControl, RecordsBeforeReadsZeroButSurvivesSaveAndLoad) {
  control_->state().recordsBefore = 35;
  // Written straight into the state, so this control does not register under DB1 and the entry
  // found later can only come from the loaded one.
  control_->state().name = "DB1";
  CPropExchange save(qeldb::kDbVersion);
  ASSERT_TRUE(control_->DoPropExchange(&save));
  CDbctl32Ctrl* other = new CDbctl32Ctrl;
  other->AddRef();
  // Set before loading, because loading registers the link with the core and so needs a
  // connection.
  other->state().progId = "Voka.TestCore";
  CPropExchange load(save.bytes().data(), save.bytes().size(), false);
  ASSERT_TRUE(other->DoPropExchange(&load));
  EXPECT_EQ(other->state().recordsBefore, 35);
  // Never set in this test: 20 is the default, carried through saving and loading.
  EXPECT_EQ(other->state().recordsAfter, 20);
  EXPECT_EQ(other->state().dataControlName, "Box1");
  EXPECT_EQ(other->state().database, "samples.db");
  // Loading registered its link under its shared name.
  EXPECT_NE(core_.names.find(MakeSharedName(0, "DB1")), core_.names.end());
  VARIANT r;
  ASSERT_EQ(other->Invoke(16, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.lVal, 0);
  // Releasing the loaded control must take its name out of the core again.
  other->Release();
  EXPECT_EQ(core_.names.find(MakeSharedName(0, "DB1")), core_.names.end());
}

// The file is read first for its structure handle, 44 here, which is the method's result; name and
// comments come from separate core calls and return through the references.
TEST_F(DbControl, ReadMolFileAnswersNameAndCommentsByReference) {
  server_->Method("ReadSingleMolFile", 5169, [](DISPPARAMS* p, VARIANT* r) {
    return Long(r, testcore::Text(p->rgvarg[0]) == "benzene.mol" ? 44 : 0);
  });
  server_->Method("GetMolName", 5119, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultText(r, "Benzene");
    return S_OK;
  });
  server_->Method("GetMolComments", 5121, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultText(r, "from the test");
    return S_OK;
  });
  // One reference starts with text and the other null, so both replacing an old string and filling
  // an empty one are covered.
  BSTR name = VokaSysAllocStringA("old");
  BSTR comments = nullptr;
  VARIANT args[3];
  for (VARIANT& a : args) VariantInit(&a);
  // The first argument is the last element: args[2] is the file name, args[1] the name and args[0]
  // the comments.
  args[2].vt = VT_BSTR;
  args[2].bstrVal = VokaSysAllocStringA("benzene.mol");
  args[1].vt = VT_BSTR | VT_BYREF;
  args[1].pbstrVal = &name;
  args[0].vt = VT_BSTR | VT_BYREF;
  args[0].pbstrVal = &comments;
  DISPPARAMS p{args, nullptr, 3, 0};
  VARIANT r;
  ASSERT_EQ(control_->Invoke(28, IID_NULL, 0, DISPATCH_METHOD, &p, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.lVal, 44);
  EXPECT_EQ(testcore::Text(args[1]), "Benzene");
  EXPECT_EQ(testcore::Text(args[0]), "from the test");
  // A by-value string where a reference belongs is refused.
  args[0].vt = VT_BSTR;
  EXPECT_EQ(control_->Invoke(28, IID_NULL, 0, DISPATCH_METHOD, &p, &r, nullptr, nullptr), DISP_E_TYPEMISMATCH);
  // The two strings are freed through their own variables. args[0] must not be cleared: its type
  // now says string, but it still holds the address of comments. args[2] owns its text and is
  // cleared.
  SysFreeString(name);
  SysFreeString(comments);
  VariantClear(&args[2]);
}

// A property written by name through the control's own interface.
HRESULT Put(IDispatch* d, DISPID id, VARIANT v) {
  // The value is passed as the named argument that marks a property write. Put clears its copy
  // afterwards, so a string made by Text belongs to it and the caller must not free it.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS p{&v, &put, 1, 1};
  HRESULT hr = d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &p, nullptr, nullptr, nullptr);
  VariantClear(&v);
  return hr;
}
// Long, Flag and Text build the value for Put; the string from Text is a fresh allocation that Put
// releases.
VARIANT Long(int32_t n) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
VARIANT Flag(bool b) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}
VARIANT Text(const char* s) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s);
  return v;
}

// The writes whose effects reach further than their own value: an answer
// marks the event handled, Debug goes whole to the core while only bit 4
// traces, DBID tells the box and not the core, an empty ProgID is ignored.
TEST_F(DbControl, WritesThatReachFurtherThanTheirValue) {
  // Debug is forwarded to the core through this method, so the core has to know it before the
  // writes below.
  server_->Method("SetOLDebugAudit", 11903);
  ASSERT_EQ(Put(control_, 11, Flag(false)), S_OK);
  ASSERT_EQ(Put(control_, 10, Long(5)), S_OK);
  EXPECT_TRUE(control_->state().eventHandled);
  // Taking the mark back leaves the answer itself in place: the 5 is still there.
  ASSERT_EQ(Put(control_, 11, Flag(false)), S_OK);
  EXPECT_EQ(control_->state().eventReturnValue, 5);

  // The trace follows the bit of value 4 alone: 7 is 4 + 2 + 1 and traces, while 3 and 8 lack that
  // bit and do not.
  const struct {
    int32_t value;
    int32_t trace;
  } kDebug[] = {{4, 1}, {3, 0}, {0x7, 1}, {0x8, 0}};
  for (const auto& c : kDebug) {
    ASSERT_EQ(Put(control_, 14, Long(c.value)), S_OK);
    EXPECT_EQ(voka_controls::ClientTraceForTest(), c.trace) << c.value;
    ASSERT_FALSE(server_->calls.empty());
    EXPECT_EQ(server_->calls.back().id, 11903);
    // The core gets the whole number, including bits that the control's own trace ignores.
    EXPECT_EQ(server_->calls.back().args[0].lVal, c.value);
  }
  // The trace setting is shared by the whole client module, so it is switched off again for what
  // follows.
  voka_controls::SetClientTrace(0);

  // Marks where the recorded calls stand, so that the loop at the end looks at the later ones
  // only.
  const size_t calls = server_->calls.size();
  box_->log.clear();
  ASSERT_EQ(Put(control_, 2, Long(5)), S_OK);
  EXPECT_EQ(control_->state().dbId, 5);
  EXPECT_EQ(box_->log, "setdb -1;");
  ASSERT_EQ(Put(control_, 20, Text("")), S_OK);
  EXPECT_EQ(control_->state().progId, "Voka.TestCore");
  // Nothing reached the core but the look-up of the box by its name.
  for (size_t i = calls; i < server_->calls.size(); ++i) EXPECT_EQ(server_->calls[i].id, 11907);
}

// A method is only called: written as a property it is not found and does
// not run.
TEST_F(DbControl, AMethodWrittenAsAPropertyIsNotFoundAndDoesNotRun) {
  // The call count must not change: an error code alone would not show that the method stayed
  // idle.
  const size_t calls = server_->calls.size();
  EXPECT_EQ(Put(control_, 23, Long(1)), DISP_E_MEMBERNOTFOUND);  // Search
  EXPECT_EQ(Put(control_, 24, Long(1)), DISP_E_MEMBERNOTFOUND);  // Interrupt
  EXPECT_EQ(server_->calls.size(), calls);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT r;
  VariantInit(&r);
  // Scripts often ask for method and property get together when they use a result, so the combined
  // flags must still run a method.
  ASSERT_EQ(control_->Invoke(30, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr),
            S_OK);  // StartCache, called as a script's "x = db.StartCache" does
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 0);
}

// A control not yet connected connects as soon as it is given a ProgID.
TEST_F(DbControl, AProgIdGivenToAnUnconnectedControlConnectsAtOnce) {
  // The missing link shows that the control is not connected. An empty ProgID leaves it so; the
  // real one connects it without a separate call to Connect.
  auto* fresh = new CDbctl32Ctrl;
  fresh->AddRef();
  ASSERT_EQ(fresh->formLinkForTest(), nullptr);
  ASSERT_EQ(Put(fresh, 20, Text("")), S_OK);
  EXPECT_EQ(fresh->formLinkForTest(), nullptr);
  ASSERT_EQ(Put(fresh, 20, Text("Voka.TestCore")), S_OK);
  EXPECT_NE(fresh->formLinkForTest(), nullptr);
  fresh->Release();
}

std::string Value(const std::string& key) {
  char buf[300] = {};
  LONG size = sizeof buf;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) != ERROR_SUCCESS) return "<none>";
  return buf;
}

// Follows the entries through their whole life: written, used to create a control from its ProgID,
// then removed. The class, page and library ids differ only in the last digit of their first
// group: 0, 4 and 3.
TEST_F(DbControl, RegistersTheControlAndItsPageAndRemovesThem) {
  const std::string cls = "CLSID\\{41C2CFE0-2D9D-101C-A17D-444553540000}";
  const std::string page = "CLSID\\{41C2CFE4-2D9D-101C-A17D-444553540000}";
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(Value(cls + "\\MiscStatus\\1"), "132497");  // 0x20591
  EXPECT_EQ(Value(cls), "QEL Database Control");
  EXPECT_EQ(Value(cls + "\\Version"), "1.30");
  EXPECT_EQ(Value(cls + "\\TypeLib"), "{41C2CFE3-2D9D-101C-A17D-444553540000}");
  EXPECT_EQ(Value(cls + "\\ToolboxBitmap32"), "libqeldb.so, 1");
  EXPECT_EQ(Value(cls + "\\Insertable"), "");
  // The TypeLib key spells the version in hexadecimal, so the 30 of "1.30" is 1e here.
  EXPECT_EQ(Value("TypeLib\\{41C2CFE3-2D9D-101C-A17D-444553540000}\\1.1e"), "QELDBLib");
  EXPECT_EQ(Value(page), "QELDB Property Page");
  EXPECT_EQ(Value("QELDB.QELDBControl.1\\CLSID"), "{41C2CFE0-2D9D-101C-A17D-444553540000}");
  IDispatch* made = nullptr;
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgIDA("QELDB.QELDBControl.1", &clsid), S_OK);
  // Shows that the entries work together: the ProgID leads to the class id, and that to the
  // module's factory.
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&made)), S_OK);
  made->Release();
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(Value(cls), "<none>");
  EXPECT_EQ(Value(page), "<none>");
  EXPECT_EQ(Value("QELDB.QELDBControl.1"), "<none>");
  EXPECT_EQ(Value("TypeLib\\{41C2CFE3-2D9D-101C-A17D-444553540000}"), "<none>");
}


// A library that cannot be registered stops registration before any class
// is written.
TEST_F(DbControl, AFailingTypeLibraryStepWritesNoClass) {
  // With its resource withdrawn the library cannot be registered, so the first step of
  // DllRegisterServer fails. The check that follows is an EXPECT, so the resource is put back even
  // if it does not hold.
  VokaUnregisterResources(qeldb::TypeLibResourceForTest());
  EXPECT_EQ(DllRegisterServer(), static_cast<HRESULT>(0x80040200u));
  VokaRegisterResources("qeldb", qeldb::TypeLibResourceForTest(), 1);
  EXPECT_EQ(Value("CLSID\\{41C2CFE0-2D9D-101C-A17D-444553540000}"), "<none>");
  EXPECT_EQ(Value("CLSID\\{41C2CFE4-2D9D-101C-A17D-444553540000}"), "<none>");
  EXPECT_EQ(Value("QELDB.QELDBControl.1"), "<none>");
  EXPECT_EQ(DllRegisterServer(), S_OK);  // the library back, all is written
  EXPECT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(DllUnregisterServer(), static_cast<HRESULT>(0x80040200u));  // nothing left to remove
}
// The control describes itself from the registered library: one type
// information, the dispatch interface, there only while the library is
// registered.
TEST_F(DbControl, ItsTypeInformationComesFromTheRegisteredLibrary) {
  UINT count = 0;
  ASSERT_EQ(control_->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  // A non-null start value, never used as an object: it makes the null check prove that a failing
  // GetTypeInfo clears its result.
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(control_);
  EXPECT_EQ(control_->GetTypeInfo(0, 0, &info), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(info, nullptr);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // A container makes the control by its ProgID, which loads the module the
  // library is read from; this test must not count on an earlier one doing so.
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgIDA("QELDB.QELDBControl.1", &clsid), S_OK);
  IDispatch* made = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&made)), S_OK);
  made->Release();
  info = reinterpret_cast<ITypeInfo*>(control_);
  // There is one type information, at index 0, so index 1 is refused even with the library
  // registered.
  EXPECT_EQ(control_->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
  ASSERT_EQ(control_->GetTypeInfo(0, 0, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, qeldb::kDbDispatchIid));
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  // The attributes belong to the type information and are handed back before it is released.
  info->ReleaseTypeAttr(attr);
  info->Release();
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  // The control looks the library up again on each request: the same call that succeeded above
  // fails once the registration is gone.
  EXPECT_EQ(control_->GetTypeInfo(0, 0, &info), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(info, nullptr);
}

// A script binds by name, a compiled container by the library's ids: both
// must give every member its documented id, or a call reaches another
// property or method.
TEST_F(DbControl, EveryMemberHasItsDocumentedIdInTheControlAndInItsLibrary) {
  // Written out separately from the module's own table on purpose of comparison: a number changed
  // there no longer matches here. A new member needs a row in both.
  const std::vector<testcore::MemberId> kIds = {
      {1, "Database"},         {2, "DBID"},           {3, "DataOrQuery"},        {4, "QueryString"},
      {5, "Filter"},           {6, "ShowHostErrors"}, {7, "EnableServerEvents"}, {8, "ObjLib"},
      {9, "DataControlName"},  {10, "EventReturnValue"}, {11, "EventHandled"},   {12, "RunningAsServer"},
      {13, "OLEErrorCode"},    {14, "Debug"},         {15, "Name"},              {16, "RecordsBefore"},
      {17, "RecordsAfter"},    {18, "LoginDialogOptions"}, {19, "RAFOpenProgressMessage"},
      {20, "OleAutomationProgID"}, {21, "DeferExternalLinking"}, {22, "BuildQuery"}, {23, "Search"},
      {24, "Interrupt"},       {25, "ReadList"},      {26, "WriteList"},         {27, "CheckQuery"},
      {28, "ReadMolFile"},     {29, "ReadRxnFile"},   {30, "StartCache"},        {31, "StopCache"},
      {32, "SetHelpParameters"}, {33, "ShowLoginDialog"}, {-552, "AboutBox"},
  };
  // As a container: register, make the control by its ProgID, bind.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgIDA("QELDB.QELDBControl.1", &clsid), S_OK);
  IDispatch* made = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&made)), S_OK);
  // Checks the object made through the registered class, not the fixture's control, so the ids are
  // those a container would meet.
  testcore::ExpectMemberIds(made, kIds);
  made->Release();
  ASSERT_EQ(DllUnregisterServer(), S_OK);
}

}  // namespace
