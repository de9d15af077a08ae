// The small symbol tables of property values in the text form of the
// sketch file (pen styles, units, bond codes), in the 22-byte row layout
// of the resource tables.
#pragma once

#include <cstdint>

const uint8_t* PenStyleSymbols();
const uint8_t* UnitSymbols();
const uint8_t* BondTypeSymbols();
const uint8_t* BondStereoSymbols();
const uint8_t* BondTopologySymbols();
const uint8_t* BondQueryTopologySymbols();
const uint8_t* ReactingCenterSymbols();
