// Group 3000 of the intrinsics: the drawing attributes of single sketch
// objects (type, box, pen, fill, opacity, arrowheads, the locked mark,
// texts and fonts) and the PL default text font.
#pragma once

#include "pl/core/pl_types.h"

namespace pl {

void PLDispatchGroup3000(XILArgs* record, int localNumber);

}  // namespace pl
