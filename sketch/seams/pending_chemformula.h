// The work the formula, coding and query-count code called through
// stand-ins has landed; its headers stand here. What is still to come is
// the Create Brackets dialog's record: its label fields, until the
// bracket tool exists.
#pragma once

#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/model/sketch_types.h"
#include "sketch/seams/bracket_seam.h"

#include <cstdint>

struct PendingBracketLabel {
  int32_t type, sruLabel, repeatCount, componentOrder;
};
PendingBracketLabel GetCreateBracketsLabel();
