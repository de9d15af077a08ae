// What the selection consists of, gathered in one walk: counts, kinds, and
// whether whole molecules or loose atoms and bonds are among it. Menus,
// the Edit Objects dialog, the text commands and the procedure language
// decide from it what to offer.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// 62 ints; flags are 0 or 1.
struct SelectionSummary {
  int32_t selectedCount;
  int32_t arrowheadCount;
  int32_t visitedCount;
  int32_t reserved1;
  int32_t canUngroup;
  int32_t hasPolyline;
  int32_t hasUnsmoothed;
  int32_t hasSmoothed;
  int32_t hasExcluded;
  int32_t looseBondCount;
  int32_t wholeOrBranched;
  int32_t notEmpty;
  int32_t hasReactionPart;
  int32_t hasRgroupLabel;
  int32_t hasResidue;
  int32_t hasSuperatom;
  int32_t hasClassedResidue;
  int32_t residueLinkSelected;
  int32_t hasMolecule;
  int32_t hasLinkedGroup;
  int32_t hasBonds;
  int32_t metaIndex;
  int32_t oleIndex;
  int32_t looseAtomCount;
  int32_t reserved2;
  int32_t residueOnly;
  int32_t allRgroupLabels;
  int32_t hasPlus;
  int32_t allPlus;
  int32_t hasArrowheads;
  int32_t hasGraphic;
  int32_t allGraphic;
  int32_t hasText;
  int32_t hasRlogic;
  int32_t allRlogic;
  int32_t hasNoStructure;
  int32_t allNoStructure;
  int32_t queryAtomCount;
  int32_t queryBondCount;
  int32_t hasChiralFlag;
  int32_t hasLinkNode;
  int32_t hasArrowCapable;
  int32_t hasLine;
  int32_t hasArc;
  int32_t hasBox;
  int32_t hasEllipse;
  int32_t hasBracketRect;
  int32_t reserved3;
  int32_t hasPolygon;
  int32_t single3D;
  int32_t count3D;
  int32_t kinds3D;
  int32_t singleNoStructure;
  int32_t singleRlogic;
  int32_t singleRgroupLabel;
  int32_t rgroupAtomCount;
  int32_t reserved4;
  int32_t hasBracketSgroup;
  int32_t hasDataSgroup;
  int32_t onlyDataSgroups;
  int32_t onlyBracketSgroups;
  int32_t canFlipRepeat;
};
static_assert(sizeof(SelectionSummary) == 62 * 4, "the summary is 62 ints");

void GetSelectionSummary(Sketch* sketch, SelectionSummary* out);
// 1 when every selected item of the level is of the kind (also when
// nothing is selected).
int AllSelectedOfKind(Sketch* sketch, int32_t kind);
// 1 when the sketch or a child sketch holds such an item.
int ContainsResidueAtom(Sketch* sketch);
int ContainsBracketSgroup(Sketch* sketch);
int ContainsDataSgroup(Sketch* sketch);
int ContainsSuperatomSgroup(Sketch* sketch);
int ContainsAliasAtom(Sketch* sketch);
// 1 when the sketch is the child sketch of an item of its parent.
int IsChildOfGroup(Sketch* sketch);
