// Element table of the classification library: symbols, nominal masses,
// normal valences and lone-pair electrons, by element number.
#pragma once

#include <cstdint>

namespace rxtype {

constexpr int16_t kElementAny = 154;  // "R": any atom that is not a real element

// Symbol of element z (1..254); "" when the entry is empty or outside.
const char* elementSymbol(int32_t z);
// First element whose symbol equals `symbol` (an empty symbol matches the
// first empty entry); 154 when none does.
int16_t elementNumber(const char* symbol);
int16_t nominalMassOf(int32_t z);
int16_t normalValence(int32_t z);
int16_t lonePairsOf(int32_t z);

}  // namespace rxtype
