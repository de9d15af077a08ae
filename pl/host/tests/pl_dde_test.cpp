// PL in DDE: the execute commands PL serves, pokes and requests answered by
// the server trigger, INI files, starting programs, and a second process
// whose PL runs the programs a partner names.
#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/files/tests/temp_home.h"
#include "core/framework/startup.h"
#include "pl/core/pl_buffers.h"
#include "pl/core/program_table.h"
#include "pl/core/vm_values.h"
#include "pl/host/pl_dde.h"
#include "pl/host/pl_dde_commands.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "platform/platform.h"
#include "platform/profile.h"

#include "../../../platform/tests/process_test_support.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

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

// srv.epl, a PL server: Serve creates topic "Data" (value 70) with item
// "Count" (value 71); a request is answered with one digit, the counter at
// 1 that Bump raises before it tells the clients. The trigger keeps what
// GetDDEServerTriggerInfo gave it at 5, 9, 13 and 17.
const char* const kServerProgram = R"(
stack 2048
proc MAIN 0 0
  reserve 20
  pushi 1
  storei 0 1
  ret 0
proc Serve 1 1 result int 4
  pushs "Data"
  pushi 70
  xcall DDECreateTopic
  pushs "Data"
  pushs "Count"
  pushi 71
  xcall DDEAddTopicItem
  pushi 1
  storei 0 -19
  ret 0
proc DDEServerTrigger 2 1 result int 4
  reserve 4
  lea 1 5
  lea 1 9
  lea 1 13
  lea 1 17
  xcall GetDDEServerTriggerInfo
  xres CreateBuffer
  pushi 4
  xcall CreateBuffer
  storei 0 1
  loadi 0 1
  pushi 1
  loadi 1 1
  pushi 48
  addi
  xcall SetByteInBuffer
  loadi 0 1
  pushi 1
  xcall SetDDERequestedData
  pushi 1
  storei 0 -19
  ret 0
proc Bump 3 1 result int 4
  incv 1 1
  pushs "Data"
  pushs "Count"
  xcall DDEItemChanged
  pushi 1
  storei 0 -19
  ret 0
)";

// cli.epl, a PL client: DDEClientTrigger counts its calls at 1 and keeps
// the event (5), value (9), data buffer (13) and length (17), and the
// service, topic and item names (21, 85, 149).
const char* const kClientProgram = R"(
stack 2048
proc MAIN 0 0
  reserve 220
  ret 0
proc DDEClientTrigger 1 1 result int 4
  incv 1 1
  lea 1 5
  lea 1 9
  pushi 64
  lea 1 21
  pushi 64
  lea 1 85
  pushi 64
  lea 1 149
  xcall GetDDEClientTriggerInfo
  xres GetDDETriggerData
  lea 1 17
  xcall GetDDETriggerData
  storei 1 13
  pushi 0
  storei 0 -19
  ret 0
)";

// The bytes of a PL buffer up to its first NUL.
std::string BufferString(int32_t id) {
  uint32_t size = 0;
  const uint8_t* b = PLGetPtrFromBufID(id, &size);
  if (b == nullptr) return "<none>";
  const char* text = reinterpret_cast<const char*>(b);
  return std::string(text, strnlen(text, size));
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
  EXPECT_TRUE(IsBarePLProgramName(std::string(64, 'x'))) << "the longest name a partner may give";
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

TEST_F(PLDDETest, ARequestIsAnsweredWithTheBufferTheServerTriggerSets) {
  ASSERT_EQ(Load("srv.epl", kServerProgram), 1);
  int32_t size = -1;
  HGLOBAL reply = PLDDEItemCallback(kQELDDEGiveData, 0, 4, 70, 71, &size);
  ASSERT_NE(reply, static_cast<HGLOBAL>(0));
  ASSERT_EQ(size, 1) << "the reply has the length the trigger gave, not the buffer's";
  EXPECT_EQ(*static_cast<const char*>(GlobalLock(reply)), '1');
  GlobalUnlock(reply);
  GlobalFree(reply);
  // The trigger saw a request (1) in text (-1) of topic 70, item 71.
  const uint8_t* v = GetPLProgram(FindPLProgram("srv.epl"))->stack.data() + 16;
  EXPECT_EQ(GetInt(v + 5), 1);
  EXPECT_EQ(GetInt(v + 9), -1);
  EXPECT_EQ(GetInt(v + 13), 70);
  EXPECT_EQ(GetInt(v + 17), 71);
  // After the request the trigger's values are cleared.
  int32_t values[4] = {9, 9, 9, 9};
  Call(6010, {&values[0], &values[1], &values[2], &values[3]});
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[2], 0);
  // The trigger sees the format of each kind the engine asks in: 1 a
  // metafile (-3), 2 a connection table, 3 a sketch, 4 text (-1, above).
  struct Kind {
    int32_t kind, format;
  } kinds[] = {{1, -3}, {2, kQELDataFormatCtab}, {3, kQELDataFormatSketch}};
  for (const Kind& k : kinds) {
    HGLOBAL r = PLDDEItemCallback(kQELDDEGiveData, 0, k.kind, 70, 71, &size);
    if (r != 0) GlobalFree(r);
    EXPECT_EQ(GetInt(v + 9), k.format) << k.kind;
  }
}

TEST_F(PLDDETest, LinkDataAndAnEndReachTheClientTrigger) {
  ASSERT_EQ(Load("cli.epl", kClientProgram), 1);
  const uint8_t* v = GetPLProgram(FindPLProgram("cli.epl"))->stack.data() + 16;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 3);
  memcpy(GlobalLock(block), "abc", 3);
  GlobalUnlock(block);
  EXPECT_EQ(PLDDEClientCallback(1, "VOKABase", "Forms", "Current", 4, block), 0);
  ASSERT_EQ(GetInt(v + 1), 1);
  EXPECT_EQ(GetInt(v + 5), 1);
  EXPECT_EQ(GetInt(v + 9), 4) << "link data carry the engine's format";
  EXPECT_EQ(BufferString(GetInt(v + 13)), "abc");
  EXPECT_EQ(GetInt(v + 17), 3) << "the length is the bytes sent, not the block's rounded size";
  EXPECT_STREQ(reinterpret_cast<const char*>(v + 21), "VOKABase");
  EXPECT_STREQ(reinterpret_cast<const char*>(v + 85), "Forms");
  EXPECT_STREQ(reinterpret_cast<const char*>(v + 149), "Current");
  // An end carries no value and no data; other events do not reach PL.
  EXPECT_EQ(PLDDEClientCallback(9, "VOKABase", "Forms", "", 0, 0), 0);
  EXPECT_EQ(GetInt(v + 1), 2);
  EXPECT_EQ(GetInt(v + 5), 9);
  EXPECT_EQ(GetInt(v + 9), 0);
  EXPECT_EQ(GetInt(v + 13), 0);
  PLDDEClientCallback(5, "VOKABase", "Forms", "", 0, 0);
  EXPECT_EQ(GetInt(v + 1), 2);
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
  // A longer value reaches the program as its first 254 characters.
  std::string longValue;
  for (int i = 0; i < 300; ++i) longValue += static_cast<char>('a' + i % 26);
  Call(6015, {other, section, key, longValue.data()}, &ok);
  EXPECT_EQ(ok, 1);
  Call(6014, {other, section, key, fallback}, value);
  EXPECT_EQ(std::string(value), longValue.substr(0, 254));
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

// Runs intrinsic n with the argument pointers; its integer or boolean
// result in the low bytes of the answer.
int32_t XCall(int n, std::initializer_list<void*> args) {
  XILArgs r{};
  int i = 0;
  for (void* p : args) r.args[i++] = p;
  int32_t result = 0;
  r.result = &result;
  XILCallbackFunction(&r, n);
  return result;
}

// Pumps this side's messages until cond holds (at most ten seconds).
bool PumpUntil(const std::function<bool()>& cond) {
  return proctest::WaitFor([&] {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    return cond();
  });
}

// This side is the database program with PL and the DDE engine; the peer
// process is the drawing program with PL, its programs in dir_.
class PLDDEProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    VokaSetIdleWait(10000);
    VokaClockUseReal();
    dir_ = home_.path() + "/pl/";
    mkdir(dir_.c_str(), 0700);
    std::memcpy(saved_, qelStartup().app_name, sizeof saved_);
    std::snprintf(qelStartup().app_name, sizeof qelStartup().app_name, "VOKA/Base");
    QELInitDataFormats();
    ResetPLInterpreterForTest();
    PLInstallHostIntrinsicGroups();
    ASSERT_TRUE(InitPLInterpreter());
    ASSERT_EQ(QELDDEInitialize(), 1);
    QELClientSetTimeout(5000);
  }
  void TearDown() override {
    if (pid_ > 0) proctest::Reap(pid_);
    QELDDETerminate();
    ResetPLInterpreterForTest();
    std::memcpy(qelStartup().app_name, saved_, sizeof saved_);
  }
  void Program(const char* text, const std::string& name) {
    std::string error;
    ASSERT_TRUE(plasm::AssembleToFile(text, dir_ + name, &error)) << error;
  }
  // Starts the peer and waits until it answers on its System topic; the
  // probing conversation is this side's own, not PL's.
  void StartPeer() {
    pid_ = proctest::Spawn("PLDDEHelper.DrawingProgramWithPL", "pl-dde-draw", home_.path());
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(proctest::WaitFor([] { return QELDDEClientConnect("VOKADraw", "System") != 0; }));
    EXPECT_FALSE(QELDDEClientCanUse("VOKADraw", "System", PLDDEClientCallback))
        << "a conversation that other code of this side opened is not PL's to use";
    QELDDEClientDisconnect("VOKADraw", "System");
  }
  // An execute through the PL client intrinsic, as a PL program of this
  // side would send it.
  bool Execute(const std::string& command) {
    std::string text = command;
    return (XCall(6005, {service_, system_, text.data()}) & 0xFF) != 0;
  }
  int QuitPeer() {
    Execute("Quit");
    int code = proctest::Reap(pid_);
    pid_ = 0;
    return code;
  }

  TempHome home_;
  std::string dir_;
  char saved_[20];
  pid_t pid_ = 0;
  char service_[9] = "VOKADraw";
  char system_[7] = "System";
};

TEST_F(PLDDEProcesses, APartnerRunsAProgramOnceAndCannotNameAPath) {
  Program(kMarkingProgram, "t.epl");
  StartPeer();
  EXPECT_TRUE(Execute("ExecutePLProgram t.epl"));
  EXPECT_EQ(Marked(), "yes");
  Unmark();
  EXPECT_TRUE(Execute("ExecutePLProgram t.epl"));
  EXPECT_EQ(Marked(), "");
  EXPECT_FALSE(Execute("ExecutePLProgram " + dir_ + "t.epl"));
  EXPECT_EQ(Marked(), "");
  EXPECT_TRUE(QELDDEIsPartnerConnected("VOKA/Draw"));
  // "*" drops every conversation with the service and topic.
  char all[] = "*";
  int32_t format = -1;
  XCall(6006, {service_, system_, all, &format});
  EXPECT_FALSE(QELDDEIsPartnerConnected("VOKA/Draw"));
  QELDDEClientExecute("VOKADraw", "System", "Quit", PLDDEClientCallback);
  EXPECT_EQ(proctest::Reap(pid_), 0);
  pid_ = 0;
}

TEST_F(PLDDEProcesses, APLServerItemFeedsAHotLinkThatReachesTheClientTrigger) {
  Program(kServerProgram, "srv.epl");
  Program(kClientProgram, "cli.epl");
  ASSERT_EQ(LoadPLProgram((dir_ + "cli.epl").c_str()), 1);
  const uint8_t* v = GetPLProgram(FindPLProgram((dir_ + "cli.epl").c_str()))->stack.data() + 16;
  StartPeer();
  ASSERT_TRUE(Execute("ExecutePLProgram srv.epl"));
  ASSERT_TRUE(Execute("CallPLRoutine Serve"));

  // A hot link answers the item's data at once.
  char data[] = "Data", count[] = "Count";
  uint8_t hot = 1;
  int32_t text = -1, length = -1;
  int32_t id = XCall(6003, {service_, data, count, &hot, &text, &length});
  ASSERT_NE(id, 0);
  EXPECT_GE(length, 1);
  EXPECT_EQ(BufferString(id), "1");
  EXPECT_EQ(GetInt(v + 1), 0) << "the first data come as the answer, not to the trigger";

  // A change on the server reaches the client trigger with the new data.
  ASSERT_TRUE(Execute("CallPLRoutine Bump"));
  ASSERT_TRUE(PumpUntil([&] { return GetInt(v + 1) >= 1; }));
  EXPECT_EQ(GetInt(v + 5), 1);
  EXPECT_EQ(GetInt(v + 9), 4);
  EXPECT_EQ(BufferString(GetInt(v + 13)), "2");
  EXPECT_GE(GetInt(v + 17), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(v + 21), "VOKADraw");
  EXPECT_STREQ(reinterpret_cast<const char*>(v + 85), "Data");
  EXPECT_STREQ(reinterpret_cast<const char*>(v + 149), "Count");

  // Once the link is stopped a change goes unreported; a plain request
  // made after it still reads the current value.
  XCall(6006, {service_, data, count, &text});
  ASSERT_TRUE(Execute("CallPLRoutine Bump"));
  hot = 0;
  id = XCall(6003, {service_, data, count, &hot, &text, &length});
  EXPECT_EQ(BufferString(id), "3");
  PumpUntil([] { return true; });
  EXPECT_EQ(GetInt(v + 1), 1);

  // The partner's end reaches the trigger as event 9, once for each of
  // the two conversations (System and Data).
  EXPECT_EQ(QuitPeer(), 0);
  EXPECT_TRUE(PumpUntil([&] { return GetInt(v + 1) == 3; })) << GetInt(v + 1);
  EXPECT_EQ(GetInt(v + 5), 9);
  EXPECT_EQ(GetInt(v + 9), 0);
}

}  // namespace
}  // namespace pl
