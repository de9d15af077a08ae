// Connection tables, ring perception, aromaticity and ring order.
#pragma once

#include <cstdint>

// Neighbour entries hold atom numbers in 10 bits, and ring numbers are
// bytes with a table of 99: larger molecules are refused, not perceived
// wrongly (QvxPerceptionTooLarge tells the caller).
constexpr int kMaxPerceivedAtoms = 1023;
constexpr int kMaxRingNumber = 99;
constexpr int kLargestRing = 21;

int QvxBuildConnections(int16_t slot);
int QvxBuildNeighbours(int16_t slot);
int Findring(int16_t slot);
int QvxPerceiveAromatic(int16_t slot);
int QvxRingIsAromatic(int16_t slot, int ring);
int QvxCountElements(int16_t slot);
int QvxFindBond(int16_t slot, int a, int b);
int QvxMaxRingNumber(int16_t slot);
int QvxRingBondCount(int16_t slot, int ring);
// Bonds in ring order into out (at least kLargestRing entries) or null.
int QvxRingBonds(int16_t slot, int ring, int* out);
// Atoms in ring order into out (at least 20 entries).
int QvxRingAtoms(int16_t slot, int ring, int* out);
int QvxAtomBondTypes(int16_t slot, int atom);

// 1 when the slot is beyond what the perception can represent (more than
// 1023 atoms, or more than 99 rings found by the last Findring); the
// conversion then reports that the file is too large.
int QvxPerceptionTooLarge(int16_t slot);
// True when both ends of the bond are atoms of the slot.
bool QvxBondIsValid(int16_t slot, int bond);
