// Host services that extension libraries and controls call in the database
// program: the date, time and description of a stored object (11912), and a
// PL sketch written as a molfile (11913); unknown objects, sketch ids and
// empty names answer false and write nothing.
#include "base/shell/form_window_record.h"
#include "base/shell/form_windows.h"
#include "base/shell/tests/base_program.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_types.h"
#include "pl/core/tests/host_program_calls.h"
#include "sketch/chem/perception/tests/drawn_molecules.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/sketch.h"
#include "core/memory/small_alloc.h"
#include "platform/file_mapping.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

class DatabaseObjectServices : public BaseProgramTest {
 protected:
  // The PL sketch id of a C-N molecule, handed over as packed bytes (11910).
  int32_t MoleculeId() {
    Sketch* s = drawn::Build({{"C", 0, 0}, {"N", 240, 0}}, {{0, 1}});
    int32_t length = 0;
    uint8_t* packed = PackSketchToBuffer(s, &length);
    DisposeSketch(s);
    int32_t id = 0;
    XILArgs unpack{{packed, &length}, &id};
    XILCallbackFunction(&unpack, 11910);
    qelfree(packed);
    return id;
  }
  std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(DatabaseObjectServices, AStoredFormIsDescribedWithItsDateAndTime) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_EQ(Windows().size(), 1u);
  FormWindowRecord r{};
  ASSERT_TRUE(Read(Windows()[0], &r));
  ASSERT_EQ(DSPushDB(r.databaseId), 1);
  int32_t number = DSGetObjNumberFromName(kStoredFormType, "Sample");
  ASSERT_GE(number, 0);
  char date[40] = "?", time[40] = "?", description[256] = "?";
  int32_t dateSize = sizeof date, timeSize = sizeof time, unused = 0;
  uint8_t known = 9;
  XILArgs record{{&number, &dateSize, date, &timeSize, time, &unused, description}, &known};
  XILCallbackFunction(&record, 11912);
  EXPECT_EQ(known, 1);
  EXPECT_GE(std::string(date).size(), 6u) << date;
  EXPECT_GE(std::string(time).size(), 4u) << time;
  EXPECT_NE(std::string(description), "?");
  int32_t none = 99999;
  std::string before = date;
  XILArgs unknown{{&none, &dateSize, date, &timeSize, time, &unused, description}, &known};
  XILCallbackFunction(&unknown, 11912);
  EXPECT_EQ(known, 0);
  EXPECT_EQ(std::string(date), before) << "nothing is written for an unknown object";
  DSPopDB();
}

TEST_F(DatabaseObjectServices, APLSketchIsWrittenAsAMolfile) {
  ASSERT_EQ(Start(), 1);
  int32_t id = MoleculeId();
  ASSERT_GT(id, 0);
  std::string path = Doc("written.mol");
  uint8_t ok = 9;
  XILArgs write{{const_cast<char*>(path.c_str()), &id}, &ok};
  XILCallbackFunction(&write, 11913);
  EXPECT_EQ(ok, 1);
  std::string text = FileText(path);
  EXPECT_NE(text.find("V2000"), std::string::npos) << text;
  EXPECT_NE(text.find(" N   0"), std::string::npos) << text;
  // The sketch is still the program's, unchanged, and can be written again.
  XILCallbackFunction(&write, 11913);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(FileText(path), text);
  int32_t bad = 424242;
  std::string other = Doc("never.mol"), empty;
  XILArgs unknown{{const_cast<char*>(other.c_str()), &bad}, &ok};
  XILCallbackFunction(&unknown, 11913);
  EXPECT_EQ(ok, 0);
  XILArgs unnamed{{const_cast<char*>(empty.c_str()), &id}, &ok};
  XILCallbackFunction(&unnamed, 11913);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(FileText(other), "");
}

// A control hands over a metafile picture in the block "QELMeta": the
// structure packed in its comments becomes a sketch of the program, with an
// id a PL program can use.
TEST_F(DatabaseObjectServices, AMetafileInTheNamedBlockBecomesASketch) {
  ASSERT_EQ(Start(), 1);
  int32_t bits = 0, id = 0;
  HANDLE block = pl_host_test::PictureInNamedBlock(drawn::Build({{"C", 0, 0}, {"N", 240, 0}}, {{0, 1}}), &bits);
  ASSERT_NE(block, static_cast<HANDLE>(0));
  ASSERT_GT(bits, 0);
  XILArgs record{{&bits}, &id};
  XILCallbackFunction(&record, 11902);
  EXPECT_GT(id, 0);
  char formula[256] = "";
  XILArgs formulaOf{{&id}, formula};
  XILCallbackFunction(&formulaOf, 5223);  // GetMolFormula
  EXPECT_STREQ(formula, "CH5N");
  // A size beyond the block is refused.
  int32_t tooBig = bits + 16, none = -1;
  XILArgs beyond{{&tooBig}, &none};
  XILCallbackFunction(&beyond, 11902);
  EXPECT_EQ(none, 0);
  CloseHandle(block);
}

}  // namespace
