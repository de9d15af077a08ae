// The words of the periodic table's info box: the valence text of an
// element, an atom list split over two lines, and the texts of the box for
// the current choice with their line and column.
#pragma once

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kAtomListLineLimit = 29;

// "any" for a first valence byte 0, "0" for 15, else the valences joined
// by ", ".
std::string FormatElementValences(const ElementRec& element);
// A list text on two lines of at most 29 characters each, cut after whole
// members; a rest that does not fit ends line 2 with "...]".
void SplitAtomListText(const char* text, std::string* line1, std::string* line2);

struct ElementInfoText {
  int32_t line;    // from 1
  int32_t column;  // from 1
  std::string text;
};
// What the info box shows for the code (0 none, 270/271 the list of the
// atom, else an element of the table) in a box of that many columns.
std::vector<ElementInfoText> ElementInfoTexts(int32_t code, const SkAtom* listAtom, const ElementRec* table,
                                              int32_t columns);
