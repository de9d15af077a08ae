// Where the link objects of reaction schemes and R-group definitions go:
// lines and arrows, texts and plus signs are placed from the positions of
// the molecules before and after them; an R-group identifier goes left of
// its molecules.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kChainLinkMargin = 50;

// Computes and stores the rectangle of a link item; other items are left
// alone. PlaceNewChainLinkObj is the item factory's entry.
void PlaceChainLinkObj(Sketch* sketch, int32_t item);
void PlaceNewChainLinkObj(Sketch* sketch, int32_t item);
// Every selected item of the tree, excluded items included.
void PlaceSelectedChainLinks(Sketch* sketch);
// The placement rules; the item is marked changed. 0 when the rules give
// no rectangle (the item then keeps its own).
int ComputeChainLinkRect(Sketch* sketch, int32_t item, SkRect* out);
// The free width between the neighbours (0 when either is missing) and the
// centre of that gap.
int32_t ChainGapCentre(Sketch* sketch, int32_t previous, int32_t next, SkPoint* centre);
