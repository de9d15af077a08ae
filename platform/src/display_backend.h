// The display back end as the rest of the platform sees it. Headless (the
// default) every call here does nothing; with DISPLAY set and the setting
// VOKA_DISPLAY=x11 the windows also appear on that X server and its input
// becomes the platform's messages.
#pragma once

#include "platform/windows.h"

#include <string>

namespace voka {

// True once the X back end runs; opens the connection on the first call.
bool DisplayActive();
// The descriptor that message waits poll beside their own (-1 headless).
int DisplayFd();
// Turns the X events that arrived into queued messages and, at most every
// few milliseconds, brings the X windows in step with the platform's
// windows. True when it queued something.
bool DisplayPump();
// The program is about to wait: the X windows are brought in step now.
void DisplayBeforeWait();
// The program waits for input with nothing else due for wait_ms (-1: for
// as long as it takes): the windows are brought in step, and a checker
// that asked through the test agent's read-back is answered.
void DisplayIdle(int wait_ms);
// A window took the focus: a checker reading the program's windows learns
// every window the focus passed through since it last asked.
void DisplayFocusSeen(HWND hwnd);
// Shows what was just drawn outside the message waits (EndPaint,
// ReleaseDC): the window's top-level window, or the screen image for a
// screen DC. Only that is composed again, so a window drawn thousands of
// times during long work costs no more than its own picture.
void DisplayFlush(HWND drawn, bool screen);
// True when events already read from the X connection wait to be handled
// (a poll of the connection would not see them).
bool DisplayHasQueuedEvents();

// ---- clipboard (text only; other formats stay the suite's own store)
// The process has put CF_TEXT (in the code page), or a text form offered
// as text, on the clipboard: it takes the X CLIPBOARD selection.
void DisplayClipboardTextSet(const std::string& text);
// The process emptied the clipboard: X programs no longer get the text it
// offered before (it gives up the selection).
void DisplayClipboardEmptied();
// The clipboard was opened: when another X program has taken the
// selection since the last look, the suite's clipboard is emptied and
// holds that program's text as CF_TEXT.
void DisplayClipboardOpened();
// A copy to be rendered later takes the X CLIPBOARD selection at once;
// the requests of other X programs wait until it is rendered.
void DisplayClipboardPromised(void (*render)());
// The program is about to wait for input: a promised copy that another X
// program asked for is rendered now and the requests answered. True when
// it rendered (messages may have been queued).
bool DisplayClipboardServe();
// The clipboard is asked about while closed (which formats it holds):
// text another X program copied since the last look is brought in first,
// as an open would, so the answer covers it.
void DisplayClipboardLook();

// ---- foreign windows
// Handle of the active X window of another program, 0 when the active X
// window is ours or there is none.
HWND DisplayForeignForeground();
// Handle of another X program that owns CLIPBOARD, 0 otherwise.
HWND DisplayForeignClipboardOwner();
// Title of a foreign window handle; false when hwnd is not one.
bool DisplayForeignTitle(HWND hwnd, std::string* title);
bool DisplayIsForeign(HWND hwnd);
// The thread id such a handle reports: no thread of the suite has it.
constexpr DWORD kForeignThreadId = 0xFFFF0001u;

}  // namespace voka
