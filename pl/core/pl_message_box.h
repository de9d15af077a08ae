// The message box of PL programs and of the interpreter's run-time error
// reports: the platform's message box, which the test agent answers and
// which, headless with nobody to answer, says its text on standard error
// and takes its default button. It is never offered to the PL message
// trigger. Every box is also kept in a short log, which tests read.
#pragma once

#include "core/framework/window_table.h"

#include <string>
#include <vector>

namespace pl {

// Style bits as the system's message box: low four bits the buttons
// (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
// 5 Retry/Cancel), 0x100/0x200 the second/third button as default.
// Answers the button's id: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No.
int PLMessageBox(const char* text, const char* title, unsigned style);
// A PL program's box: the application's name as caption; a button code
// above 5 gives a plain OK box (style & 0xFFF0).
int PLMessageBox(const char* text, unsigned style);

// The host names the box's owner (its current dialog; else the active
// window is taken) and is told when a box has closed, to repaint.
struct PLMessageBoxHost {
  QELWindowRecord* (*owner)();
  void (*after)();
};
void PLSetMessageBoxHost(const PLMessageBoxHost* host);

struct PLMessageBoxRecord {
  std::string title;
  std::string text;
  unsigned style;
};
const std::vector<PLMessageBoxRecord>& PLMessageBoxLog();
void PLClearMessageBoxLog();

}  // namespace pl
