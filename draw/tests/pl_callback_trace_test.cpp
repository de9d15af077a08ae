// The terminal debugger with callback trace on, as a user configures it
// before starting the drawing program: a menu command asks the
// PreMenuTrigger of two start-up programs in turn, and the terminal shows
// each call, each answer and how the chain went on.
#include "core/framework/window_ops.h"
#include "devtools/plasm/plasm.h"
#include "draw/tests/draw_program.h"
#include "pl/core/pl_interpreter.h"
#include "pl/debug/pl_debug.h"
#include "platform/profile.h"
#include "platform/tests/pty_pair.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace {

// A program with debug information whose PreMenuTrigger answers value.
std::string Answering(const std::string& source, int value) {
  return "stack 256\nsource \"" + source + "\"\nproc MAIN 0 0\n  line 1 1 0\n  ret 0\n"
         "proc PreMenuTrigger 1 1 result int 4\n  pushi " + std::to_string(value) +
         "\n  storei 0 -19\n  ret 0\n";
}

class PLCallbackTrace : public DrawProgramTest {
 protected:
  void TearDown() override {
    DrawProgramTest::TearDown();
    unsetenv("TMPLDBG");
    pl::PLDebugClosePortForTest();
    pl::ResetPLInterpreterForTest();
  }
  PtyPair pty_;
};

TEST_F(PLCallbackTrace, TheTerminalShowsEachTriggerCallItsAnswerAndTheChain) {
  ASSERT_FALSE(pty_.slave.empty());
  std::string startup = Doc("drwstart/"), error;
  mkdir(docs_.c_str(), 0755);
  mkdir(startup.c_str(), 0755);
  // Loaded in name order: a first, then b; the chain asks b first.
  for (auto [name, value] : {std::pair<std::string, int>{"a", 7}, {"b", -3}}) {
    std::ofstream(startup + name + ".pls") << "begin\nend.\n";
    ASSERT_TRUE(plasm::AssembleToFile(Answering(startup + name + ".pls", value), startup + name + ".epl", &error))
        << error;
  }
  ASSERT_TRUE(WriteProfileString("VOKA/PL", "DrawPLStartup", startup.c_str()));
  pl::ResetPLInterpreterForTest();
  pl::PLDebugClosePortForTest();
  setenv("TMPLDBG", (pty_.slave + ":ac").c_str(), 1);
  // Each program stops at its load; the user, once the terminal greets,
  // lets each go on. The port drops what was typed before it opened.
  std::thread user([this] {
    std::string seen;
    char b[256];
    ssize_t n;
    while (seen.find("Initialized") == std::string::npos && (n = read(pty_.master, b, sizeof b)) > 0)
      seen.append(b, static_cast<size_t>(n));
    pty_.Type("go\rgo\r");
  });
  int started = Start();
  user.join();
  ASSERT_EQ(started, 1);
  pty_.Screen();
  HWND frame = QELGetFrameHandle();
  SendMessageA(frame, WM_COMMAND, 527, 0);  // Exit, kept back by the trigger's answer 3
  Pump();
  EXPECT_TRUE(IsWindow(frame));
  std::string screen = pty_.Screen();
  const char* expected[] = {
      "entering function callback - PreMenuTrigger in program b.epl \n\r",
      "leaving function callback - PreMenuTrigger in program b.epl\n\r",
      "  return value was = -3\n\r",
      "->last function returned 3 as FINAL return value, BUT we continue chaining to ->\n\r",
      "entering function callback - PreMenuTrigger in program a.epl \n\r",
      "leaving function callback - PreMenuTrigger in program a.epl\n\r",
      "  return value was = 7\n\r",
  };
  size_t at = 0;
  for (const char* line : expected) {
    size_t found = screen.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing in order: " << line << "\n" << screen;
    at = found + 1;
  }
}

}  // namespace
