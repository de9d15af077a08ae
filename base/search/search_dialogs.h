// The option dialogs of the Search menu: Current Mol (4521), Similarity
// Values (4522) and Formula Query (4555). Their choices are kept for the
// session.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

// 1 on OK.
int32_t CurrentMolDialog(QELWindowRecord* window);
int32_t CurrentMolOption();  // 10 exact … 14 flexmatch
const char* FlexmatchSwitches();
int32_t SimilarityDialog(QELWindowRecord* window, int32_t reaction);
int32_t SimilarityType();  // 14 normal, 15 super, 16 sub
int32_t SimilarityStructureValue();
int32_t SimilarityCentreValue();
int32_t FormulaQueryDialog(QELWindowRecord* window);
const char* FormulaText();
int32_t FormulaExact();
