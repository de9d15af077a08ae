// The compact molecule coding: the connection table of one sketch level
// (atoms, bonds, elements, charges, isotopes, valences, radicals, query
// atoms and bonds, stereo bonds, chiral flags, reaction roles and, when
// needed, coordinates) as a dense little-endian bit stream, and back. The
// structure is walked as a breadth-first spanning tree, so tree bonds cost
// a parent index and a 4-bit code; ring closures, element groups and the
// rarer properties follow in counted sections.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Why the last PackCompactMolecule gave no stream, or why the last
// UnpackCompactMolecule refused its input.
enum CompactCodingStatus : int32_t {
  kCompactOk = 0,
  kCompactNoAtoms = 1,          // null sketch or no atoms: nothing to code
  kCompactTooManyIndices = 2,   // max(atoms, bonds + chiral items) + 1 >= 8192
  kCompactTooManyExtras = 3,    // atom or bond extra records exceed their count field
  kCompactCoordinateRange = 4,  // coordinate range of 65536 or more
  kCompactValueRange = 5,       // a value wider than its field (charge, isotope, list, code)
  kCompactBadStructure = 6,     // a bond without two distinct atoms of the level
  kCompactNoMemory = 7,
  kCompactBadStream = 8,        // unpacking: an index, count or code out of range
};

// The stream of the sketch's top-level atoms and bonds (qelfree it) and its
// length in bytes; null with length 0 when the structure cannot be coded
// (CompactCodingLastStatusForTest says why).
uint8_t* PackCompactMolecule(Sketch* sketch, int32_t* length);
// A new sketch from a stream of the given length in bytes. No stream gives
// an empty sketch; a stream whose indices or counts do not fit its header
// gives null. The rebuild flag asks for coordinates and reaction
// components even when no stereo record or double bond demands them: a
// reaction then comes back flattened, its atoms naming one molecule group
// per component, the groups chained as a reaction scheme and numbered.
Sketch* UnpackCompactMolecule(const uint8_t* stream, int32_t length, int rebuild);
CompactCodingStatus CompactCodingLastStatusForTest();
