// Lining up a reaction scheme (or an R-group definition's members) in one
// row, and placing each molecule's chiral flag at its top right corner.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Sketch header flags read by the pending layout (the layout flag is
// cleared; the chiral bit also marks a chiral molecule and stays).
constexpr uint32_t kSketchLayoutPending = 0x40;
constexpr uint32_t kSketchChiralPending = 0x10;
constexpr uint32_t kSketchRescaleSymbols = 0x100;

// Layout flags of the arrangers.
constexpr uint32_t kLayoutNormalize = 0x200;
constexpr uint32_t kLayoutAlignTop = 0x10;
constexpr uint32_t kLayoutAlignLeft = 0x1;

void LayoutReaction(Sketch* sketch, const SkRect& target, int normalize);
void LayoutReactionInView(Sketch* sketch, uint32_t filter);
void ArrangeReactionChain(Sketch* sketch, int32_t arrow, const SkRect& target, uint32_t flags);
void ArrangeChainInRow(Sketch* sketch, int32_t item, const SkRect& target, uint32_t flags);
// Lays the chain starting at the item out in a row inside the rectangle;
// for an R-group item the chain is its label and members, inside it.
void LayoutComponentsInRect(Sketch* sketch, int32_t item, const SkRect& rect, int32_t flags);
// Chains the selected components, taken in component-number order, into a
// reaction whose first `reactants` are reactants (plus signs between
// neighbours, the arrow after the reactants), clears their selection and
// numbers, and lays it out in one row from the origin; 1 when built.
int BuildReactionFromComponents(Sketch* sketch, int32_t reactants);
void PlaceChiralFlags(Sketch* sketch, uint32_t filter);
void PlaceChiralFlag(Sketch* sketch, int32_t group);
void ApplyPendingReactionLayout(Sketch* sketch);
void GetComponentUnionRect(Sketch* sketch, int32_t group, SkRect* out);
// 1 for a molecule group with an empty child sketch, or without one and
// named as the molecule of no item of the sketch.
int IsEmptyMolGroup(Sketch* sketch, int32_t item);
void ScaleReactionSymbols(Sketch* sketch, uint32_t filter);
// Places the rectangles in one row, neighbours touching, centred on the
// target (or aligned with its top or left edge by the flags); the
// rectangles are moved in place.
void LayoutRectsInRow(SkRect* rects, int32_t n, const SkRect& target, uint32_t flags);
