// The system intrinsics of group 4000: cursor, directories, PL file
// types, printer set-up, window titles, help and the date order.
#pragma once

#include "pl/host/intrinsic_args.h"

namespace pl {

// Serves those numbers; false for other numbers.
bool DispatchSystemIntrinsic(const HostArgs& a, int number);

}  // namespace pl
