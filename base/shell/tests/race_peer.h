// Two programs on one database, stepped in turn. The test (the parent)
// starts each program as a process of its own: a copy of the test binary
// that runs the database program's start-up, window procedures, message
// loop and data-source layer in full, and takes the user's input line by
// line from the parent (a mode button, a menu item, a click on a box, keys
// typed). A process does nothing between two lines, so a race is a fixed
// order of steps, never a matter of timing. Each line is answered once the
// program is idle again; the message boxes and dialogs the step opened are
// answered by what the parent queued (else OK, or Cancel for a dialog) and
// kept with what they said and whether they stood in front.
//
// Lines (a field is named by its database name):
//   open PATH           the program started on the database
//   mode N              a mode button (0 Forms, 1 Query, 2 Browse, 3 Update)
//   menu ID             a menu item as the menu bar sends it ("grayed" when it is)
//   button ID           a toolbar button of the mode
//   box FIELD           a click in the middle of the field's box
//   current FIELD       Tab until the field's box is the current object
//   cell FIELD ROW      a click in a cell of the table column of the field
//   type TEXT           keys that type the text
//   key VK              a key pressed and released (while a window is
//                       paused, to its focus)
//   answer [TITLE] HOW the next window titled TITLE (message box when
//                       no title, one whose text holds TEXT when "~TEXT")
//                       is answered: "ID" presses a button,
//                       "CTRL=TEXT;...;ID" fills edit controls first;
//                       "pause" answers the line that opened it with
//                       "paused TEXT" and serves lines while it stays up
//   resume HOW         answers the paused window ("0": nothing); the line
//                       that opened it is answered when it ends
//   press ID            WM_COMMAND ID to the paused window
//   set ID TEXT         the text of a control of the paused window
//   click ID            a click in the middle of a control of the paused
//                       window ("grayed" when it is disabled)
//   text ID             what a control of the paused window shows
//   tree ID             the items a tree control of the paused window
//                       shows, "|" after each, "*" before the selected one
//   show FIELD          what the field's box shows (structures: "atoms bonds")
//   row FIELD ROW       what a table cell of the field's column shows
//   said                the boxes since the last "said": "n<TAB>text^front..."
//   state              "mode inupdate counter"
//   quit                File > Exit; the process ends
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The parent's handle on one program process.
class RaceProcess {
 public:
  RaceProcess() = default;
  RaceProcess(const RaceProcess&) = delete;
  RaceProcess& operator=(const RaceProcess&) = delete;
  ~RaceProcess();

  // Starts the process; `env` adds NAME=VALUE settings to its environment.
  bool Start(const std::string& name, const std::vector<std::string>& env = {});
  // Sends one line and waits for its answer (at most a minute); the answer
  // without its status word. *ok false when the process said "fail" or
  // gave no answer.
  std::string Send(const std::string& line, bool* ok = nullptr);
  // Like Send, but a failure is a test failure.
  std::string Do(const std::string& line);
  // The message boxes since the last call, each "text" or "text [behind]".
  std::vector<std::string> Said();
  // Ends the process through File > Exit; its exit code (-1 when it had to
  // be killed). *said gets the message boxes the exit showed.
  int Quit(std::vector<std::string>* said = nullptr);
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};
