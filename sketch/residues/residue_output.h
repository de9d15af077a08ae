// Residues around molfile output and input: every residue is expanded
// before a connection table is written (its superatom S-group flagged as
// not expanded, so that a reader contracts it again), and the superatoms a
// reader meets without the expanded flag are contracted into residue
// atoms.
#pragma once

#include "sketch/model/sketch.h"

void ExpandResiduesForOutput(Sketch* sketch);
// Skipped while suppressed.
void ContractUnexpandedSuperatoms(Sketch* sketch);
// Keeps the superatoms of a read structure expanded while on. The
// readers of this suite always contract (they read with wrapping on), so
// only a caller that wants the expanded form sets it.
void SetSuppressRecontraction(int on);
