// The checks made on each window a command opens: on the screen above its
// owner, every text whole in its control, Tab reaching every enabled
// control, Esc and Enter doing what the buttons say, a spin field stepping
// once per quick click. The window is closed afterwards as asked.
#pragma once

#include "devtools/deskcheck/agent_state.h"
#include "devtools/deskcheck/desk.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace deskcheck {

// How the window is left once checked.
enum class Leave { kEsc, kEnter };

struct Tally {
  int commands = 0;
  int windows = 0;
  int texts = 0;
  int tab_checks = 0;
  int key_checks = 0;
  int spin_checks = 0;
  int failures = 0;
  std::map<std::string, int> not_applicable;  // reason -> count
};

struct WindowResult {
  std::vector<std::string> failures;
  std::vector<std::string> opened;  // titles, for the command's line
};

class WindowChecker {
 public:
  WindowChecker(Desk* desk, Tally* tally) : desk_(desk), tally_(tally) {}
  // Checks window hwnd (new on the screen in state) and closes it; what
  // it opened in turn (a message box after Enter) is checked and closed
  // too. state is brought up to date. False when the program stopped
  // answering.
  bool CheckAndClose(AgentState* state, uint32_t hwnd, Leave leave, WindowResult* result, int depth = 0);

 private:
  void CheckStacking(const AgentState& s, const WinRec& w, WindowResult* r);
  void CheckTexts(const AgentState& s, const WinRec& w, WindowResult* r);
  bool CheckTab(AgentState* s, const WinRec& w, WindowResult* r);
  bool CheckSpins(AgentState* s, uint32_t hwnd, WindowResult* r);
  bool Close(AgentState* s, uint32_t hwnd, Leave leave, WindowResult* r, int depth);
  void NotApplicable(const std::string& why) { ++tally_->not_applicable[why]; }
  Desk* desk_;
  Tally* tally_;
  std::set<std::string> surveyed_;
};

std::string Describe(const WinRec& w);
bool IsDialog(const WinRec& w);
// Windows shown now that were not shown before (menus and tips left out).
std::vector<uint32_t> NewWindows(const AgentState& before, const AgentState& after);
bool Shown(const AgentState& s, uint32_t hwnd);

}  // namespace deskcheck
