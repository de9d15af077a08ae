// The fusion preview of a selection dragged by one of its bonds onto a
// bond of another structure, and the fusion at the release.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

struct BondFusionDrag {
  Sketch* bondLevel = nullptr;  // the dragged bond; -1 when the drag is
  int32_t bond = -1;            // not by a fusable bond
  Sketch* targetLevel = nullptr;  // the bond the preview lies on; -1 when
  int32_t target = -1;            // no preview is shown
  Sketch* lastLevel = nullptr;  // the bond the preview lay on last: hit
  int32_t lastTarget = -1;      // again, the other orientation is shown
  int swap = 0;
};

// Notes the picked item when it is a fusable bond.
void StartBondFusion(BondFusionDrag* drag, Sketch* level, int32_t item);
// One step of a started move (the moving set flagged 8, the undo snapshot
// taken): shows, keeps or leaves the preview. 1 when the step was the
// preview's, 0 when the set moves as usual.
int TrackBondFusion(Sketch* sketch, BondFusionDrag* drag, SkPoint point);
// At the release with the preview shown: lays the set onto the target bond
// for good, joins the structures and fuses the coinciding atoms; the
// dragged bond's new index and sketch are left in the record. 1 when fused.
// When either structure is (or lies in) a 3D model, the "Lost Original
// Coordinates" question comes first: OK fuses and the models lose their
// state; Undo leaves the set where the drag began, sets the pending undo
// request and fuses nothing (0).
int FinishBondFusion(Sketch* sketch, BondFusionDrag* drag);
