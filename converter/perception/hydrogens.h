// Hydrogens, valence and atom bookkeeping on a whole slot.
#pragma once

#include <cstdint>

constexpr int kNoValenceRule = 15;
constexpr int kMaxImplicitHydrogens = 15;

int QvxSetKeepHydrogens(int value);
int QvxGetKeepHydrogens();
// Explicit hydrogens fold into their neighbours' counts; a hydrogen whose
// neighbour already carries 15 stays an atom (the count has four bits).
int QvxRemoveHydrogens(int16_t slot);
int QvxAddExplicitHydrogens(int16_t slot);
int QvxDeleteAtom(int16_t slot, int atom);
int QvxSwapAtoms(int16_t slot, int a, int b);
int QvxSwapBonds(int16_t slot, int a, int b);
int QvxReplaceAtomNumber(int16_t slot, int new_number, int old_number);
int QvxAtomBondCount(int16_t slot, int atom);
int QvxAtomBonds(int16_t slot, int atom, int* out, int max);
int QvxAtomNeighbours(int16_t slot, int atom, int* out, int max);
int QvxFreeValence(int16_t slot, int atom);
int QvxImplicitHydrogens(int16_t slot, int atom);
int QvxNumberFragments(int16_t slot);
int QvxSortByFragment(int16_t slot);
int QvxMarkGroupSide(int16_t slot, int label_atom, int crossing_bond);
int QvxMoveHiddenLast(int16_t slot);
int QvxLabelLeftOfNeighbours(int16_t slot, int atom);
int QvxLabelBelowNeighbours(int16_t slot, int atom);
int QvxHasCumulatedDoubleBonds(int16_t slot, int atom);
