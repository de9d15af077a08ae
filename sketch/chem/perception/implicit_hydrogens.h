// Implicit hydrogens by the valence-electron rule of the main-group
// elements. They are never stored: every reader derives them from the atom.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// The atom's valence, 0 or more: an explicit valence code wins (15 is
// zero); R#, transition and heavy-row elements and codes without an
// element give 0; charge, radical and R-group attachment points lower it.
int32_t ComputeAtomValence(const SkAtom* atom);
// Valence minus bond-order sum; negative when the bonds exceed the
// valence, 0 whenever the valence is 0.
int32_t GetImplicitHydrogens(const SkAtom* atom);
// |(element - charge - 2) mod 8| with the remainder signed as the dividend;
// element - charge taken as 0 when not positive.
int32_t GetValenceElectronCount(const SkAtom* atom);
// 1 when a new bond of this order continues the atom's one bond in a
// straight line (its valence electrons equal the order sum plus the order).
int IsLinearSproutCentre(const SkAtom* atom, int32_t order);
// Refreshes the cached implicit-hydrogen count of an atom item; an atom
// whose bonds exceed its valence sets the valence-exceeded flag of the root
// sketch. Residue atoms and other items are left alone. Answers 1.
int UpdateAtomHydrogens(Sketch* sketch, int32_t item);
