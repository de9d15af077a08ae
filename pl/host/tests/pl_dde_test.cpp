// PL in DDE: the execute commands PL serves, pokes and requests answered by
// the server trigger, INI files, starting programs, and a second process
// whose PL runs the programs a partner names.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/files/tests/temp_home.h"
#include "core/framework/startup.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_dde.h"
#include "pl/host/pl_dde_commands.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "platform/platform.h"
#include "platform/profile.h"

#include "../../../platform/tests/process_test_support.h"

#include <sys/stat.h>

#include <cstring>

namespace pl {
namespace {

// t.epl: its main body marks its run in the INI file pldde.ini.
const char* const kMarkingProgram = R"(
stack 512
proc MAIN 0 0
  reserve 12
  xres WriteINIString
  pushs "pldde.ini"
  pushs "t"
  pushs "ran"
  pushs "yes"
  xcall WriteINIString
  storeb 0 1
  ret 0
)";

std::string Marked() {
  char value[16] = {0};
  GetPrivateProfileString("t", "ran", "", value, sizeof value, "pldde.ini");
  return value;
}

void Unmark() { WritePrivateProfileString("t", "ran", nullptr, "pldde.ini"); }

// A program whose DDEServerTrigger answers value.
std::string ServerAnswering(int value) {
  return "stack 256\nproc MAIN 0 0\n  ret 0\nproc DDEServerTrigger 1 1 result int 4\n  pushi " +
         std::to_string(value) + "\n  storei 0 -19\n  ret 0\n";
}

TEST(PLDDECommands, CommandsAreReadWordByWord) {
  struct Case {
    const char* text;
    PLDDECommandKind kind;
    const char* routineOrProgram;
    const char* argument;
  } cases[] = {
      {"CallPLRoutine Tally 5 and more", PLDDECommandKind::kCallRoutine, "Tally", "5 and more"},
      {"callplroutine\tTally", PLDDECommandKind::kCallRoutine, "Tally", ""},
      {"CallPLRoutine", PLDDECommandKind::kOther, "", ""},
      {"CallPLRoutineX a", PLDDECommandKind::kOther, "", ""},
      {"ExecutePLProgram t.epl", PLDDECommandKind::kExecute, "t.epl", ""},
      {"EXECUTEPLPROGRAM  t.epl  ", PLDDECommandKind::kExecute, "t.epl", ""},
      {"ExecuteAndUnloadPLProgram t", PLDDECommandKind::kExecuteAndUnload, "t", ""},
      {"ExecutePLProgramt.epl", PLDDECommandKind::kOther, "", ""},
      {"Zoom 2", PLDDECommandKind::kOther, "", ""},
      {"", PLDDECommandKind::kOther, "", ""},
  };
  for (const Case& c : cases) {
    PLDDECommand p = ParsePLDDECommand(c.text);
    EXPECT_EQ(p.kind, c.kind) << c.text;
    if (c.kind == PLDDECommandKind::kCallRoutine) {
      EXPECT_EQ(p.routine, c.routineOrProgram) << c.text;
      EXPECT_EQ(p.argument, c.argument) << c.text;
    } else if (c.kind != PLDDECommandKind::kOther) {
      EXPECT_EQ(p.program, c.routineOrProgram) << c.text;
    }
  }
  // Only the first 256 characters of a command are read.
  std::string longName = "ExecutePLProgram " + std::string(300, 'a');
  EXPECT_EQ(ParsePLDDECommand(longName.c_str()).program.size(), 256u - 17u);
}

TEST(PLDDECommands, OnlyBareProgramNamesAreTaken) {
  for (const char* bad : {"/tmp/t.epl", "..\\t.epl", "c:t.epl", "a b", "", "..", "dir/t"})
    EXPECT_FALSE(IsBarePLProgramName(bad)) << bad;
  EXPECT_FALSE(IsBarePLProgramName(std::string(65, 'x')));
  EXPECT_TRUE(IsBarePLProgramName("t.epl"));
}

class PLDDETest : public HostIntrinsicTest {
 protected:
  void SetUp() override {
    HostIntrinsicTest::SetUp();
    Unmark();
  }
  void TearDown() override {
    Unmark();
    HostIntrinsicTest::TearDown();
  }
  TempHome home_;
};

TEST_F(PLDDETest, ExecutePLProgramRunsABareNamedProgramOnce) {
  WriteProgram("t.epl", kMarkingProgram);
  EXPECT_EQ(HandlePLDDEExecute("System", "ExecutePLProgram t.epl"), 1);
  EXPECT_EQ(Marked(), "yes");
  EXPECT_GE(FindPLProgram("t.epl"), 0);
  Unmark();
  EXPECT_EQ(HandlePLDDEExecute("System", "ExecutePLProgram t.epl"), 1);
  EXPECT_EQ(Marked(), "");
  // A name with a directory part is not taken, whatever it names.
  std::string path = "ExecutePLProgram " + dir_ + "t.epl";
  EXPECT_EQ(HandlePLDDEExecute("System", path.c_str()), 0);
}

TEST_F(PLDDETest, ExecuteAndUnloadFreesTheSlotAfterTheRun) {
  WriteProgram("t.epl", kMarkingProgram);
  EXPECT_EQ(HandlePLDDEExecute("System", "ExecuteAndUnloadPLProgram t.epl"), 1);
  EXPECT_EQ(Marked(), "yes");
  EXPECT_LT(FindPLProgram("t.epl"), 0);
}

TEST_F(PLDDETest, OtherCommandsGoToTheExecuteTrigger) {
  EXPECT_EQ(HandlePLDDEExecute("Form1", "Anything"), 0);
  ASSERT_EQ(Load("x.epl", "stack 256\nproc MAIN 0 0\n  ret 0\nproc DDEExecuteTrigger 1 1 result "
                          "int 4\n  pushi 1\n  storei 0 -19\n  ret 0\n"),
            1);
  EXPECT_EQ(HandlePLDDEExecute("Form1", "Anything"), 1);
  // The trigger's values are gone after it ran.
  int32_t capacity = 64;
  char topic[64] = "junk";
  char command[64] = "junk";
  Call(6009, {&capacity, topic, &capacity, command});
  EXPECT_STREQ(topic, "");
  EXPECT_STREQ(command, "");
}

TEST_F(PLDDETest, PokeIsAcceptedOnlyWhenTheTriggerAnswersOne) {
  struct Case {
    int answer;
    bool accepted;
  } cases[] = {{1, true}, {2, false}, {0, false}};
  for (const Case& c : cases) {
    ResetPLInterpreterForTest();
    ASSERT_TRUE(InitPLInterpreter());
    ASSERT_EQ(Load("s.epl", ServerAnswering(c.answer)), 1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(GlobalLock(block), "abc", 4);
    GlobalUnlock(block);
    int32_t size = 4;
    HGLOBAL answer = PLDDEItemCallback(kQELDDETakePoke, block, 4, 7, 8, &size);
    EXPECT_EQ(answer != 0, c.accepted) << c.answer;
  }
}

TEST_F(PLDDETest, RequestWithoutAReplyGivesNoData) {
  ASSERT_EQ(Load("s.epl", ServerAnswering(1)), 1);
  int32_t size = -1;
  EXPECT_EQ(PLDDEItemCallback(kQELDDEGiveData, 0, 4, 7, 8, &size), static_cast<HGLOBAL>(0));
  EXPECT_EQ(size, 0);
}

TEST_F(PLDDETest, ReplyDataOutsideARequestNeedNoHeldData) {
  int32_t bad = 99999;
  int32_t zero = 0;
  EXPECT_EQ(Call(6013, {&bad, &zero}), kArgErrBufferId);
}

TEST_F(PLDDETest, WinIniInAnyCaseIsTheWindowsProfile) {
  WriteProfileString("PLTest", "Key", "from profile");
  char file[] = "win.ini";
  char section[] = "PLTest";
  char key[] = "Key";
  char fallback[] = "none";
  char value[4096] = {0};
  Call(6014, {file, section, key, fallback}, value);
  EXPECT_STREQ(value, "from profile");
  char other[] = "other.ini";
  Call(6014, {other, section, key, fallback}, value);
  EXPECT_STREQ(value, "none");
  char written[] = "kept";
  uint8_t ok = 0;
  Call(6015, {other, section, key, written}, &ok);
  EXPECT_EQ(ok, 1);
  Call(6014, {other, section, key, fallback}, value);
  EXPECT_STREQ(value, "kept");
}

TEST_F(PLDDETest, ProgramLineWithASemicolonRunsNoShell) {
  std::string marker = dir_ + "made";
  std::string line = "true;touch " + marker;
  int32_t show = SW_SHOWNORMAL;
  int32_t result = CallInt(6000, {line.data(), &show});
  EXPECT_LE(result, 31);
  struct stat st;
  EXPECT_NE(stat(marker.c_str(), &st), 0);
}

// ------------------------------------------------------------ second process

// The peer: the drawing program's engine with PL, running the programs a
// partner names until told "Quit".
int DeclineAll(const char*, const char* command) {
  if (std::strcmp(command, "Quit") == 0) PostQuitMessage(0);
  return std::strcmp(command, "Quit") == 0;
}

TEST(PLDDEHelper, DrawingProgramWithPL) {
  if (proctest::Role() != "pl-dde-draw") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);
  std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Draw");
  QELInitDataFormats();
  ResetPLInterpreterForTest();
  std::string dir = std::string(getenv("VOKA_HOME")) + "/pl/";
  for (int code : {90, 91, 94}) PLSetDirStr(code, dir);
  PLInstallHostIntrinsicGroups();
  ASSERT_TRUE(InitPLInterpreter());
  ASSERT_EQ(QELDDEInitialize(), 1);
  QELDDERegisterExecuteCallback(DeclineAll);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  QELDDETerminate();
  ResetPLInterpreterForTest();
  std::exit(static_cast<int>(m.wParam));
}

TEST(PLDDEProcesses, APartnerRunsAProgramOnceAndCannotNameAPath) {
  TempHome home;
  VokaSetIdleWait(10000);
  VokaClockUseReal();
  std::string dir = home.path() + "/pl/";
  mkdir(dir.c_str(), 0700);
  std::string error;
  ASSERT_TRUE(plasm::AssembleToFile(kMarkingProgram, dir + "t.epl", &error)) << error;
  char saved[20];
  std::memcpy(saved, qelStartup().app_name, sizeof saved);
  std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Base");
  QELInitDataFormats();
  ResetPLInterpreterForTest();
  PLInstallHostIntrinsicGroups();
  ASSERT_TRUE(InitPLInterpreter());
  ASSERT_EQ(QELDDEInitialize(), 1);
  QELClientSetTimeout(5000);

  pid_t pid = proctest::Spawn("PLDDEHelper.DrawingProgramWithPL", "pl-dde-draw", home.path());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(proctest::WaitFor([] { return QELDDEClientConnect("VOKADraw", "System") != 0; }));
  // A conversation that other code of this side opened is not PL's to use.
  EXPECT_FALSE(QELDDEClientCanUse("VOKADraw", "System", PLDDEClientCallback));
  QELDDEClientDisconnect("VOKADraw", "System");
  // Through the PL client intrinsic, as a PL program of this side would.
  auto execute = [](const char* command) {
    char service[] = "VOKADraw";
    char topic[] = "System";
    std::string text = command;
    XILArgs r{};
    r.args[0] = service;
    r.args[1] = topic;
    r.args[2] = text.data();
    uint8_t ok = 0;
    r.result = &ok;
    XILCallbackFunction(&r, 6005);
    return ok != 0;
  };
  EXPECT_TRUE(execute("ExecutePLProgram t.epl"));
  EXPECT_EQ(Marked(), "yes");
  Unmark();
  EXPECT_TRUE(execute("ExecutePLProgram t.epl"));
  EXPECT_EQ(Marked(), "");
  std::string path = "ExecutePLProgram " + dir + "t.epl";
  EXPECT_FALSE(execute(path.c_str()));
  EXPECT_EQ(Marked(), "");
  EXPECT_TRUE(QELDDEIsPartnerConnected("VOKA/Draw"));
  // "*" drops every conversation with the service and topic.
  char service[] = "VOKADraw";
  char topic[] = "System";
  char all[] = "*";
  int32_t format = -1;
  XILArgs r{};
  r.args[0] = service;
  r.args[1] = topic;
  r.args[2] = all;
  r.args[3] = &format;
  XILCallbackFunction(&r, 6006);
  EXPECT_FALSE(QELDDEIsPartnerConnected("VOKA/Draw"));
  QELDDEClientExecute("VOKADraw", "System", "Quit", PLDDEClientCallback);
  EXPECT_EQ(proctest::Reap(pid), 0);
  QELDDETerminate();
  ResetPLInterpreterForTest();
  std::memcpy(qelStartup().app_name, saved, sizeof saved);
}

}  // namespace
}  // namespace pl
