// The text forms of an atom's lists: "[N,O,S]" for an atom list,
// "NOT [N,O]" for an excluded list, "R1R2" for an R-group atom's numbers.
#pragma once

#include "sketch/chem/records/atom.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// Writes the list text, cut at size characters (dst holds size + 1
// bytes); writes nothing at all when the atom has no list block.
void FormatAtomList(const SkAtom* atom, char* dst, int32_t size);
void SkFormatAtomList(Sketch* sketch, int32_t atom, char* dst, int32_t size);
// Empties dst, then appends "R%d" for each member, cut at size characters.
void FormatRGroupList(const SkAtom* atom, char* dst, int32_t size);
// Reads an atom-list text into the atom: kind 271 after a "NOT" prefix
// (any case), else 270, and a new list of the members. Unknown or empty
// symbols are left out and set *unknown (when given). 0, with the atom
// unchanged, when the text is no bracketed list.
int SkParseAtomListText(Sketch* sketch, int32_t atom, const char* text, int* unknown);
