// Reaction preparation: loads the caller's records into the library's work
// copies, checks them, removes explicit hydrogens, derives valences, rebuilds
// the bond tables, perceives rings and pairs every row with its reverse.
#pragma once

#include "reaction/rxmap32/reaction_sides.h"

namespace rxmap {

int32_t prepRx(RxMolRecord* molecules, RxReactionRecord* reaction);

// Sorts the rows by first atom * 300 + second atom, recomputes bfirst and
// blast, and adds missing reverse rows while the record has room for
// `rowCapacity` rows.
void rebuildBondTable(RxMolRecord* mol, int32_t rowCapacity);

}  // namespace rxmap
