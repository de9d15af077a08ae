// The message box of PL programs and of the interpreter's run-time error
// reports. Headless, a box that nobody answers writes its title and text to
// standard error and answers its default button. Every box is also kept in a
// short log, which tests read.
#pragma once

#include <string>
#include <vector>

namespace pl {

// Style bits as the system's message box: low four bits the buttons
// (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
// 5 Retry/Cancel), 0x100/0x200 the second/third button as default.
// Answers the button's id: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int PLMessageBox(const char* text, const char* title, unsigned style);

struct PLMessageBoxRecord {
  std::string title;
  std::string text;
  unsigned style;
};
const std::vector<PLMessageBoxRecord>& PLMessageBoxLog();
void PLClearMessageBoxLog();

}  // namespace pl
