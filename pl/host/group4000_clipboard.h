// The clipboard intrinsics of group 4000: formats a PL program registers
// by name, PL buffers put on and taken from the clipboard, and data that
// travels inside a picture's comments.
#pragma once

#include "pl/host/intrinsic_args.h"

#include <cstdint>

namespace pl {

// The platform clipboard format of a PL clipboard type: 0 and up an entry
// of the data-format table, -n the predefined format n; 0 for none.
uint32_t PLClipboardFormat(int32_t clipboardType);

// Serves the clipboard numbers; false for other numbers.
bool DispatchClipboardIntrinsic(const HostArgs& a, int number);

}  // namespace pl
