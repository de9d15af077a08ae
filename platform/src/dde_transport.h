// What the process link does with DDE messages on their way between the
// user's suite processes: memory blocks named in lParam travel as bytes.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/win_types.h"

namespace voka {

bool DdeIsMessage(UINT msg);
// Before sending to process `peer`: the bytes of a block the message names
// (true when there is one), and lParam as the peer must see it.
bool DdeOutgoing(pid_t peer, UINT msg, LPARAM* lp, std::string* block);
// On arrival from process `peer`: lParam with the block's bytes made a
// block of ours.
LPARAM DdeIncoming(pid_t peer, UINT msg, LPARAM lp, const std::string& block, bool has_block);

}  // namespace voka
