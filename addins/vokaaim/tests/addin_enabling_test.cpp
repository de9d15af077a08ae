// Enabling and disabling add-ins through their programs' routines: the
// answers the manager understands, the marks and counter it leaves, locks,
// the unload loop and where an add-in's program is looked for.
#include "addins/vokaaim/addin_enabling.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/tests/scratch_home.h"

namespace vokaaim {
namespace {

// A host with one PL program: its routines answer from a table, it holds a
// number of uses, and every call is logged.
struct FakeHost {
  std::map<std::string, std::string> answers;  // routine -> answer text
  std::vector<std::string> log;
  // Uses still held: terminate takes one off per call and unloads the program when none is left.
  int uses = 0;
  bool loaded = false;
  long runResult = 1;
  std::vector<std::string> warnings;
};

// Runs AddInProgramControl on lists kept in a scratch home, with FakeHost in place of the host.
// Tests script the answers first, then check the result, the marks in programs_ and the calls in
// the log.
class AddInEnablingTest : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    // The trailing slash matters: file names are appended directly, and GetAddInProgramPath is
    // compared with this text.
    startup_ = Scratch("startup") + "/";
    extra_ = Scratch("extra") + "/";
    mkdir(startup_.c_str(), 0755);
    mkdir(extra_.c_str(), 0755);
    // Registration is refused until the manager is initialised, so this comes before any test
    // body.
    ASSERT_EQ(programs_.InitAddInManager(0), 0);
  }
  // The services capture the fixture, not copies of its state, so answers changed between two
  // calls take effect even on a control made earlier.
  AddInProgramControl Control() {
    AddInHostServices s;
    // The text goes both ways: it brings the routine's argument, logged before the answer replaces
    // it. A routine missing from the table returns false and leaves the text alone.
    s.callRoutine = [this](const std::string& program, const std::string& routine, std::string* text) {
      host_.log.push_back("call " + program + " " + routine + "(" + *text + ")");
      auto it = host_.answers.find(routine);
      if (it == host_.answers.end()) return false;
      *text = it->second;
      return true;
    };
    s.isLoaded = [this](const std::string&) { return host_.loaded; };
    // Answers -1 when nothing is loaded, 0 while uses remain and 1 once unloaded. Three uses
    // therefore give 0, 0, 1.
    s.terminate = [this](const std::string& program) -> long {
      host_.log.push_back("terminate " + program);
      if (!host_.loaded) return -1;
      if (--host_.uses > 0) return 0;
      host_.loaded = false;
      return 1;
    };
    s.run = [this](const std::string& path) {
      host_.log.push_back("run " + path);
      return host_.runResult;
    };
    s.startupDirectory = [this] { return startup_; };
    s.addInDirectories = [this] { return std::vector<std::string>{extra_}; };
    s.warn = [this](const std::string& text) { host_.warnings.push_back(text); };
    return AddInProgramControl(&programs_, s);
  }
  static void Touch(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
  }
  // A failed assertion here leaves only this helper, not the calling test. The shared title "Demo"
  // puts add-ins registered this way into one set.
  void RegisterRunning(const char* id) {
    ASSERT_TRUE(programs_.RegisterAddInProgram(id, std::string("Name ") + id, "demoprog", true, true, true, 202,
                                               "Demo"));
    ASSERT_EQ(programs_.SetAddInRunning(id), 0);
  }

  // Declared before programs_, which holds its address: members are destroyed in reverse order, so
  // the buffer outlives the lists.
  EnumerationBuffer enumeration_;
  AddInPrograms programs_{"VOKAAIM.INI", &enumeration_};
  FakeHost host_;
  std::string startup_, extra_;
};

TEST_F(AddInEnablingTest, DisableAnswersMapToResultsAndMarks) {
  // The number at the start of the answer decides, so "-13 kept" counts as -13. Both "0" and a
  // missing routine give -7, and only the mark tells them apart: an answer of "0" still moves the
  // add-in to disabled, while a failed call leaves it running.
  struct Case {
    const char* answer;  // nullptr: the routine cannot be called
    long result;
    bool disabled;       // moved from running to disabled
    bool unloaded;
  } cases[] = {
      {"-11", 0, true, true}, {"-12", -12, false, false}, {"-13 kept", -13, true, false},
      {"0", -7, true, false}, {nullptr, -7, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer != nullptr ? c.answer : "(no routine)");
    programs_.InitAddInManager(0);
    RegisterRunning("DEMO");
    // Drops the previous case's answers and log, so that log[0] below is this case's first call.
    host_ = FakeHost();
    host_.loaded = true;
    // With three uses, "-11" unloads the program only if terminate is repeated until it answers 1.
    host_.uses = 3;
    if (c.answer != nullptr) host_.answers["DEMODisable"] = c.answer;
    EXPECT_EQ(Control().DisableAddIn("DEMO", false, ""), c.result);
    EXPECT_EQ(programs_.IsAddInRunning("DEMO"), !c.disabled);
    EXPECT_EQ(programs_.GetRunningAddInCount(), c.disabled ? 0 : 1);
    // Setting the mark doubles as a probe: a disabled add-in is answered with kAddInDisabled, and
    // one still running is not counted twice.
    EXPECT_EQ(programs_.SetAddInRunning("DEMO") == kAddInDisabled, c.disabled);
    EXPECT_EQ(!host_.loaded, c.unloaded);
    ASSERT_FALSE(host_.log.empty());
    EXPECT_EQ(host_.log[0], "call DEMOPROG DEMODisable(FALSE)");
    // Removes the mark before the next case, where RegisterRunning needs SetAddInRunning to answer
    // 0.
    programs_.ClearDisabled("DEMO");
  }
}

// The add-in is registered but never marked running, so a successful disable must not take the
// counter below zero. DisableAddInEx passes TRUE to the routine where DisableAddIn passes FALSE.
TEST_F(AddInEnablingTest, DisablingAStoppedAddInLeavesTheCounterAtZero) {
  ASSERT_TRUE(programs_.RegisterAddInProgram("DEMO", "Demo", "demoprog", true, true, true, 202, ""));
  host_.answers["DEMODisable"] = "-13";
  EXPECT_EQ(Control().DisableAddInEx("DEMO"), -13);
  EXPECT_EQ(host_.log[0], "call DEMOPROG DEMODisable(TRUE)");
  EXPECT_EQ(programs_.GetRunningAddInCount(), 0);
}

TEST_F(AddInEnablingTest, AProgramThatKeepsAUseGives8) {
  RegisterRunning("DEMO");
  // The host cannot unload the running program: -2 after the first release.
  int calls = 0;
  AddInHostServices held;
  held.callRoutine = [](const std::string&, const std::string&, std::string* text) {
    *text = "-11";
    return true;
  };
  // The first release answers 0, so the loop goes on; the second answers -2, which must end it
  // with -8 instead of looping forever.
  held.terminate = [&calls](const std::string&) -> long { return ++calls < 2 ? 0 : -2; };
  EXPECT_EQ(AddInProgramControl(&programs_, held).DisableAddIn("DEMO", false, ""), -8);
  EXPECT_EQ(calls, 2);
}

TEST_F(AddInEnablingTest, ALockIsWrittenOnSuccessAndStopsEnablingUntilUnlocked) {
  RegisterRunning("DEMO");
  host_.answers["DEMODisable"] = "-13";
  // An answer of -13 counts as success, so the lock text is stored with the disabled mark.
  EXPECT_EQ(Control().DisableAddIn("DEMO", true, "Licence expired"), -13);
  EXPECT_EQ(programs_.LockText("DEMO"), "Licence expired");
  // The page enables without unlocking: the text is shown, nothing starts.
  EXPECT_EQ(Control().EnableAddIn("DEMO", false), kAddInLocked);
  ASSERT_EQ(host_.warnings.size(), 1u);
  EXPECT_EQ(host_.warnings[0], "Licence expired");
  // 12020 unlocks; the program is found in the add-in directory and run.
  Touch(extra_ + "DEMOPROG.EPL");
  host_.log.clear();
  // Passing true removes the lock first. The program is not loaded, so no routine is asked and its
  // file is run instead.
  EXPECT_EQ(Control().EnableAddIn("DEMO", true), 0);
  EXPECT_EQ(programs_.LockText("DEMO"), "");
  EXPECT_EQ(host_.log.back(), "run " + extra_ + "DEMOPROG.EPL");
}

// With the program loaded, its "<id>Enable" routine decides: -9 becomes success, 0 becomes
// kAddInNotStarted and a routine that cannot be called gives kAddInNoProgram.
TEST_F(AddInEnablingTest, EnableAsksALoadedSetProgramFirst) {
  ASSERT_TRUE(programs_.RegisterAddInProgram("ONE", "One", "demoprog", true, true, true, 202, "Demo"));
  ASSERT_TRUE(programs_.RegisterAddInProgram("TWO", "Two", "demoprog", true, true, true, 202, "Demo"));
  host_.loaded = true;
  host_.answers["TWOEnable"] = "-9";
  EXPECT_EQ(Control().EnableAddIn("TWO", true), 0);
  host_.answers["TWOEnable"] = "0";
  EXPECT_EQ(Control().EnableAddIn("TWO", true), kAddInNotStarted);
  host_.answers.clear();
  EXPECT_EQ(Control().EnableAddIn("TWO", true), kAddInNoProgram);
  // None of the three outcomes may start a second copy of the loaded program.
  for (const std::string& line : host_.log) EXPECT_EQ(line.find("run "), std::string::npos) << line;
}

TEST_F(AddInEnablingTest, ProgramPathPrefersTheStartupDirectory) {
  ASSERT_TRUE(programs_.RegisterAddInProgram("DEMO", "Demo", "demoprog", true, true, true, 202, ""));
  EXPECT_EQ(Control().GetAddInProgramPath("DEMO"), "");
  EXPECT_EQ(Control().EnableAddIn("DEMO", true), kAddInNotStarted);
  Touch(extra_ + "DEMOPROG.EPL");
  EXPECT_EQ(Control().GetAddInProgramPath("DEMO"), extra_);
  // Both directories now hold the file, so the answer shows the order of search and not merely
  // which file exists.
  Touch(startup_ + "DEMOPROG.EPL");
  EXPECT_EQ(Control().GetAddInProgramPath("DEMO"), startup_);
  EXPECT_EQ(Control().GetAddInProgramPath("NOSUCH"), "");
  // Finding the file is not enough: a run result of 0 is a failed start.
  host_.runResult = 0;
  EXPECT_EQ(Control().EnableAddIn("DEMO", true), kAddInNotStarted);
}

TEST_F(AddInEnablingTest, DeinstallAsksTheProgramThenUnloadsAndClearsTheSet) {
  RegisterRunning("ONE");
  ASSERT_TRUE(programs_.RegisterAddInProgram("TWO", "Two", "demoprog", true, true, true, 202, "Demo"));
  ASSERT_EQ(programs_.SetAddInRunning("TWO"), 0);
  // A refusal must leave the marks untouched, so ONE is still running afterwards.
  host_.answers["DeinstallAddInProgram"] = "-12";
  EXPECT_EQ(Control().DeinstallAddIn("ONE"), -12);
  EXPECT_TRUE(programs_.IsAddInRunning("ONE"));
  host_.answers["DeinstallAddInProgram"] = "0";
  host_.loaded = true;
  // Two uses need two releases, 0 then 1, before the program is gone.
  host_.uses = 2;
  EXPECT_EQ(Control().DeinstallAddIn("ONE"), 0);
  EXPECT_FALSE(host_.loaded);
  EXPECT_FALSE(programs_.IsAddInRunning("ONE"));
  // Only ONE was named, but TWO shares its program and loses its mark as well.
  EXPECT_FALSE(programs_.IsAddInRunning("TWO"));
  EXPECT_EQ(programs_.GetRunningAddInCount(), 0);
}

TEST_F(AddInEnablingTest, DisableAllReportsARefusal) {
  RegisterRunning("DEMO");
  // The refusal -12 makes the whole walk report false, while -13 on the second walk counts as
  // disabled.
  host_.answers["DEMODisable"] = "-12";
  EXPECT_FALSE(Control().DisableAllAddIns());
  host_.answers["DEMODisable"] = "-13";
  EXPECT_TRUE(Control().DisableAllAddIns());
  EXPECT_FALSE(programs_.IsAddInRunning("DEMO"));
}

// An id of 24 characters, the longest that registers, is reached whole by
// the walks over all add-ins and over a set's members.
TEST_F(AddInEnablingTest, TheLongestIdIsDisabledEnabledAndClearedByTheWalks) {
  const std::string id(24, 'L');
  RegisterRunning(id.c_str());
  host_.answers[id + "Disable"] = "-13";
  EXPECT_TRUE(Control().DisableAllAddIns());
  EXPECT_FALSE(programs_.IsAddInRunning(id));
  // Enabling needs a program file to run, since nothing is loaded at this point.
  Touch(startup_ + "DEMOPROG.EPL");
  EXPECT_TRUE(Control().EnableAllAddIns());
  // The fake run marks nothing, so the test sets the mark itself. A result of 0 also shows that
  // enabling took off the disabled mark.
  ASSERT_EQ(programs_.SetAddInRunning(id), 0);
  host_.answers["DeinstallAddInProgram"] = "0";
  host_.loaded = true;
  host_.uses = 1;
  EXPECT_EQ(Control().DeinstallAddIn(id), 0);
  EXPECT_FALSE(programs_.IsAddInRunning(id));
  EXPECT_EQ(programs_.GetRunningAddInCount(), 0);
}

}  // namespace
}  // namespace vokaaim
