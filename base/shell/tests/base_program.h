// The database program started inside a test: its own settings root and
// document folder, databases made in set-up (each with a stored default
// form), the framework started with a command line, the program's
// start-up and its application-start event; the form windows it opened
// can be inspected, and everything is taken down after the test.
#pragma once

#include "base/shell/form_window_record.h"
#include "core/files/tests/temp_home.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class BaseProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the program with the command line; InitBaseApp's answer.
  int Start(const std::string& commandLine = "");
  // A database made from samples/collection.sdf in the document folder
  // with the stored default form "Sample"; its path.
  std::string Database(const std::string& name);
  std::string Doc(const std::string& name) const { return docs_ + "/" + name; }
  // A PL program file whose integer function `routine` answers value.
  std::string Program(const std::string& name, const std::string& routine, int value);
  // The open form windows, most recently activated first.
  std::vector<QELWindowRecord*> Windows();
  // Reads a window's record (pushed for the call); false without one.
  bool Read(QELWindowRecord* window, FormWindowRecord* out);
  // What the message boxes nobody answered said (standard error).
  std::string Messages();
  void Pump();
  // The next message box gets the answer; its text goes to *said.
  void AnswerBox(int answer, std::string* said = nullptr);

  TempHome home_;
  std::string docs_;
  std::string command_;
  bool started_ = false;
  std::string said_;
};
