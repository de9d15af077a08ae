// Placing the brackets of bracketed S-groups (types 3 to 18): across the
// bonds that leave them, spaced along a bond several S-groups cross,
// sized so that an enclosing S-group's brackets stand out, split while a
// pass runs when one bracket crosses two bonds, and around the fragment of
// an S-group without crossing bonds.
#pragma once

#include "sketch/chem/records/bracket_edit.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Layout options.
constexpr uint32_t kLayoutSize = 1;
constexpr uint32_t kLayoutAlign = 2;
constexpr uint32_t kLayoutDrawnEnds = 4;  // measure on drawn ends, fit the stack on the bond
constexpr uint32_t kLayoutScale = 8;      // scale lengths by the average bond length
constexpr uint32_t kLayoutSkipUncrossed = 0x10;
constexpr uint32_t kLayoutDefault = kLayoutSize | kLayoutAlign | kLayoutDrawnEnds;

void LayoutBrackets(Sketch* sketch, uint32_t filter, int flush, uint32_t options);
// The selected bracketed S-groups and those in selected groups.
void CleanBrackets(Sketch* sketch);
void LayoutBracketsOfMarked(Sketch* sketch, uint32_t filter, int flush);
void LayoutSgroupBrackets(Sketch* sketch, int32_t sgroup, uint32_t options);
// Default brackets across the crossing bonds: 360 units long, centred on
// one bond, or spanning two.
void SetDefaultBrackets(Sketch* sketch, int32_t sgroup);
int SetDefaultBracketsOfMarked(Sketch* sketch, uint32_t filter);
void UpdateBracketsOfTouchedSgroups(Sketch* sketch, uint32_t filter, uint32_t options);

// Bracket geometry: a bracket is the segment (left, top) -> (right,
// bottom) of an SkRect; its inside lies where PointSideOfLine answers 1.
int32_t BondAxisClass(Sketch* sketch, int32_t bond);
int32_t BracketInnerAtom(Sketch* sketch, int32_t bond, const SkRect& bracket);
void ReverseBracket(SkRect* bracket);
// Reverses the bracket when the atom is not on its inside.
void OrientBracket(Sketch* sketch, int32_t bond, int32_t atom, SkRect* bracket);
int32_t GetBracketLength();
double GetBracketLayoutScaleForTest();
// Stores the bracket when a coordinate moved by more than 5 units; 1 then.
int SetBracketIfMoved(Sketch* sketch, int32_t sgroup, int32_t i, const SkRect& bracket);

// Crossing entries and brackets.
int32_t FindCrossingEntry(Sketch* sketch, int32_t sgroup, int32_t bond);
int32_t GetBracketBonds(Sketch* sketch, int32_t sgroup, int32_t bracket, int32_t* out, int32_t max);
int32_t FindCrossingBracket(Sketch* sgroupSketch, int32_t sgroup, Sketch* bondSketch, int32_t bond, int32_t atom,
                            int32_t first);
int32_t FindBracketForBond(Sketch* sketch, int32_t sgroup, Sketch* bondSketch, int32_t bond, int32_t atom);
// The S-groups crossing the bond in the order met walking from its other
// atom to atom: those holding the other atom innermost first (sign -1),
// then those holding atom outermost first (+1). Start with *cursor -1;
// answers the S-group, -1 when exhausted.
int32_t NextSgroupOnBond(Sketch* sketch, int32_t bond, int32_t atom, int32_t* cursor, int32_t* sign);

// The pass steps, shared with the bracket tool.
void SplitSharedBrackets(Sketch* sketch);
// Splits bracket j crossed by the bonds of the two triples; the triple
// that received the appended bracket, or -1 (nothing changed).
int32_t SplitBracket(Sketch* sketch, int32_t sgroup, int32_t j, const BondTriple triples[2]);
// Records a split for the merge step; 0 when the list cannot grow.
int RecordSplitBracket(Sketch* sketch, int32_t sgroup, int32_t a, int32_t b);
void MergeSplitBrackets(BracketEdit* edit);
int SizeSgroupBrackets(Sketch* sketch, int32_t sgroup, uint32_t bit, int32_t count, int treeMode,
                       Sketch* refSketch, int32_t refSgroup);
int EncloseFragment(Sketch* sketch, int32_t sgroup, uint32_t bit, int treeMode);
void MirrorOtherBracket(Sketch* sketch, int32_t sgroup, int32_t bond, int32_t k);
// A bond's drawn end points; its atoms' points while it was never drawn.
void BondDrawnEnds(Sketch* sketch, int32_t bond, SkPoint* end1, SkPoint* end2);
// Moves the bracket onto the bond at the main coordinate pos.
void CentreBracketOnBond(Sketch* sketch, int32_t bond, int32_t pos, SkRect* bracket);
int32_t BracketGap(Sketch* sketch, int32_t sgroup, int32_t r, int32_t sign, int32_t axisClass);
int32_t DefaultBracketGap(Sketch* sketch, int32_t sgroup, int32_t axisClass);
// 1 when the S-group's brackets and crossing-bond atoms lie in the range
// the layout works in (files may hold any 32-bit coordinates).
int SgroupInLayoutRange(Sketch* sketch, int32_t sgroup);
// 1 when the S-group's parent chain reaches outer in the same sketch.
int IsSgroupNestedIn(Sketch* sketch, int32_t sgroup, int32_t outer);
// 1 when every crossing entry's bond and inside atom carry the bit and
// an outside atom carries it too, or n outside atoms lack it.
int IsSgroupInsideMarked(Sketch* sketch, int32_t sgroup, uint32_t bit, int32_t n);
