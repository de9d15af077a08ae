// The text form of an atom list: "[N,O,S]" for a list, "NOT [N,O]" for an
// excluded list, as atom symbols and the sketch file write it.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Writes the atom's list into dst (size bytes, always terminated); the
// length written. Elements without a symbol are left out; a text that
// does not fit ends at the last whole symbol with "]".
int32_t FormatAtomList(Sketch* sketch, int32_t atom, char* dst, int32_t size);
int32_t SkGetAtomListText(Sketch* sketch, int32_t atom, char* dst, int32_t size);
// Parses a bracketed list into the atom: kind 270 (271 for "NOT [") and a
// new list of its elements; *kind (when given) receives the kind. 0, with
// the atom unchanged, when the text is not a bracketed list of known
// symbols.
int SkParseAtomListText(Sketch* sketch, int32_t atom, const char* text, int32_t* kind);
