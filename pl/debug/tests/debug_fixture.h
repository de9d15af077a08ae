// A fixture for debugger tests: the interpreter fixture, plus source files
// in the test folder and programs assembled with debug information.
#pragma once

#include "pl/core/tests/pl_test_support.h"
#include "pl/debug/pl_debug.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace pl {

class DebugTest : public PLTest {
 protected:
  void SetUp() override {
    unsetenv("TMPLDBG");
    PLDebugClosePortForTest();
    PLTest::SetUp();
  }

  void TearDown() override {
    PLTest::TearDown();
    PLDebugClosePortForTest();
  }

  // Writes a source file of the given lines into the test folder; its path.
  std::string WriteSource(const std::string& name, const std::vector<std::string>& lines,
                          bool finalNewline = true) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += lines[i];
      if (i + 1 < lines.size() || finalNewline) text += "\n";
    }
    std::string path = dir_ + name;
    FILE* f = fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      fputs(text.c_str(), f);
      fclose(f);
    }
    return path;
  }

  // Numbered lines "line 1" ... "line n".
  std::string WriteNumbered(const std::string& name, int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("line " + std::to_string(i));
    return WriteSource(name, lines);
  }

  // Loads an assembled program for debugging (main body run).
  int LoadDebug(const std::string& name, const std::string& text) {
    WriteProgram(name, text);
    DebugNextPLLoad();
    return LoadPLProgram(name.c_str());
  }

  std::string Out() { return PLDebugOutputForTest(); }
  void ClearOut() { PLDebugClearOutputForTest(); }

  // Runs a command and answers what it wrote.
  std::string Command(const std::string& line) {
    ClearOut();
    PLDebugCommand(line.c_str());
    return Out();
  }
};

}  // namespace pl
