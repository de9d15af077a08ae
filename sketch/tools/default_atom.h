// The default atom and default bond: every new atom and bond starts as a
// copy of them. The default atom always equals its template (carbon with
// the display settings of the drawing program) apart from its element,
// which the atom pages, label parsing and settings change through the
// record GetDefaultAtom answers.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch_types.h"

SkAtom* GetDefaultAtom();
void CopyDefaultAtom(SkAtom* out);
void SetDefaultAtom(const SkAtom* atom);
void ApplyDefaultAtomToAtom(Sketch* sketch, int32_t item);
// A new atom item: the default atom's shown flags, carbon, the next atom
// number of the tree, the default font, the current attributes and the
// settings' number size and hydrogen labels.
void InitNewAtom(Sketch* sketch, int32_t item);
// Restyles an object merged from a template (walker callback; answers 1).
int RestyleMergedObjCB(Sketch* sketch, int32_t item, void* data);
void CopyDefaultBond(SkBond* out);
void ApplyDefaultBondToBond(Sketch* sketch, int32_t item);
void MergeIntoDefaultBond(const SkBond* bond);
