// Buttons that PL programs add to the button list of the current sketch
// window: bitmap buttons from a resource module and text buttons in the PL
// default font, each bound to a PL routine. InitButton checks and holds a
// definition; the next add uses it.
#pragma once

#include "core/framework/window_table.h"
#include "pl/host/intrinsic_args.h"

#include <cstdint>

namespace pl {

// Serves the button numbers of group 4000; false for other numbers.
bool DispatchButtonIntrinsic(const HostArgs& a, int number);

// The area the PL buttons of a window cover and its PL tool button (0
// none); both empty for a window without PL buttons.
RECT PLButtonAreaForTest(QELWindowRecord* window);

// The label font of a PL text button: the PL default font at its size in
// the window's device units; the caller deletes it.
HFONT CreatePLButtonFont(QELWindowRecord* window);

void PLResetButtonsForTest();

}  // namespace pl
