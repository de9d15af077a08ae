// What the walk needs to know of each program: its states, how they are
// set up through the program's own windows, and which window is its frame.
#pragma once

#include "devtools/deskcheck/walk.h"

namespace deskcheck {

// The drawing program on fixture (a reaction file) with a text added and
// a template page open.
Program DrawProgram(const std::string& fixture);

}  // namespace deskcheck
