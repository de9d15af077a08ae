// The valence check run after edits: an alias that is only an element with
// its usual hydrogens (OH, NH2) becomes that element, and atoms whose bonds
// exceed their valence are marked so that the sketch window can offer to
// undo the edit or lower bond orders.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Alias resolution, then the implicit-hydrogen count is stored; an atom
// newly found overvalent gets the valence mark and the root sketch the
// warning flag. Residue atoms and other items are left alone.
void CheckAtomValence(Sketch* sketch, int32_t atom);
void CheckBondAtomsValence(Sketch* sketch, int32_t bond);
// Sets the valence mark on the atom, taking the mark bit on first use.
void MarkValenceOverflow(Sketch* sketch, int32_t atom);
uint32_t GetValenceMarkBit();
void SetValenceMarkBit(uint32_t bit);
// 1 when making every multiple bond of each marked atom single would cure
// it (also when nothing is marked).
int CanReduceBondOrders(Sketch* sketch);
// Lowers bond orders at every marked atom until its valence fits,
// unselected bonds first; 1 when the tree could be walked.
int ReduceBondOrders(Sketch* sketch);
// Clears the warning flag of the root sketch and the valence mark on the
// whole tree and gives the mark bit back.
void ClearValenceWarning(Sketch* sketch);

// Turns an alias that is an element with its usual hydrogens, or a
// lower-case element symbol, into that element.
void ResolveAliasElement(SkAtom* atom);
// Element number of a text of the form element plus hydrogens ("NH2",
// "H2N", "OH") and its hydrogen count; -1 when it is none.
int32_t ParseHydrideAlias(const char* text, int32_t* hydrogens);
int32_t ParseHydrideAliasEx(const char* text, int strict, int32_t* hydrogens);
