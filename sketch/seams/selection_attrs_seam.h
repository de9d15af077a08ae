// What the Text menu needs of the selection code that lands later: the
// summary of what is selected, the attributes and font the selected
// objects share, and applying an attributes record or a font to them. The
// stand-ins know only the top level: the summary counts the selected items
// and notes a selected text object; the common attributes are the current
// ones; there is no common font unless a test sets one; applying records
// what was asked and changes nothing.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// What the selection consists of, in the order menu updates and dialogs
// read it (flags 0 or 1).
struct SelectionSummary {
  int32_t selectedCount, arrowheadCount, visitedCount, reserved1, canUngroup, hasPolyline, hasUnsmoothed,
      hasSmoothed, hasExcluded, looseBondCount, wholeOrBranched, notEmpty, hasReactionPart, hasRgroupLabel,
      hasResidue, hasSuperatom, hasClassedResidue, residueLinkSelected, hasMolecule, hasLinkedGroup, hasBonds,
      metaIndex, oleIndex, looseAtomCount, reserved2, residueOnly, allRgroupLabels, hasPlus, allPlus,
      hasArrowheads, hasGraphic, allGraphic, hasText, hasRlogic, allRlogic, hasNoStructure, allNoStructure,
      queryAtomCount, queryBondCount, hasChiralFlag, hasLinkNode, hasArrowCapable, hasLine, hasArc, hasBox,
      hasEllipse, hasBracketRect, reserved3, hasPolygon, single3D, count3D, kinds3D, singleNoStructure,
      singleRlogic, singleRgroupLabel, rgroupAtomCount, reserved4, hasBracketSgroup, hasDataSgroup,
      onlyDataSgroups, onlyBracketSgroups, canFlipRepeat;
};

void GetSelectionSummary(Sketch* sketch, SelectionSummary* out);
void GatherSelectionAttributes(Sketch* sketch, ObjectAttributes* out);
void ApplyAttributesToSelection(Sketch* sketch, const ObjectAttributes* attrs);
// The font the selected objects share; 0 when no selected object has one.
int GatherSelectionFont(Sketch* sketch, FontSpec* out);
void ApplyFontToObjects(Sketch* sketch, const FontSpec* font);

// Stand-in control and read-back: the common font GatherSelectionFont
// answers (null: none), and the last font and attributes applied.
void StubSetSelectionFont(const FontSpec* font);
const FontSpec* StubLastAppliedFont();
const ObjectAttributes* StubLastAppliedAttributes();
void StubResetSelectionApplied();
