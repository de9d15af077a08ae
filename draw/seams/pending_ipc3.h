// Stand-ins for what the transfer link calls of the sketch windows' work
// being built now.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/model/sketch_types.h"

// stand-in until the sketch windows' transfer-window reuse lands: always a
// new transfer window (message 1087 when six are open).
QELWindowRecord* OpenTransferWindow(Sketch* sketch, const char* title, const char* partner);
