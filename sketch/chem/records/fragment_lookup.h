// Abbreviations and fragments for typed labels: a label names a drawing or
// molfile of the template directory, tried under a few spellings (as
// typed, with "O2"/"CH3" abbreviated, written backwards group by group).
// A typed label becomes a file name only after everything up to the last
// "/", "\" or ":" and from the first "." is cut off, and only the template
// directory is searched.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kFragmentNameSize = 20;
constexpr int32_t kFragmentFilter = 30;
constexpr int32_t kUnreadableDrawing = 1007;

// The fragment a label names, read from the template directory; null when
// there is none. outName (kFragmentNameSize + 1 bytes) gets the name the
// fragment goes by; *formulaLike and *reversed (either may be null) tell
// whether the name reads as a formula and whether a backwards spelling
// matched. An empty name, "con" in any case or a control character give
// none. A leading "?" asks for any drawing instead (ChooseFragmentFile).
Sketch* LoadFragmentForLabel(const char* text, char* outName, int* formulaLike, int* reversed);

// The open dialog on drawings ("*.skc"); the drawing chosen, or null when
// cancelled or unreadable (message 1007 names the file). fileName (260
// bytes) gets the chosen name.
Sketch* ChooseFragmentFile(char* fileName);

// Rewrites an all-lower-case formula-like name with capital first letters
// (ch3 -> CH3); answers 1 when the name reads as a formula. out holds size
// bytes.
int NormalizeFormulaName(char* out, const char* name, int32_t size);
// "O2" -> "OO" and "CH3" -> "Me", left to right; 1 when one was made.
int SubstituteAbbreviations(char* out, const char* text, int32_t size);
// The name written backwards group by group (OMe -> MeO, CO2H -> HO2C).
void ReverseFormulaGroups(char* out, const char* text, int32_t size);
// The file name part of a typed label: after the last separator, before
// the first "."; 0 when nothing usable is left.
int FragmentBareName(char* out, const char* text, int32_t size);
