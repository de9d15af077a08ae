// The test agent: how a test harness drives the headless programs.
//
// The agent is off unless the harness switches it on (VokaTestAgentEnable
// before start-up, or the environment setting VOKA_TEST_AGENT=1); no file
// beside a program can switch it on. While it is on, its script runs from
// inside the platform's message waits whenever the queue is empty, so one
// script answers nested modal loops on the one user-interface thread, and
// a wait for a timer moves the clock to the timer's due time at once.
//
// A step that waits for a window runs when that window exists; if nothing
// else can happen while it waits, the step fails (it is dropped and
// counted in VokaAgentFailures) so a run never hangs. When the script is
// used up, the waits follow the idle rule of platform/windows.h.
//
// The input calls work whether the agent is on or not: they put mouse and
// keyboard messages into the queue as the hardware would, for the window
// under the point (or the capture window) and the focus window.
#pragma once

#include "platform/windows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

void VokaTestAgentEnable(bool on);
bool VokaTestAgentIsOn(void);
// Drops the script, the failures and the input state; the agent stays as
// it was switched.
void VokaAgentReset(void);

// ------------------------------------------------------------------ input
enum VokaMouseButton { VOKA_BUTTON_LEFT = 0, VOKA_BUTTON_RIGHT = 1, VOKA_BUTTON_MIDDLE = 2 };
// x and y are client coordinates of hwnd. FALSE when the point hits no
// window of the program or the window hit is disabled (the input is lost,
// as a click on a disabled window is).
BOOL VokaAgentMouseMove(HWND hwnd, int x, int y);
BOOL VokaAgentMouseDown(HWND hwnd, int x, int y, int button);
BOOL VokaAgentMouseUp(HWND hwnd, int x, int y, int button);
BOOL VokaAgentClick(HWND hwnd, int x, int y, int button);
BOOL VokaAgentDoubleClick(HWND hwnd, int x, int y, int button);
// A key going down or up, to the focus window (else the active window).
// With Alt down and Ctrl up, keys arrive as WM_SYSKEYDOWN/WM_SYSKEYUP.
void VokaAgentKey(UINT vk, bool down);
// Presses and releases the keys that type text (with Shift where the US
// layout needs it); a character no key makes arrives as WM_CHAR alone.
void VokaAgentTypeText(const char* text);
// A menu command: WM_COMMAND with the id (high word 0, lParam 0).
BOOL VokaAgentCommand(HWND hwnd, UINT id);

// ----------------------------------------------------------------- script
// Runs step when the queue is next empty.
void VokaAgentAddStep(std::function<void()> step, const char* what = "step");
// Runs step with the first visible window of that class and title (either
// may be null: any) once one exists, searching top-level windows and
// their descendants.
void VokaAgentWhenWindow(const char* cls, const char* title, std::function<void(HWND)> step);
// Moves the clock on by ms when the queue is next empty.
void VokaAgentAdvanceClock(uint32_t ms);
size_t VokaAgentPendingSteps(void);
int VokaAgentFailures(void);
// What failed, one line per failure.
std::vector<std::string> VokaAgentFailureLog(void);

// -------------------------------------------------------------- read back
struct VokaWindowInfo {
  HWND hwnd = 0;
  HWND parent = 0;  // 0 for a top-level window
  std::string cls;
  std::string text;
  RECT rect = {0, 0, 0, 0};    // window, screen coordinates
  RECT client = {0, 0, 0, 0};  // client area, screen coordinates
  DWORD style = 0;
  int id = 0;
  // The menu of a top-level window (0 for none); its items are read back
  // through the menus area's own calls.
  HMENU menu = 0;
  bool visible = false;
  bool enabled = false;
};
bool VokaAgentWindowInfo(HWND hwnd, VokaWindowInfo* info);
// The windows directly under parent (0: top-level windows), top of the
// z-order first.
std::vector<VokaWindowInfo> VokaAgentListWindows(HWND parent);
// Parts a program draws inside a window itself (tool-bar buttons, the
// boxes of a form), for a checker in another process that acts where the
// user sees them. Describers are added once at start; each adds the parts
// of the windows it knows (rectangles in screen coordinates).
struct VokaDrawnPart {
  std::string kind;  // "button", "box", "table", "column"...
  int id = 0;
  RECT rect = {0, 0, 0, 0};
  int state = 0;
  std::string text;
};
void VokaAgentAddPartDescriber(std::function<void(HWND, std::vector<VokaDrawnPart>*)> describer);
// What the describers say of hwnd.
std::vector<VokaDrawnPart> VokaAgentDrawnParts(HWND hwnd);
// The first window, depth first from the top-level windows, with that
// class and title (either may be null).
HWND VokaAgentFindWindow(const char* cls, const char* title);
// Puts the top-level window with that class and title (either may be null)
// in front of the session, looking in this process first and then in the
// user's other suite processes; false when there is none.
bool VokaAgentSetForeground(const char* cls, const char* title);
