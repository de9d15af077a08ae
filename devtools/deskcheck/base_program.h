// The database program under the check: its states (each mode with
// nothing, one box and several boxes selected) and the table-box check
// (columns chosen in Table Properties lie within the table on the screen
// and on the printed page).
#pragma once

#include "devtools/deskcheck/walk.h"

#include <functional>
#include <string>
#include <vector>

namespace deskcheck {

// The database program on a database whose default form has structure,
// text and number boxes and a table box. modes: the modes walked (0 Forms,
// 1 Query, 2 Browse, 3 Update), each with its three selections.
Program BaseProgram(const std::vector<int>& modes);

// Draws a table box with the table tool in Forms mode, chooses its
// columns in Table Properties as a user does (a field in place of
// "(no field)", two more added, one removed), checks that every column
// lies within the table on the screen and on the printed page, and saves
// the form (File > Save Form), so the walks find a table box in it. One
// line per check; the number of failures.
// Puts the form window into mode (its mode button clicked; a question on
// the way answered with Enter); false when it is not in that mode after.
bool SetBaseMode(Session* s, int mode);

// The form window (the window the mode buttons are drawn in), or null; and
// the mode its buttons show (-1: none pressed).
const WinRec* BaseFormWindow(const AgentState& s);
int BaseFormMode(const AgentState& s, uint32_t form);
// The frame: the top-level window with the menu bar, or 0.
uint32_t BaseFrame(const AgentState& s);

// With DESKCHECK_DUMP set: the windows and drawn parts, on standard error.
void DumpState(const AgentState& s);

// login: called while the program has no form window up, to answer what
// it asks on the way (a remote database's login dialog).
int CheckTableBoxes(Session* session, Tally* tally, const std::function<bool()>& login = {});

}  // namespace deskcheck
