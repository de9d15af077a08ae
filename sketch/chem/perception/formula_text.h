// Formula, weight, exact mass and composition of a set of element counts:
// the Hill-order formula text, the percent composition by weight, the
// formula-index order, the weight and mass texts' precision and the
// optional exact-mass table file.
#pragma once

#include "sketch/chem/perception/formula_counts.h"

#include <cstdint>

// The print order of elements 1..103: carbon, hydrogen, then by symbol in
// byte order, lawrencium directly after lutetium.
const int32_t* HillOrderTable();

// Writes the Hill formula into text (size characters and a NUL); 0 when it
// was cut because fewer than five characters of room remained.
int FormatHillFormula(const ElementCounts& counts, char* text, int32_t size);
// "%-4s%6.2lf%%   " per element in formula order, trailing blanks removed.
void FormatComposition(const ElementCounts& counts, char* text, int32_t size);
// -1, 0 or 1 in formula-index order; a missing first array sorts after.
int CompareFormulaCounts(const ElementCounts* a, const ElementCounts* b);

// Counts times average masses, plus the isotope shift.
double FormulaWeight(const ElementCounts& counts, double shift);
// Counts times exact masses (the table when loaded, else nominal masses),
// plus the integer isotope shift.
double FormulaExactMass(const ElementCounts& counts, int32_t shift);

// Decimal places of weight and mass texts, 0..6 (2 at start).
void SetMolValuePrecision(int32_t places);
int32_t GetMolValuePrecisionForTest();
// "%.*lf" with the precision into a 32-character buffer.
void FormatMolValue(double value, char* out32);

// Reads the exact-mass table: lines 1..103 the elements in order (symbol
// in columns 1-3, value in 12-22), later lines other entries above 103. 1
// on success or for an empty name; 0 leaves the nominal masses in force.
int LoadExactMassTable(const char* name);
int IsExactMassTableLoadedForTest();
