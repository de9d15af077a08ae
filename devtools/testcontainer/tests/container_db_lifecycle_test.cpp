// The database control's life on a form of the test container, against the
// real core: the container's name for the control wins over a Name set by
// the script, a control loaded with DeferExternalLinking registers only at
// its first use, a control that cannot reach the core says so once and
// registers nothing, taking a control off the form closes only the database
// it opened, and a new control switches tracing off for
// every database control of the process.
#include "controls/common/link_calls.h"
#include "controls/common/vokadispatch.h"
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "platform/byte_order.h"
#include "platform/com_activation.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testcontainer {
namespace {

constexpr HRESULT kInvalidPropertyValue = static_cast<HRESULT>(0x800A017Cu);

class ContainerDbLifecycle : public FormWithModules {
 protected:
  void SetUp() override {
    FormWithModules::SetUp();
    database_ = Scratch("collection.db");
    std::string error;
    ASSERT_TRUE(MakeDatabaseFromSDFile(database_, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
    core_.SetServer("vokabase32", CLSCTX_INPROC_SERVER);
    ASSERT_EQ(core_.ConnectToServer(), 1);
  }
  void TearDown() override {
    unsetenv("VOKA_DEBUG_LOG");
    core_.ReleaseServer();
    FormWithModules::TearDown();
  }

  // Whether the core holds a form link under the control name of this form.
  bool Registered(const char* name) {
    const std::string shared = MakeSharedName(reinterpret_cast<uintptr_t>(form_->ContainerObject()), name);
    // The client hands the pointer on without a reference of its own.
    return core_.GetOCXPointerFromName(shared.c_str()) != nullptr;
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const EventRecord& e : form_->Events()) n += e.Line() == line ? 1 : 0;
    return n;
  }

  std::string database_;
  CVOKADispatch core_;
};

// The container's display name for the control is its name: a Name set by
// the script reads back as the container's name, the core knows the form
// link under it, and a rename on the form moves the registration.
TEST_F(ContainerDbLifecycle, TheContainersNameForTheControlOverridesTheNameSetByTheScript) {
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->PutText("Name", "Other"), S_OK);
  EXPECT_EQ(db->GetText("Name"), "DB1");
  EXPECT_TRUE(Registered("DB1"));
  EXPECT_FALSE(Registered("Other"));

  ASSERT_EQ(form_->Rename("DB1", "Orders"), S_OK);
  db = form_->Find("Orders");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->GetText("Name"), "Orders");
  EXPECT_TRUE(Registered("Orders"));
  EXPECT_FALSE(Registered("DB1"));
}

// Loaded with DeferExternalLinking on, the control registers nothing while
// the form is being put together; its first database operation links it,
// and a box bound to it then finds it.
TEST_F(ContainerDbLifecycle, ADeferredControlRegistersAtItsFirstDatabaseOperation) {
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->PutText("Database", database_), S_OK);
  ASSERT_EQ(db->PutText("DataControlName", "Box1"), S_OK);
  ASSERT_EQ(db->PutBool("DeferExternalLinking", true), S_OK);
  std::vector<uint8_t> saved;
  ASSERT_EQ(db->Save(&saved), S_OK);
  // The set carries the control's version, 1.30, after its length and tag.
  ASSERT_GE(saved.size(), 12u);
  EXPECT_EQ(voka::GetLE32(saved.data() + 8), 0x0001001Eu);
  form_->Remove("DB1");
  ASSERT_FALSE(Registered("DB1"));

  db = form_->PlaceSaved("QELDB.QELDBControl.1", "DB1", saved);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(Registered("DB1")) << "loaded, not yet used";
  // A box is not given a database control that is not there yet.
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->PutText("DBControlName", "DB1"), kInvalidPropertyValue);
  EXPECT_FALSE(Registered("DB1"));

  VARIANT code;
  VariantInit(&code);
  ASSERT_EQ(db->Call("CheckQuery", nullptr, 0, &code), S_OK);  // opens the database: its first use
  EXPECT_TRUE(Registered("DB1"));
  ASSERT_EQ(box->PutText("DBControlName", "DB1"), S_OK);
  ASSERT_EQ(box->PutText("FieldName", "ID"), S_OK);
  ASSERT_TRUE(SearchDb1(form_.get(), "ID = 2"));
  EXPECT_EQ(box->GetText("DisplayString"), "2");

  // Without the flag the same set registers while it is loaded.
  ASSERT_EQ(db->PutBool("DeferExternalLinking", false), S_OK);
  ASSERT_EQ(db->Save(&saved), S_OK);
  form_->Remove("DB1");
  ASSERT_FALSE(Registered("DB1"));
  ASSERT_NE(form_->PlaceSaved("QELDB.QELDBControl.1", "DB1", saved), nullptr);
  EXPECT_TRUE(Registered("DB1"));
}

// A core that is not registered: the control says so once (message 103)
// while it is set up, its calls fail without another word, and it
// registers no form link.
TEST_F(ContainerDbLifecycle, AControlThatCannotReachTheCoreSaysSoOnceAndRegistersNothing) {
  ASSERT_EQ(form_->UnregisterModule("vokalib.dll"), S_OK);
  // The first box is read and answered as the user would; any later one
  // falls to the headless rule and is counted.
  VokaTestAgentEnable(true);
  std::string said;
  VokaAgentWhenWindow("#32770", nullptr, [&said](HWND box) {
    char text[200] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    said = text;
    SendMessageA(box, WM_COMMAND, IDOK, 0);
  });
  const int boxes = VokaMessageBoxHeadlessCount();
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(said, "Unable to make connection with the VOKA/Base OLE automation server.");

  ASSERT_EQ(db->PutText("Database", database_), S_OK);
  EXPECT_FALSE(SearchDb1(form_.get(), "ID = 2"));
  VARIANT code;
  VariantInit(&code);
  ASSERT_EQ(db->Call("CheckQuery", nullptr, 0, &code), S_OK);
  ASSERT_EQ(db->PutText("Name", "DB1"), S_OK);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), boxes) << "said once";
  form_->Remove("DB1");

  // The core registered again: the same steps work and say nothing.
  ASSERT_EQ(form_->RegisterModule("vokalib.dll"), S_OK);
  db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(Registered("DB1"));
  ASSERT_EQ(db->PutText("Database", database_), S_OK);
  EXPECT_TRUE(SearchDb1(form_.get(), "ID = 2"));
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), boxes);
}

// Taken off the form, the control closes the database it opened and its
// form link is forgotten; without a database open it closes nothing (a
// database the core holds for another client stays open). The container
// detaches its sink first, as containers do, so the CloseDB event of the
// destruction reaches nobody.
TEST_F(ContainerDbLifecycle, RemovingTheControlClosesOnlyTheDatabaseItOpened) {
  const int32_t other = core_.OpenDb(database_.c_str());
  ASSERT_GE(other, 1);
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->PutText("Database", database_), S_OK);
  form_->Remove("DB1");
  EXPECT_FALSE(Registered("DB1"));
  ASSERT_TRUE(core_.PushDb(other)) << "not the control's to close";
  core_.PopDb();

  db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->PutText("Database", database_), S_OK);
  ASSERT_TRUE(SearchDb1(form_.get(), "ID = 2"));
  const int32_t open = std::stoi(db->GetText("DBID"));
  ASSERT_GE(open, 1);
  ASSERT_NE(open, other);
  form_->Remove("DB1");
  EXPECT_FALSE(Registered("DB1"));
  EXPECT_FALSE(core_.PushDb(open)) << "the control's database was closed";
  ASSERT_TRUE(core_.PushDb(other));
  core_.PopDb();
  core_.CloseDb(other);
}

// The result codes of CheckQuery and BuildQuery as a script meets them: an
// empty query is -1 and a search with it finds nothing and fills no box;
// a valid one 0; BuildQuery without a bound box -4; without a database
// that opens -2.
TEST_F(ContainerDbLifecycle, TheQueryCheckCodesAndAnEmptySearch) {
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->PutText("Database", database_), S_OK);
  ASSERT_EQ(db->PutText("DataControlName", "Box1"), S_OK);
  PlacedControl* box = PlaceBoundBox(form_.get(), "Box1", "ID");
  ASSERT_NE(box, nullptr);
  auto code = [db](const char* method) {
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(db->Call(method, nullptr, 0, &r), S_OK) << method;
    return r.vt == VT_I4 ? r.lVal : -99;
  };
  EXPECT_EQ(code("CheckQuery"), -1);
  EXPECT_FALSE(SearchDb1(form_.get(), ""));
  EXPECT_EQ(box->GetText("DisplayString"), "") << "no box filled";
  ASSERT_EQ(db->PutText("QueryString", "ID = 2"), S_OK);
  EXPECT_EQ(code("CheckQuery"), 0);
  ASSERT_EQ(db->PutText("DataControlName", "Nobody"), S_OK);
  EXPECT_EQ(code("BuildQuery"), -4);
  ASSERT_EQ(db->PutText("Database", Scratch("missing.db")), S_OK);
  EXPECT_EQ(code("CheckQuery"), -2);
  EXPECT_EQ(code("BuildQuery"), -2);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Debug with bit 4 traces the control's work; placing another database
// control (its reset) switches tracing off for the first one too.
TEST_F(ContainerDbLifecycle, ANewControlSwitchesTracingOffForEveryDatabaseControl) {
  const std::string log = Scratch("debug.log");
  setenv("VOKA_DEBUG_LOG", log.c_str(), 1);
  PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->PutText("Database", database_), S_OK);
  ASSERT_EQ(db->PutLong("Debug", 4), S_OK);
  ASSERT_TRUE(SearchDb1(form_.get(), "ID = 2"));
  const std::string traced = ReadText(log);
  EXPECT_NE(traced.find("DBCTL32:  DoLocalSearch <ID = 2>"), std::string::npos) << traced;

  ASSERT_NE(form_->Place("QELDB.QELDBControl.1", "DB2"), nullptr);
  const size_t before = ReadText(log).size();
  ASSERT_TRUE(SearchDb1(form_.get(), "ID = 3"));
  EXPECT_EQ(ReadText(log).size(), before) << ReadText(log).substr(before);
  EXPECT_EQ(db->GetText("Debug"), "4") << "the property keeps its value";
}

}  // namespace
}  // namespace testcontainer
