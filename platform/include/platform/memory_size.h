// The byte count a global block was asked for. GlobalSize answers the
// rounded size the block really holds, as the system's does; data that
// travel between programs (DDE) must arrive with exactly the bytes sent,
// not the slack after them.
#pragma once

#include "platform/win_types.h"

// The bytes asked for at the last GlobalAlloc or GlobalReAlloc of the
// block; 0 for an unknown or discarded handle.
SIZE_T VokaGlobalDataSize(HGLOBAL hMem);
