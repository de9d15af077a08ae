// The library's spine as the host sees it: the "ARGS" resource, the call
// bracket with its first-call hook, results left alone where no intrinsic
// is assigned, host calls with their own records (also nested), and the
// small intrinsics served by the dispatch itself.
#include "addins/vokaaim/vokaaim_app.h"

#include "platform/test_agent.h"
#include "platform/common_dialogs.h"
#include "platform/dialogs.h"
#include "platform/controls.h"
#include "platform/drives.h"
#include "platform/modules.h"
#include "platform/windows.h"
#include "platform/resources.h"
#include "platform/tests/scratch_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vokaaim {
namespace {

// The scripted host: answers by number, records every number asked.
struct ScriptedHost {
  std::map<int32_t, std::function<void(XILArgs*)>> answers;
  std::vector<int32_t> asked;
};
ScriptedHost* g_host = nullptr;

void Host(XILArgs* record, int32_t number) {
  g_host->asked.push_back(number);
  auto it = g_host->answers.find(number);
  if (it != g_host->answers.end()) it->second(record);
}

int32_t IntArg(XILArgs* r, int slot) { return *static_cast<int32_t*>(r->args[slot]); }
void Answer(XILArgs* r, int32_t value) { *static_cast<int32_t*>(r->result) = value; }

class DispatchTest : public ScratchHome {
 protected:
  DispatchTest() { g_host = &host_; }
  ~DispatchTest() override { g_host = nullptr; }
  void Run(uint16_t index, XILArgs* a) { TheApp().Dispatch(index, a, Host); }
  // The host is the drawing program (8184 answers 1) or the database one.
  void HostIs(bool draw) {
    host_.answers[8184] = [draw](XILArgs* r) { Answer(r, draw ? 1 : 0); };
  }
  // 12001 for the program "demoprog" with version 202, the flags about
  // and disable set and configure as given.
  uint8_t Register(const char* id, const char* name, bool configure, const char* title) {
    uint8_t yes = 1, flag2 = configure ? 1 : 0, ok = 0;
    int32_t number = 202;
    XILArgs reg{};
    void* args[] = {const_cast<char*>(id), const_cast<char*>(name), const_cast<char*>("demoprog"), &yes, &flag2,
                    &yes, &number, const_cast<char*>(title)};
    for (int i = 0; i < 8; ++i) reg.args[i] = args[i];
    reg.result = &ok;
    Run(1, &reg);
    return ok;
  }
  ScriptedHost host_;
};

TEST_F(DispatchTest, ArgsResourceDescribesAll175Intrinsics) {
  HMODULE module = TheApp().Module();
  ASSERT_NE(module, 0u);
  HRSRC found = FindResource(module, MAKEINTRESOURCE(12000), "ARGS");
  ASSERT_NE(found, 0u);
  ASSERT_EQ(SizeofResource(module, found), 1583u);
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
  ASSERT_NE(bytes, nullptr);
  auto dword = [&](int at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  EXPECT_EQ(dword(0), 1575u);
  EXPECT_EQ(dword(4), 12000u);
  struct Row {
    int number;
    uint8_t codes[9];
  } rows[] = {
      {12000, {3, 11, 0, 0, 0, 0, 0, 0, 3}},   // I S& -> I
      {12001, {5, 5, 5, 1, 1, 1, 3, 5, 1}},    // S S S B B B I S -> B
      {12029, {3, 11, 3, 11, 3, 11, 3, 11, 1}},
      {12084, {5, 10, 10, 0, 0, 0, 0, 0, 1}},  // S R& R& -> B
      {12136, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {12158, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {12174, {5, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Row& row : rows) {
    const uint8_t* entry = bytes + 8 + 9 * (row.number - 12000);
    EXPECT_EQ(0, std::memcmp(entry, row.codes, 9)) << row.number;
  }
}

TEST_F(DispatchTest, VersionWritesTheAboutTextAndReturns202) {
  int32_t size = 12, result = 0;
  char text[64];
  std::memset(text, 'x', sizeof text);
  XILArgs a{};
  a.args[0] = &size;
  a.args[1] = text;
  a.result = &result;
  Run(0, &a);
  EXPECT_EQ(result, 202);
  EXPECT_EQ(std::strlen(text), 11u);  // cut to size - 1
  EXPECT_EQ(text[12], 'x');
}

TEST_F(DispatchTest, UnassignedIndicesLeaveTheResultAsTheHostSetIt) {
  std::vector<uint16_t> indices = {158, 175, 300, 0xFFFF, 105, 106, 107, 109, 111};
  for (uint16_t i = 136; i <= 150; ++i) indices.push_back(i);
  for (uint16_t index : indices) {
    char result[256];
    std::memset(result, 0x5A, sizeof result);
    int32_t arg = 1;
    XILArgs a{};
    for (auto& slot : a.args) slot = &arg;
    a.result = result;
    Run(index, &a);
    for (char c : result) ASSERT_EQ(c, 0x5A) << index;
  }
  EXPECT_TRUE(host_.asked.empty());
}

TEST_F(DispatchTest, TheFirstCallHookRunsFor12169Only) {
  int before = TheApp().firstCalls;
  int32_t result = 41;
  XILArgs a{};
  a.result = &result;
  Run(169, &a);
  EXPECT_EQ(TheApp().firstCalls, before + 1);
  EXPECT_EQ(result, 41);
  int32_t size = 0;
  char text[4] = "";
  a.args[0] = &size;
  a.args[1] = text;
  Run(0, &a);
  EXPECT_EQ(TheApp().firstCalls, before + 1);
}

// 12093 with one double and two single bonds (4), and a nested call into
// the library from inside a host call: the outer call's records, callback
// and result survive it.
TEST_F(DispatchTest, HostCallsHaveTheirOwnRecordsAlsoWhenNested) {
  const int32_t bondTypes[] = {1, 2, 1};
  host_.answers[5030] = [](XILArgs* r) { Answer(r, IntArg(r, 0) == 7 ? 3 : -1); };
  host_.answers[5031] = [](XILArgs* r) { Answer(r, 100 + IntArg(r, 1)); };
  int nestedResult = 0;
  host_.answers[5021] = [&](XILArgs* r) {
    // A PL routine run by the host calls the library again.
    if (IntArg(r, 0) == 102) {
      int32_t inner = 0;
      XILArgs b{};
      b.args[0] = const_cast<char*>("xyz");
      b.args[1] = const_cast<char*>("abcz");
      b.result = &inner;
      TheApp().Dispatch(80, &b, Host);
      nestedResult = inner;
      EXPECT_EQ(TheApp().hostCallback, &Host);
    }
    Answer(r, bondTypes[IntArg(r, 0) - 101]);
  };
  int32_t atom = 7, result = -9;
  XILArgs a{};
  a.args[0] = &atom;
  a.result = &result;
  Run(93, &a);
  EXPECT_EQ(result, 4);
  EXPECT_EQ(nestedResult, 4);
  EXPECT_EQ(TheApp().hostCallback, nullptr);
  EXPECT_EQ(TheApp().mainWindow, 0u);
}

// A scripted atom: explicit valence, type, charge, radical code and the
// types of its bonds.
struct Atom {
  int32_t valence, type, charge, radical;
  std::vector<int32_t> bonds;
};

class AtomHostTest : public DispatchTest {
 protected:
  // Serves the atom as id 1 (other ids are unknown: -1 everywhere).
  void Serve(const Atom& atom) {
    atom_ = atom;
    auto byAtom = [this](int32_t number, int32_t value) {
      host_.answers[number] = [value](XILArgs* r) {
        if (IntArg(r, 0) == 1) Answer(r, value);
      };
    };
    byAtom(5041, atom_.valence);
    byAtom(5026, atom_.type);
    byAtom(5035, atom_.charge);
    byAtom(5037, atom_.radical);
    byAtom(5030, static_cast<int32_t>(atom_.bonds.size()));
    host_.answers[5031] = [](XILArgs* r) { Answer(r, 100 + IntArg(r, 1)); };
    host_.answers[5021] = [this](XILArgs* r) { Answer(r, atom_.bonds[static_cast<size_t>(IntArg(r, 0) - 101)]); };
  }
  int32_t Call(uint16_t index, int32_t atom) {
    int32_t result = -99;
    XILArgs a{};
    a.args[0] = &atom;
    a.result = &result;
    Run(index, &a);
    return result;
  }
  Atom atom_;
};

TEST_F(AtomHostTest, BondOrderSumAndValence) {
  struct {
    const char* what;
    Atom atom;
    int32_t sum, valence;
  } cases[] = {
      {"C, one double and two single", {0, 6, 0, 0, {2, 1, 1}}, 4, 4},
      {"C, a code-50 double bond", {0, 6, 0, 0, {50}}, 2, 4},
      {"C, an unlisted bond type", {0, 6, 0, 0, {9}}, 0, 4},
      {"C, a triple and the other single-order types", {0, 6, 0, 0, {3, 6, 7, 8}}, 6, 4},
      {"C radical", {0, 6, 0, 2, {1}}, 1, 3},
      {"N+", {0, 7, 1, 0, {1, 1}}, 2, 4},
      {"N, sum 3", {0, 7, 0, 0, {1, 2}}, 3, 3},
      {"N, sum 4", {0, 7, 0, 0, {2, 2}}, 4, 5},
      {"O-", {0, 8, -1, 0, {1}}, 1, 1},
      {"C+", {0, 6, 1, 0, {1, 1, 1}}, 3, 3},
      {"C-, sum 3", {0, 6, -1, 0, {1, 1, 1}}, 3, 3},
      {"C-, sum 4", {0, 6, -1, 0, {2, 1, 1}}, 4, 5},
      {"Cl, sum 4", {0, 17, 0, 0, {2, 2}}, 4, 5},
      {"Cl, sum 6", {0, 17, 0, 0, {2, 2, 2}}, 6, 7},
      {"S, sum 2", {0, 16, 0, 0, {1, 1}}, 2, 2},
      {"S, sum 4", {0, 16, 0, 0, {2, 2}}, 4, 4},
      {"S, sum 6", {0, 16, 0, 0, {2, 2, 2}}, 6, 6},
      {"Na+", {0, 11, 1, 0, {}}, 0, 0},
      {"Fe", {0, 26, 0, 0, {1}}, 1, 0},
      {"explicit 5", {5, 8, -1, 0, {1}}, 1, 5},
  };
  for (const auto& c : cases) {
    Serve(c.atom);
    EXPECT_EQ(Call(93, 1), c.sum) << c.what;
    EXPECT_EQ(Call(94, 1), c.valence) << c.what;
  }
  EXPECT_EQ(Call(94, 2), 0);  // an atom the host does not know
}

TEST_F(DispatchTest, DatabaseServicesAreNotCalledInTheDrawingProgram) {
  HostIs(true);
  int32_t n = 5, result = 77;
  XILArgs a{};
  a.args[0] = &n;
  a.args[1] = const_cast<char*>("text");
  a.result = &result;
  Run(162, &a);
  EXPECT_EQ(result, -1);
  Run(164, &a);
  EXPECT_EQ(result, 0);
  for (int32_t asked : host_.asked) EXPECT_EQ(asked, 8184);

  HostIs(false);
  host_.answers[-202] = [](XILArgs* r) {
    EXPECT_EQ(IntArg(r, 0), 5);
    EXPECT_STREQ(static_cast<char*>(r->args[1]), "text");
    Answer(r, 12);
  };
  Run(162, &a);
  EXPECT_EQ(result, 12);
  // A service the host does not serve gives the preset.
  Run(164, &a);
  EXPECT_EQ(result, -1);
}

TEST_F(DispatchTest, ServiceTextIsCopiedBackWithinTheCallersSize) {
  HostIs(false);
  static char hostText[] = "a longer text of the host";
  host_.answers[-201] = [](XILArgs* r) { r->result = hostText; };
  int32_t n = 1, size = 7;
  char variable[16] = "";
  XILArgs a{};
  a.args[0] = &n;
  a.args[1] = &size;
  a.args[2] = variable;
  Run(161, &a);
  EXPECT_STREQ(variable, "a long");  // size - 1 characters
}

// 12119 tells the first window whose title begins with the prefix (case
// blind) to quit, and no other.
TEST_F(DispatchTest, ClosingByTitleReachesTheFirstMatchingWindowOnly) {
  HWND other = CreateWindowEx(0, "STATIC", "Notes", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
  HWND demo = CreateWindowEx(0, "STATIC", "VOKA Demo - list", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, 0, nullptr);
  ASSERT_NE(demo, 0u);
  MSG m;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
  }
  XILArgs a{};
  a.args[0] = const_cast<char*>("voka demo");
  Run(119, &a);
  std::vector<HWND> quit;
  while (PeekMessage(&m, 0, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quit.push_back(m.hwnd);
  EXPECT_EQ(quit, std::vector<HWND>{demo});
  DestroyWindow(demo);
  DestroyWindow(other);
}

TEST_F(DispatchTest, FileIntrinsicsReachTheFileUtilities) {
  std::string file = Scratch("Report.TXT");
  std::ofstream(file) << "report";
  struct {
    uint16_t index;
    std::string path;
    const char* expected;
  } texts[] = {{46, file, "Report"}, {46, "C:\\VOKA\\DEMO.EPL", "DEMO"}, {45, "C:\\VOKA\\DEMO.EPL", "\\VOKA\\"},
               {44, "C:\\VOKA\\DEMO.EPL", "C:"}};
  for (const auto& c : texts) {
    char result[256] = "";
    XILArgs a{};
    a.args[0] = const_cast<char*>(c.path.c_str());
    a.result = result;
    Run(c.index, &a);
    EXPECT_STREQ(result, c.expected) << c.index << " " << c.path;
  }
  uint8_t exists = 0;
  XILArgs a{};
  a.args[0] = const_cast<char*>(file.c_str());
  a.result = &exists;
  Run(41, &a);
  EXPECT_EQ(exists, 1);
  std::string missing = Scratch("missing");
  a.args[0] = const_cast<char*>(missing.c_str());
  Run(41, &a);
  EXPECT_EQ(exists, 0);
}

// 12112 through the Save dialog: a name typed with the default extension
// takes the chosen pair's extension, and "All Files (*.*)" keeps the name
// as typed (never "name.*"); the result is the chosen pair's number.
TEST_F(DispatchTest, TheSaveDialogGivesThePathWithThePairsExtension) {
  struct {
    int pair;
    const char* typed;
    const char* expected;
  } cases[] = {{2, "run.log", "run.log"}, {1, "run.log", "run.txt"}, {3, "run.log", "run.log"}};
  for (const auto& c : cases) {
    std::string typed = Scratch(c.typed);
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Save the log", [&](HWND box) {
      SendDlgItemMessageA(box, cmb1, CB_SETCURSEL, static_cast<WPARAM>(c.pair - 1), 0);
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
                   static_cast<LPARAM>(GetDlgItem(box, cmb1)));
      SetDlgItemTextA(box, edt1, typed.c_str());
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    int32_t size = 256, result = 0;
    char path[256] = "";
    XILArgs a{};
    void* args[] = {const_cast<char*>("Save the log"), const_cast<char*>(""), const_cast<char*>("*.log"),
                    const_cast<char*>("DRAWINFO"),
                    const_cast<char*>("Text files|*.txt|Log files|*.log|All Files (*.*)|*.*||"), &size, path};
    for (int i = 0; i < 7; ++i) a.args[i] = args[i];
    a.result = &result;
    Run(112, &a);
    for (const std::string& failure : VokaAgentFailureLog()) ADD_FAILURE() << failure;
    VokaAgentReset();
    VokaTestAgentEnable(false);
    EXPECT_EQ(result, c.pair) << c.pair;
    EXPECT_EQ(std::string(path), Scratch(c.expected)) << c.pair;
  }
}

TEST_F(DispatchTest, SmallTextIntrinsics) {
  struct {
    const char* set;
    const char* text;
    int32_t expected;
  } findCases[] = {{"xyz", "abc", 4}, {"xyz", "", 1}, {"c", "abc", 3}, {"", "ab", 3}};
  for (const auto& c : findCases) {
    int32_t result = 0;
    XILArgs a{};
    a.args[0] = const_cast<char*>(c.set);
    a.args[1] = const_cast<char*>(c.text);
    a.result = &result;
    Run(80, &a);
    EXPECT_EQ(result, c.expected) << c.set << "/" << c.text;
  }
  struct {
    const char* first;
    const char* second;
    int32_t n;
    int sign;
  } compareCases[] = {{"ABCd", "abcE", 3, 0}, {"ABCd", "abcE", 4, -1}, {"b", "A", 1, 1}, {"x", "y", 0, 0},
                      {"ab", "abc", 5, -1}};
  for (const auto& c : compareCases) {
    int32_t result = 99;
    XILArgs a{};
    a.args[0] = const_cast<char*>(c.first);
    a.args[1] = const_cast<char*>(c.second);
    a.args[2] = const_cast<int32_t*>(&c.n);
    a.result = &result;
    Run(81, &a);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.first << "/" << c.second << "/" << c.n;
  }
}

// 12066-12069 reach the help engine with the file and what to show; an
// empty file name, or a negative context id, opens nothing and says false.
TEST_F(DispatchTest, HelpFileIntrinsicsAskTheHelpEngine) {
  struct {
    uint16_t index;
    const char* file;
    const char* keyword;
    int32_t context;
    bool shown;
    UINT command;
  } cases[] = {
      {66, "addins.hlp", nullptr, 0, true, HELP_CONTENTS},
      {67, "addins.hlp", "valence", 0, true, HELP_PARTIALKEY},
      {68, "addins.hlp", nullptr, 1012, true, HELP_CONTEXT},
      {68, "addins.hlp", nullptr, -1, false, 0},
      {66, "", nullptr, 0, false, 0},
      {69, "addins.hlp", nullptr, 0, false, HELP_QUIT},
  };
  for (const auto& c : cases) {
    VokaResetHelpRequests();
    uint8_t result = 0x5A;
    int32_t context = c.context;
    XILArgs a{};
    a.args[0] = const_cast<char*>(c.file);
    a.args[1] = c.keyword != nullptr ? static_cast<void*>(const_cast<char*>(c.keyword)) : &context;
    a.result = &result;
    Run(c.index, &a);
    VokaHelpRequest r;
    const bool asked = VokaLastHelpRequest(&r) != FALSE;
    EXPECT_EQ(asked, c.command != 0) << c.index << " " << c.context;
    if (asked) {
      EXPECT_EQ(r.command, c.command) << c.index;
      EXPECT_STREQ(r.file, c.file);
      if (c.keyword != nullptr) {
        EXPECT_STREQ(r.key, c.keyword);
      }
      if (c.command == HELP_CONTEXT) {
        EXPECT_EQ(r.data, static_cast<ULONG_PTR>(c.context));
      }
    }
    // 12069 has no result.
    EXPECT_EQ(result, c.index == 69 ? 0x5A : (c.shown ? 1 : 0)) << c.index << " " << c.context;
  }
  VokaResetHelpRequests();
}

// 12122 with a size of 0 reads nothing and says 1; a known owner with a
// list finds its first item.
TEST_F(DispatchTest, FirstHelpItemNeedsBothSizes) {
  int32_t kind = 1, number = 12, code = -9;
  XILArgs add{};
  add.args[0] = const_cast<char*>("VOKADrawAIM");
  add.args[1] = &kind;
  add.args[2] = const_cast<char*>("Tables");
  add.args[3] = const_cast<char*>("table.hlp:3");
  add.args[4] = &number;
  add.result = &code;
  Run(120, &add);
  ASSERT_EQ(code, 0);
  for (int32_t keySize : {0, 32}) {
    char key[32] = "old", text[32] = "old";
    int32_t textSize = 32, found = -1;
    XILArgs a{};
    a.args[0] = const_cast<char*>("VOKADrawAIM");
    a.args[1] = &kind;
    a.args[2] = &keySize;
    a.args[3] = key;
    a.args[4] = &textSize;
    a.args[5] = text;
    a.args[6] = &found;
    a.result = &code;
    Run(122, &a);
    if (keySize == 0) {
      EXPECT_EQ(code, 1);
      EXPECT_STREQ(key, "old");
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_STREQ(key, "Tables");
      EXPECT_STREQ(text, "table.hlp:3");
      EXPECT_EQ(found, 12);
    }
  }
}

// The commands posted to the host's main window: Exit by host kind, a
// command's low 16 bits, Search > By Form only in the database program's
// form mode with a database open; and the database program's add-in
// program asked to stop a program.
TEST_F(DispatchTest, CommandsReachTheHostWindowAsTheHostKindAllows) {
  HWND frame = CreateWindowEx(0, "STATIC", "Host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
  ASSERT_NE(frame, 0u);
  SetActiveWindow(frame);
  auto posted = [] {
    std::vector<WPARAM> commands;
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      if (m.message == WM_COMMAND) commands.push_back(m.wParam);
      else DispatchMessage(&m);  // paints the window, so that its paint leaves the queue
    }
    return commands;
  };
  posted();
  int32_t formMode = 1;
  std::string database = "samples.db";
  host_.answers[7011] = [&](XILArgs* r) { Answer(r, formMode); };
  host_.answers[8076] = [&](XILArgs* r) { std::strcpy(static_cast<char*>(r->result), database.c_str()); };
  std::vector<std::string> stopped;
  host_.answers[57] = [&](XILArgs* r) {
    stopped.push_back(std::string(static_cast<char*>(r->args[0])) + " " + static_cast<char*>(r->args[1]) + " " +
                      static_cast<char*>(r->args[3]));
  };
  int32_t command = 0x10123;
  XILArgs a{};
  a.args[0] = &command;
  const struct {
    int32_t host;  // what 8184 answers
    uint16_t index;
    std::vector<WPARAM> expected;
  } cases[] = {{1, 89, {527}}, {0, 89, {530}}, {2, 89, {}}, {1, 159, {0x0123}}, {0, 88, {1795}}, {1, 88, {}}};
  for (const auto& c : cases) {
    host_.answers[8184] = [&c](XILArgs* r) { Answer(r, c.host); };
    Run(c.index, &a);
    EXPECT_EQ(posted(), c.expected) << c.index << " in host " << c.host;
  }
  host_.answers[8184] = [](XILArgs* r) { Answer(r, 0); };
  formMode = 0;
  Run(88, &a);
  formMode = 1;
  database.clear();
  Run(88, &a);
  EXPECT_TRUE(posted().empty()) << "not in form mode, or no database open";

  a.args[0] = const_cast<char*>("TABLES");
  Run(70, &a);
  HostIs(true);
  Run(70, &a);
  EXPECT_EQ(stopped, std::vector<std::string>{"!!BSEAIM QEL_AIMTerminateProgram TABLES"});
  DestroyWindow(frame);
}

TEST_F(DispatchTest, RangeTextThroughTheSharedParser) {
  struct {
    const char* text;
    double low, high;
  } cases[] = {{"1.5 - 2.5", 1.5, 2.5}, {"3", 3, 3}, {"abc", 0, 0}};
  for (const auto& c : cases) {
    uint8_t result = 0;
    double low = 99, high = 99;
    XILArgs a{};
    a.args[0] = const_cast<char*>(c.text);
    a.args[1] = &low;
    a.args[2] = &high;
    a.result = &result;
    Run(84, &a);
    EXPECT_EQ(result, 1) << c.text;
    EXPECT_DOUBLE_EQ(low, c.low) << c.text;
    EXPECT_DOUBLE_EQ(high, c.high) << c.text;
  }
}

// The lists reached through the dispatch: 12155 then 12001 with the
// example, and 12016 false until 12002.
TEST_F(DispatchTest, RegistrationThroughTheDispatch) {
  HostIs(true);
  int32_t mode = 0, result = -5;
  XILArgs init{};
  init.args[0] = &mode;
  init.result = &result;
  Run(155, &init);
  EXPECT_EQ(result, 0);

  EXPECT_EQ(Register("DEMO", "Demo", false, ""), 1);
  uint8_t ok = 0;

  XILArgs byId{};
  byId.args[0] = const_cast<char*>("DEMO");
  byId.result = &ok;
  Run(16, &byId);
  EXPECT_EQ(ok, 0);
  byId.result = &result;
  Run(2, &byId);
  EXPECT_EQ(result, 0);
  byId.result = &ok;
  Run(16, &byId);
  EXPECT_EQ(ok, 1);
  char text[256] = "";
  byId.result = text;
  Run(10, &byId);
  EXPECT_STREQ(text, "DEMOPROG");

  // 12012: the flags of the record (about and disable set, configure not);
  // an id without a record clears all three and answers false.
  uint8_t flags[3] = {0, 1, 0};
  XILArgs flagArgs{};
  flagArgs.args[0] = const_cast<char*>("DEMO");
  for (int i = 0; i < 3; ++i) flagArgs.args[i + 1] = &flags[i];
  flagArgs.result = &ok;
  Run(12, &flagArgs);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(flags[2], 1);
  flagArgs.args[0] = const_cast<char*>("NOSUCH");
  Run(12, &flagArgs);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(flags[0] + flags[1] + flags[2], 0);
}


// 12013 answers 0 for an add-in without a record. Registering a running add-in's set again
// first disables it through its program's "<id>Disable" routine (57), as
// removing the set does, and the running count falls back.
TEST_F(DispatchTest, ReRegisteringDisablesTheRunningMembersThroughTheirProgram) {
  HostIs(true);
  int32_t result = 7;
  int32_t mode = 0;
  XILArgs init{};
  init.args[0] = &mode;
  init.result = &result;
  Run(155, &init);
  ASSERT_EQ(result, 0);
  result = 7;
  XILArgs byId{};
  byId.args[0] = const_cast<char*>("NOSUCH");
  byId.result = &result;
  Run(13, &byId);
  EXPECT_EQ(result, 0) << "no record";

  std::vector<std::string> routines;
  host_.answers[57] = [&routines](XILArgs* r) {
    routines.push_back(std::string(static_cast<const char*>(r->args[0])) + "." +
                       static_cast<const char*>(r->args[1]));
    std::strcpy(static_cast<char*>(r->args[3]), "-13");
    *static_cast<uint8_t*>(r->result) = 1;
  };
  auto registerDemo = [&](const char* id) { return Register(id, id, true, "Demo set"); };
  ASSERT_EQ(registerDemo("DEMO"), 1);
  ASSERT_EQ(registerDemo("OTHER"), 1);
  byId.args[0] = const_cast<char*>("DEMO");
  Run(13, &byId);
  EXPECT_EQ(result, 202);
  Run(2, &byId);
  ASSERT_EQ(result, 0);
  XILArgs count{};
  count.result = &result;
  Run(5, &count);
  ASSERT_EQ(result, 1);

  EXPECT_TRUE(routines.empty());
  EXPECT_EQ(registerDemo("DEMO"), 1);
  EXPECT_EQ(routines, std::vector<std::string>{"DEMOPROG.DEMODisable"}) << "only the running member is asked";
  Run(5, &count);
  EXPECT_EQ(result, 0);
  Run(4, &count);
  EXPECT_EQ(result, 1) << "the set was replaced by the one add-in registered again";
}


// 12126 with code 6 names the disk of the add-ins' install folder (the
// host's PL start-up directory when no other is set) with its own free
// space, beyond the 2 GB the programs' call stops at.
TEST_F(DispatchTest, TheDriveItemNamesTheInstallFoldersDisk) {
  HostIs(true);
  const std::string folder = Scratch("startup") + "/";
  host_.answers[4045] = [folder](XILArgs* r) {
    if (IntArg(r, 0) == 5090) std::strcpy(static_cast<char*>(r->result), folder.c_str());
  };
  VokaSetDiskFreeBytesForTesting('C', 3000000000LL);
  int32_t code = 6;
  char text[256] = "";
  XILArgs item{};
  item.args[0] = &code;
  item.result = text;
  Run(126, &item);
  VokaResetDrivesForTesting();
  EXPECT_NE(std::string(text).find(folder + "   Fixed 3,000,000,000 bytes available\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vokaaim
