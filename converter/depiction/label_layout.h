// Atom labels: which atoms are labelled, their texts (symbol, hydrogens,
// isotope, charge, radical, number) and the cells they are drawn in.
#pragma once

#include <cstdint>

struct AtomRec;

constexpr int kLabelCells = 600;     // the last one stays the zero cell
constexpr int kLabelStrings = 2000;  // bytes of whole-string labels
constexpr int kLabelTextSize = 40;

struct LabelCell {
  int16_t code;
  int16_t offset;
  int32_t x, y;
  int32_t x1, y1, x2, y2;
};

int QvxCalcDrawText(int16_t slot);
int QvxTextAtomLabel(int16_t slot, AtomRec* atom, int n, char* out);
int QvxShouldDrawLabel(AtomRec* atom, int16_t slot, int n);
int HdDrawAllText();
int QvxPointInLabel(int32_t x, int32_t y);
int QvxFreeAllText();
// Tests: the laid-out cells and their strings, null when there are none.
const LabelCell* QvxLabelCellsForTest();
const char* QvxLabelStringsForTest();
