// Calls of the molfile writer into reaction services that other work
// builds; each is a stand-in until it lands.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// stand-in until the reaction services land: the connector objects of the
// level (plus signs, reaction arrows, lines) taken from left to right,
// one between each two neighbouring components; the connector at the
// position (1 .. components - 1), -1 for none.
int32_t GetComponentConnector(Sketch* sketch, int32_t position);
