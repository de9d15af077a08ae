// What the chemistry drawing tools need of the sketch view, the editing
// tools, the atom and perception services and the residue code: rubber-band
// and snap feedback, the grid and angle constraint, atom fusion, drawn bond
// ends, the other tools a press is handed to, and the dialogs the tools
// open. The headless stub records the feedback
// calls (tests read them back) and answers as a plain window with no grid;
// the view, tools and chemistry code replace chem_tool_seam.cpp.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"

#include <cstdint>
#include <string>

// Redraws the items carrying the bits, marks the sketch modified, clears
// their change flags and tells the OLE 1 document.
void RedrawMarkedObjs(Sketch* sketch, uint32_t bits);

// Angle steps of the drawing tools.
// Snaps the direction of start->end to steps of `degrees` from the base
// angle (degrees), keeping the segment's length.
void SnapAngleSteps(SkPoint start, SkPoint* end, double degrees, double baseAngle);

// Chemistry services.
// Marks changed the S-groups that touch changed items.
void MarkSgroupsTouchingChanged(Sketch* sketch);

// Residues: the residue bond code, the leaving-group test and the
// attachment question (dialog 2033; -1 when none is chosen).
int32_t AskResidueAttachment(Sketch* sketch, int32_t residueAtom);
// Adds the chosen attachment between the residue atom and the inner atom.
void AddResidueAttachment(Sketch* sketch, int32_t residueAtom, int32_t attachment, int32_t innerAtom);



// Test control and read-back of the headless stub.
struct ChemToolFeedback {
  int32_t snapMarkerShows;
};
ChemToolFeedback& StubChemToolFeedback();
void StubResetChemToolFeedback();
