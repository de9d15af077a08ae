// The add-in lists of VOKAAIM.INI: registration as the file holds it,
// running marks and their counter, sets and the readers of the record.
#include "addins/vokaaim/addin_programs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/tests/scratch_home.h"

namespace vokaaim {
namespace {

class AddInProgramsTest : public ScratchHome {
 protected:
  std::string FileText() {
    char dir[512] = {};
    GetWindowsDirectory(dir, sizeof dir);
    std::string path = VokaHostPath((std::string(dir) + "/VOKAAIM.INI").c_str());
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
    }
    return text;
  }
  EnumerationBuffer enumeration_;
};

TEST_F(AddInProgramsTest, RegistrationWritesTheListsAndCounters) {
  AddInPrograms m("VOKAAIM.INI", &enumeration_);
  EXPECT_FALSE(m.RegisterAddInProgram("DEMO", "Demo", "demoprog", true, false, true, 202, ""));  // not initialised
  ASSERT_EQ(m.InitAddInManager(0), 0);
  EXPECT_EQ(m.InitAddInManager(2), -1);
  ASSERT_TRUE(m.RegisterAddInProgram("DEMO", "Demo", "demoprog", true, false, true, 202, ""));
  std::string file = FileText();
  for (const char* line : {"DEMO=Demo", "DEMO=\"\"DEMOPROG\",202,1,0,1,\"Demo\"", "DEMOPROG=DEMO", "Demo=DEMOPROG",
                           "Installed Add-ins=1", "Executing Add-ins=0", "Add-in sets=1"})
    EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;

  AddInRecord r;
  ASSERT_TRUE(m.ReadRecord("demo", &r));
  EXPECT_EQ(r.program, "DEMOPROG");
  EXPECT_EQ(r.number, 202);
  EXPECT_TRUE(r.flag1);
  EXPECT_FALSE(r.flag2);
  EXPECT_TRUE(r.flag3);
  EXPECT_EQ(r.title, "Demo");

  EXPECT_FALSE(m.RegisterAddInProgram(std::string(25, 'X'), "N", "p", false, false, false, 1, ""));
  EXPECT_TRUE(m.RegisterAddInProgram(std::string(24, 'X'), "N", "p", false, false, false, 1, ""));
  // A second add-in of the same program and title joins the set.
  ASSERT_TRUE(m.RegisterAddInProgram("DEMO2", "Demo two", "DemoProg", false, false, false, 1, "Demo"));
  EXPECT_EQ(m.GetAddInSetMembers("demoprog"), "DEMO,DEMO2");
  EXPECT_EQ(m.GetAddInSetMemberCount("Demo"), 2);
  EXPECT_EQ(m.GetAddInSetMember("Demo", 2), "DEMO2");
  EXPECT_EQ(m.GetAddInSetMember("Demo", 3), "");
  EXPECT_TRUE(m.IsAddInInSet("DEMO"));
  EXPECT_EQ(m.GetInstalledAddInCount(), 3);
  // A title already mapped to another program is refused.
  EXPECT_FALSE(m.RegisterAddInProgram("OTHER", "Other", "otherprog", false, false, false, 1, "Demo"));
  // Names the profile could not give back are refused.
  EXPECT_FALSE(m.RegisterAddInProgram("A=B", "x", "p", false, false, false, 1, ""));
  EXPECT_FALSE(m.RegisterAddInProgram("[X", "x", "p", false, false, false, 1, ""));
  EXPECT_EQ(m.FindAddInByName("DEMO TWO"), "DEMO2");

  EXPECT_EQ(m.GetFirstAddInSet(), "Demo");
  EXPECT_EQ(m.GetNextAddIn(), "N");  // another list's enumeration is read on

  // A name or a title of 64 characters is refused, 63 taken.
  EXPECT_FALSE(m.RegisterAddInProgram("LONGNAME", std::string(64, 'n'), "q", false, false, false, 1, ""));
  EXPECT_FALSE(m.RegisterAddInProgram("LONGTITLE", "N2", "q", false, false, false, 1, std::string(64, 't')));
  EXPECT_FALSE(m.IsAddInInstalled("LONGNAME"));
  EXPECT_TRUE(m.RegisterAddInProgram("LONGNAME", std::string(63, 'n'), "q", false, false, false, 1, std::string(63, 't')));
}

// The lists are read through one buffer of 2048 bytes: the add-ins whose
// ids fit are listed whole, and the id the buffer cut short is not listed
// as an add-in nobody installed.
TEST_F(AddInProgramsTest, TheListsShowOnlyTheIdsThatFitTheEnumerationBuffer) {
  AddInPrograms m("VOKAAIM.INI", &enumeration_);
  ASSERT_EQ(m.InitAddInManager(0), 0);
  std::vector<std::string> ids;
  for (int i = 0; i < 90; ++i) {
    char id[32];
    snprintf(id, sizeof id, "ADDIN-NUMBER-%03d-PADDING", i);
    ASSERT_EQ(strlen(id), 24u);
    ids.push_back(id);
    ASSERT_TRUE(m.RegisterAddInProgram(id, std::string("Title ") + id, "prog", false, false, false, 1, ""));
  }
  const size_t fitting = (kEnumerationBufferSize - 1) / (ids[0].size() + 1);
  ASSERT_LT(fitting, ids.size());
  std::vector<std::string> listed;
  for (std::string id = m.GetFirstAddIn(); !id.empty(); id = m.GetNextAddIn()) listed.push_back(id);
  ASSERT_EQ(listed.size(), fitting);
  for (size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i], ids[i]);
  // A name is found only among the ids that fit.
  EXPECT_EQ(m.FindAddInByName("Title " + ids[fitting - 1]), ids[fitting - 1]);
  EXPECT_EQ(m.FindAddInByName("Title " + ids[fitting]), "");
}

TEST_F(AddInProgramsTest, RunningMarksKeepTheCounterInStep) {
  AddInPrograms m("VOKAAIM.INI", &enumeration_);
  ASSERT_EQ(m.InitAddInManager(1), 0);
  ASSERT_TRUE(m.RegisterAddInProgram("DEMO", "Demo", "demoprog", false, false, false, 202, ""));
  EXPECT_FALSE(m.IsAddInRunning("DEMO"));
  EXPECT_EQ(m.ClearAddInRunning("DEMO"), kAddInNotRunning);
  EXPECT_EQ(m.SetAddInRunning("NOPE"), kAddInNotRegistered);
  ASSERT_EQ(m.SetAddInRunning("DEMO"), kAddInOk);
  EXPECT_TRUE(m.IsAddInRunning("DEMO"));
  EXPECT_EQ(m.SetAddInRunning("DEMO"), kAddInAlreadyRunning);
  EXPECT_EQ(m.GetRunningAddInCount(), 1);
  // Dropping the mark of an add-in that does not run changes nothing.
  EXPECT_TRUE(m.DropRunningMark("NOPE"));
  EXPECT_EQ(m.GetRunningAddInCount(), 1);
  EXPECT_EQ(m.ClearAddInRunning("DEMO"), kAddInOk);
  EXPECT_EQ(m.GetRunningAddInCount(), 0);
  EXPECT_TRUE(m.DropRunningMark("DEMO"));
  EXPECT_EQ(m.GetRunningAddInCount(), 0);

  // The other host kind keeps its own lists.
  m.SetHost(false);
  EXPECT_FALSE(m.IsAddInInstalled("DEMO"));
  EXPECT_EQ(m.GetInstalledAddInCount(), -1);
}

TEST_F(AddInProgramsTest, RemovingASetDisablesRunningMembersAndDeletesTheirKeys) {
  AddInPrograms m("VOKAAIM.INI", &enumeration_);
  ASSERT_EQ(m.InitAddInManager(0), 0);
  ASSERT_TRUE(m.RegisterAddInProgram("A", "A", "prog", false, false, false, 1, "Set"));
  ASSERT_TRUE(m.RegisterAddInProgram("B", "B", "prog", false, false, false, 1, "Set"));
  ASSERT_EQ(m.SetAddInRunning("B"), kAddInOk);
  std::string disabled;
  EXPECT_EQ(m.RemoveAddInSet("A", [&](const std::string& id) {
    disabled += id;
    return -12L;
  }), kAddInSetMemberFailed);
  EXPECT_EQ(disabled, "B");
  EXPECT_FALSE(m.IsAddInInstalled("A"));
  EXPECT_FALSE(m.IsAddInInstalled("B"));
  EXPECT_EQ(m.GetInstalledAddInCount(), 0);
  EXPECT_EQ(m.GetRunningAddInCount(), 0);
  EXPECT_EQ(m.GetAddInSetMemberCount("Set"), 0);
  EXPECT_EQ(m.RemoveAddInSet("A"), kAddInNotRegistered);
  // Registering again replaces the set.
  ASSERT_TRUE(m.RegisterAddInProgram("A", "A", "prog", false, false, false, 1, "Set"));
  ASSERT_TRUE(m.RegisterAddInProgram("A", "A", "prog", false, false, false, 2, "Set"));
  EXPECT_EQ(m.GetAddInSetMembers("PROG"), "A");
  EXPECT_EQ(m.GetInstalledAddInCount(), 1);
}

}  // namespace
}  // namespace vokaaim
