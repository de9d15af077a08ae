// Functions that other work in progress builds, declared here under their
// own names with the smallest stand-ins so that the formula, coding and
// query-count code can be built and tested now. Each is a stand-in until
// its own code lands.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Stand-in until data S-groups land: the query operator of a data
// S-group's value text; the stand-in knows no operators (0).
int32_t SkGetDataSgroupQueryOp(Sketch* sketch, int32_t item);

// Stand-ins until structure matching lands.
// A copy of the sketch for the tests and the formula (DuplicateSketch,
// which starts the copy without perception and match data).
Sketch* CopySketchForMatch(Sketch* sketch);
// The ungrouped form with atoms first (SetSketchStructureForm 1101 and
// SortSketchForExport); reactions are not regrouped by the stand-in.
Sketch* NormalizeSketchStructure(Sketch* sketch);
void DisposeSketchAndMatchData(Sketch* sketch);
// The stand-in calls a sketch a reaction only when it holds a grouped
// reaction scheme item.
int IsSketchRxn(Sketch* sketch);

// Stand-in until the bracket tool lands: whether the Create Brackets
// dialog edits this S-group (never, without the tool), and the label
// fields of its record.
int IsPendingBracketSgroup(Sketch* sketch, int32_t sgroup);
struct PendingBracketLabel {
  int32_t type, sruLabel, repeatCount, componentOrder;
};
PendingBracketLabel GetCreateBracketsLabel();
