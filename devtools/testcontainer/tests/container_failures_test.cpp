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
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A database that does not open: the core says why, then the control
// fires HostError.
TEST_F(ContainerFailures, ADatabaseThatDoesNotOpenSaysWhyAndIsAHostError) {
  const std::string sound = ReadBytes(database_);
  std::string noise(8192, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 197 + 11) % 253);
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
    const char* reason;  // what the core says first, as a status text
  };
  const Case cases[] = {
      {"missing", "missing.db", "", "missing.db does not exist"},
      {"text", "text.db", "ID\tSOURCE\n1\tsamples\n", "not a database"},
      {"random bytes", "noise.db", noise, "not a database"},
      {"truncated", "cut.db", sound.substr(0, sound.size() / 3), "cannot be opened"},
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
    std::vector<std::string> said;
    for (const EventRecord& e : form_->Events())
      if (e.event == "Progress" && e.args.size() == 3 && e.args[0] == "-1") said.push_back(e.args[2]);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(c.reason), std::string::npos) << said[0];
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

// A query that does not parse, and an empty query string, are no search:
// Search answers False, the container hears why as a status text (the
// Progress event with no hit count) and then HostError.
TEST_F(ContainerFailures, AQueryThatDoesNotParseIsAHostError) {
  PlacedControl* db = PlaceDatabaseControl(database_);
  ASSERT_NE(db, nullptr);
  auto reasons = [this] {
    std::vector<std::string> said;
    for (const EventRecord& e : form_->Events())
      if (e.event == "Progress" && e.args.size() == 3 && e.args[0] == "-1") said.push_back(e.args[2]);
    return said;
  };
  struct Case {
    const char* query;
    const char* reason;
  };
  const Case cases[] = {
      {"ID = = (", "The query is not valid: "},
      {"NOSUCHFIELD = 2", "The query cannot be run: There is no field NOSUCHFIELD"},
      {"", "The query string is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    form_->ClearEvents();
    EXPECT_FALSE(Search(db, c.query));
    EXPECT_EQ(HostErrors(), 1u);
    std::vector<std::string> said = reasons();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind(c.reason, 0), 0u) << said[0];
    EXPECT_GT(said[0].size(), std::strlen(c.reason)) << "the reason says what is wrong";
    // The reason comes before HostError.
    std::vector<std::string> order;
    for (const EventRecord& e : form_->Events())
      if (e.event == "Progress" || e.event == "HostError") order.push_back(e.event);
    EXPECT_EQ(order, (std::vector<std::string>{"Progress", "HostError"}));
  }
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

// A hit list that cannot be written as text (no record has a key value, or
// the database has no key field) or read back: the method answers False,
// the core says why as a status text (the Progress event with no hit
// count) and the container hears HostError. The binary form of the same
// list works on both databases.
TEST_F(ContainerFailures, AListFileThatCannotBeWrittenOrReadSaysWhyAndIsAHostError) {
  // The collection without its registry numbers: the ID field stays empty.
  std::string sd = ReadBytes(VOKA_SOURCE_ROOT "/samples/collection.sdf");
  for (const char* number : {" (1)", " (2)", " (3)"}) {
    size_t at = sd.find(number);
    ASSERT_NE(at, std::string::npos);
    sd.erase(at, std::strlen(number));
  }
  const std::string unnumbered = Scratch("unnumbered.sdf");
  WriteBytes(unnumbered, sd);
  std::string error;
  const std::string noNumbers = Scratch("nonumbers.db");
  ASSERT_TRUE(MakeDatabaseFromSDFile(noNumbers, unnumbered, &error)) << error;
  const std::string noId = Scratch("noid.db");
  ASSERT_TRUE(MakeDatabaseFromSDFile(noId, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error, false)) << error;

  auto listCall = [](PlacedControl* db, const char* method, const std::string& file, bool binary) {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = VokaSysAllocStringA(file.c_str());
    args[1].vt = VT_BOOL;
    args[1].boolVal = binary ? VARIANT_TRUE : VARIANT_FALSE;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(db->Call(method, args, 2, &result), S_OK) << method;
    VariantClear(&args[0]);
    return result.vt == VT_BOOL && result.boolVal != 0;
  };
  auto reasons = [this] {
    std::vector<std::string> said;
    for (const EventRecord& e : form_->Events())
      if (e.event == "Progress" && e.args.size() == 3 && e.args[0] == "-1") said.push_back(e.args[2]);
    return said;
  };
  struct Case {
    const char* what;
    std::string database;
    const char* reason;
  };
  const Case cases[] = {
      {"no registry numbers", noNumbers, "No record of the list has a key value"},
      {"no ID field", noId, "The database has no key field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlacedControl* db = PlaceDatabaseControl(c.database);
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(Search(db, "SOURCE exists"));
    const std::string text = Scratch("hits.lst");
    form_->ClearEvents();
    EXPECT_FALSE(listCall(db, "WriteList", text, false));
    EXPECT_EQ(HostErrors(), 1u);
    ASSERT_EQ(reasons().size(), 1u);
    EXPECT_NE(reasons()[0].find(c.reason), std::string::npos) << reasons()[0];
    EXPECT_FALSE(std::ifstream(text).good()) << "nothing written";

    form_->ClearEvents();
    const std::string binary = Scratch("hits.bin");
    EXPECT_TRUE(listCall(db, "WriteList", binary, true));
    EXPECT_TRUE(listCall(db, "ReadList", binary, true));
    EXPECT_EQ(HostErrors(), 0u);
    EXPECT_TRUE(reasons().empty());
    form_->Remove("DB1");
  }

  // A list file that is not there, in either form, names the file.
  PlacedControl* db = PlaceDatabaseControl(database_);
  ASSERT_NE(db, nullptr);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary);
    form_->ClearEvents();
    const std::string missing = Scratch("missing.lst");
    EXPECT_FALSE(listCall(db, "ReadList", missing, binary));
    EXPECT_EQ(HostErrors(), 1u);
    ASSERT_EQ(reasons().size(), 1u);
    EXPECT_NE(reasons()[0].find(missing), std::string::npos) << reasons()[0];
  }
  // The database with its numbers writes and reads its text list in silence.
  ASSERT_TRUE(Search(db, "ID > 1"));
  form_->ClearEvents();
  EXPECT_TRUE(listCall(db, "WriteList", Scratch("good.lst"), false));
  EXPECT_TRUE(listCall(db, "ReadList", Scratch("good.lst"), false));
  EXPECT_EQ(HostErrors(), 0u);
  EXPECT_TRUE(reasons().empty());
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
      // One past the last alignment (right) and the last border (fixed single).
      {"Alignment", 3, DISP_E_OVERFLOW}, {"BorderStyle", 2, DISP_E_OVERFLOW},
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
