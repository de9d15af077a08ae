// The walk over every command of every menu of a program: for each state
// the program's table names (a selection, a mode), each menu of the frame
// is opened with the mouse and each item clicked, submenus included; the
// windows a command opens are checked and closed. One line per command.
#pragma once

#include "devtools/deskcheck/desk.h"
#include "devtools/deskcheck/window_checks.h"

#include <functional>
#include <string>
#include <vector>

namespace deskcheck {

struct Session {
  Desk* desk = nullptr;
  AgentState state;
  std::string program;
  std::vector<std::string> argv;
  std::string folder, home, log;
  uint32_t frame = 0;  // the window whose menu bar is walked

  bool Sync() { return desk->Sync(&state); }
  const WinRec* Frame() const { return state.Find(frame); }
  // Opens the menus along path (bar item, then items) with the mouse; the
  // items of the last menu opened. False when an item of the path is not
  // there (its text goes to missing).
  bool OpenPath(const std::vector<std::string>& path, std::vector<MenuEntry>* items, std::string* missing);
  // Closes every open menu (Esc per level, as a user backs out).
  bool CloseMenus();
  // The items of the popup opened last (the one not in `seen`).
  std::vector<MenuEntry> NewestMenu(const std::vector<uint32_t>& seen) const;
};

struct Program {
  std::string name;
  std::vector<std::string> states;
  // After a start: the program shows what the walk works on.
  std::function<bool(Session*)> prepare;
  // Before each command: state i set up (mode, selection).
  std::function<bool(Session*, int)> select;
  // Which window of the state has the menu bar to walk (0: none yet).
  std::function<uint32_t(const AgentState&)> frame;
  // How windows opened in state i are left.
  std::function<Leave(int)> leave;
  // Whether the program still shows what the walk works on (a database
  // program with its form window); when not, it is started again. Unset:
  // the frame is enough.
  std::function<bool(const AgentState&)> usable;
  // After a command: false when it left the program without what the walk
  // works on (the drawing closed or emptied); the program is then started
  // again before the next command. Unset: always intact.
  std::function<bool(Session*)> intact;
};

// Menu text as the user reads it: without "&" and the accelerator part.
std::string PlainMenuText(const std::string& text);

// Runs the whole walk; prints one line per command and the counts; the
// number of failures that are not known faults.
int Walk(Desk* desk, Session* session, const Program& program, Tally* tally);

}  // namespace deskcheck
