// Files of several molecules read by a format that takes one: the first
// is converted, and the log and the summary say how many more the file
// holds, unread; the run ends with status 1, as for a failed record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

namespace {
namespace fs = std::filesystem;

TEST(RecordsLeft, MoleculesAfterTheFirstAreCountedNotDroppedSilently) {
  struct Case {
    const char* fixture;
    const char* input;  // the /I: switch
    const char* note;   // the log's line for the file
    const char* summary;
  } cases[] = {
      // Ten SMILES, a tab and a name on each line.
      {"obabel-tab.smi", "/I:SMI",
       "9 more molecules in the file, not read: only the first was converted; /I:SMM reads every line.",
       "records: 1 read, 1 written, 0 failed; 9 more in the files not read"},
      {"two.mol2", "/I:SY2", "1 more molecule in the file, not read: only the first was converted.",
       "records: 1 read, 1 written, 0 failed; 1 more in the files not read"},
      // Extended tables are taken for a molfile, never an SD file.
      {"three-v3000.sdf", "/I:???", "2 more molecules in the file, not read: only the first was converted.",
       "records: 1 read, 1 written, 0 failed; 2 more in the files not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ProgramDir p;
    fs::copy_file(std::string(FYLGAR32_SCRIPT_DIR) + "/data/" + c.fixture, p.Data(c.fixture));
    EXPECT_EQ(p.Run({c.input, "/O:MOL", "/F:" + p.Data(c.fixture)}), 1);
    const std::string log = ProgramDir::Read(p.Prog("fy.log"));
    EXPECT_NE(log.find(std::string("        ") + c.note), std::string::npos) << log;
    EXPECT_NE(log.find(c.summary), std::string::npos) << log;
    // The first molecule is there all the same.
    const std::string stem = fs::path(c.fixture).stem().string();
    EXPECT_TRUE(fs::exists(p.Data(stem + ".MOL"))) << log;
  }
}

TEST(RecordsLeft, AFileOfOneMoleculeLeavesNothing) {
  ProgramDir p;
  p.Write(p.Data("one.smi"), "CCO ethanol\n\n");
  EXPECT_EQ(p.Run({"/I:SMI", "/O:MOL", "/F:" + p.Data("one.smi")}), 0);
  const std::string log = ProgramDir::Read(p.Prog("fy.log"));
  EXPECT_NE(log.find("records: 1 read, 1 written, 0 failed.\r\n"), std::string::npos) << log;
}

}  // namespace
