// The controls on a form of the test container against the real core when
// the form's script asks for something that cannot be: a database that
// does not open, a query that does not parse, property values outside
// their range or naming nothing. Each is said to the script (an event or
// the property's error) and changes nothing. The classes are those that
// objreg32 registered.
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "platform/modules.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testcontainer {
namespace {

constexpr HRESULT kInvalidPropertyValue = static_cast<HRESULT>(0x800A017Cu);

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class ContainerFailures : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(CONTAINER_MODULE_DIR);
    database_ = Scratch("collection.db");
    std::string error;
    ASSERT_TRUE(MakeDatabaseFromSDFile(database_, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
    // objreg32 registers the core and the controls in a process of its own
    // on this settings root, as setup does; the form reaches them by ProgID.
    const std::string command = "cd '" CONTAINER_MODULE_DIR
                                "' && ./objreg32 /s /cleanup /server=curdir /qeldb=curdir /qelbox=curdir 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    form_ = std::make_unique<TestContainer>();
  }
  void TearDown() override {
    form_.reset();
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }

  PlacedControl* PlaceDatabaseControl(const std::string& database) {
    PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
    EXPECT_NE(db, nullptr);
    if (db == nullptr) return nullptr;
    EXPECT_EQ(db->PutBool("ShowHostErrors", true), S_OK);
    EXPECT_EQ(db->PutText("Database", database), S_OK);
    return db;
  }
  bool Search(PlacedControl* db, const char* query) {
    EXPECT_EQ(db->PutText("QueryString", query), S_OK);
    VARIANT result;
    EXPECT_EQ(db->Call("Search", nullptr, 0, &result), S_OK);
    bool found = result.vt == VT_BOOL && result.boolVal != 0;
    VariantClear(&result);
    return found;
  }
  size_t HostErrors() const {
    size_t n = 0;
    for (const EventRecord& e : form_->Events()) n += e.Line() == "DB1.HostError()" ? 1 : 0;
    return n;
  }

  std::string database_;
  std::unique_ptr<TestContainer> form_;
};

TEST_F(ContainerFailures, ADatabaseThatDoesNotOpenIsAHostError) {
  const std::string sound = ReadBytes(database_);
  std::string noise(8192, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 197 + 11) % 253);
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"missing", "missing.db", ""},
      {"text", "text.db", "ID\tSOURCE\n1\tsamples\n"},
      {"random bytes", "noise.db", noise},
      {"truncated", "cut.db", sound.substr(0, sound.size() / 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Scratch(c.file);
    if (!c.bytes.empty()) WriteBytes(path, c.bytes);
    PlacedControl* db = PlaceDatabaseControl(path);
    ASSERT_NE(db, nullptr);
    form_->ClearEvents();
    EXPECT_FALSE(Search(db, "ID = 2"));
    EXPECT_EQ(HostErrors(), 1u);
    EXPECT_EQ(db->GetText("DBID"), "-1");
    form_->Remove("DB1");
  }
  // The sound database opens and searches without a word.
  PlacedControl* db = PlaceDatabaseControl(database_);
  form_->ClearEvents();
  EXPECT_TRUE(Search(db, "ID = 2"));
  EXPECT_TRUE(Search(db, "ID = 999"));  // no hit is no error
  EXPECT_EQ(HostErrors(), 0u);
}

TEST_F(ContainerFailures, AQueryThatDoesNotParseIsAHostError) {
  PlacedControl* db = PlaceDatabaseControl(database_);
  ASSERT_NE(db, nullptr);
  form_->ClearEvents();
  EXPECT_FALSE(Search(db, "ID = = ("));
  EXPECT_EQ(HostErrors(), 1u);
  VARIANT code;
  ASSERT_EQ(db->Call("CheckQuery", nullptr, 0, &code), S_OK);
  EXPECT_EQ(code.vt, VT_I4);
  EXPECT_GT(code.lVal, 0) << "the core's query error code";
  form_->ClearEvents();
  EXPECT_TRUE(Search(db, "ID = 2"));
  EXPECT_EQ(HostErrors(), 0u);
}

TEST_F(ContainerFailures, BadBoxPropertyValuesAreRefusedAndTheOldOnesKept) {
  PlacedControl* db = PlaceDatabaseControl(database_);
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(db->PutText("DataControlName", "Box1"), S_OK);
  PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", "Box1");
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->PutText("DBControlName", "DB1"), S_OK);
  ASSERT_EQ(box->PutText("FieldName", "SOURCE"), S_OK);
  ASSERT_EQ(box->PutLong("Digits", 4), S_OK);
  ASSERT_EQ(box->PutLong("Alignment", 1), S_OK);
  ASSERT_EQ(box->PutLong("BorderStyle", 1), S_OK);

  struct Case {
    const char* property;
    int32_t value;
    HRESULT refusal;  // S_OK: accepted
  };
  const Case numbers[] = {
      {"Digits", -5, DISP_E_OVERFLOW}, {"Digits", 999, DISP_E_OVERFLOW}, {"Digits", 21, DISP_E_OVERFLOW},
      {"Alignment", 7, DISP_E_OVERFLOW}, {"Alignment", -1, DISP_E_OVERFLOW}, {"BorderStyle", 9, DISP_E_OVERFLOW},
      {"BorderStyle", -1, DISP_E_OVERFLOW}, {"Digits", 20, S_OK}, {"Digits", 0, S_OK},
      {"Alignment", 2, S_OK}, {"BorderStyle", 0, S_OK},
  };
  for (const Case& c : numbers) {
    SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.value));
    const std::string before = box->GetText(c.property);
    EXPECT_EQ(box->PutLong(c.property, c.value), c.refusal);
    EXPECT_EQ(box->GetText(c.property), c.refusal == S_OK ? std::to_string(c.value) : before);
  }

  struct Name {
    const char* property;
    const char* value;
    HRESULT refusal;
    const char* kept;
  };
  const Name names[] = {
      {"FieldName", "NOSUCHFIELD", kInvalidPropertyValue, "SOURCE"},
      {"DBControlName", "NoSuchControl", kInvalidPropertyValue, "DB1"},
      {"FieldName", "ID", S_OK, "ID"},
      {"DBControlName", "", S_OK, ""},
      {"DBControlName", "DB1", S_OK, "DB1"},
  };
  for (const Name& n : names) {
    SCOPED_TRACE(std::string(n.property) + " " + n.value);
    EXPECT_EQ(box->PutText(n.property, n.value), n.refusal);
    EXPECT_EQ(box->GetText(n.property), n.kept);
  }
  // The box still shows its field of the database control's hits.
  ASSERT_TRUE(Search(db, "ID = 2"));
  EXPECT_EQ(box->GetText("DisplayString"), "2");
  // At design time a form is still being built: a name of a control not
  // placed yet is taken.
  form_->SetUserMode(false);
  EXPECT_EQ(box->PutText("DBControlName", "DB2"), S_OK);
  EXPECT_EQ(box->GetText("DBControlName"), "DB2");
}

}  // namespace
}  // namespace testcontainer
