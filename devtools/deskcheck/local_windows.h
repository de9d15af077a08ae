// Records of this process's own windows, as the read-back would give them
// (for the headless survey of the templates).
#pragma once

#include "devtools/deskcheck/agent_state.h"
#include "platform/platform.h"

#include <vector>

namespace deskcheck {

WinRec RecordOf(HWND hwnd);
// hwnd's descendants, depth first.
std::vector<WinRec> DescendantRecords(HWND hwnd);

}  // namespace deskcheck
