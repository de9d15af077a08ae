// The numbered per-item operations and their drivers over one level and
// over the whole tree, callback walkers, finders, the kind test, the
// temporary flag bits and change marking.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Names the operations that can be run on sketch items and declares the functions that run them. A
// caller passes a code to a driver as op, together with a filter and one arg, or to DoObjOp when
// the item is already known. The callback walkers take a function in place of a code. The tree
// finders also hand back a sketch, since an item is addressed here by sketch and number together.
// The codes are written out and have gaps, such as 13 and 16, so a new one needs an explicit
// value.
enum SkObjOpCode : int32_t {
  kOpLock = 1,
  kOpUnlock = 2,
  kOpCount = 3,
  kOpIsAtomOrBond = 4,
  kOpUnionBounds = 5,
  kOpAndFlags = 6,
  kOpOrFlags = 7,
  kOpFindFrom = 8,
  kOpFind = 9,
  kOpClearScratch8 = 10,
  kOpMarkChanged = 11,
  kOpDraw = 12,
  kOpMoveTo = 14,
  kOpCopyTo = 15,
  kOpMove = 17,
  kOpMoveReal = 18,
  kOpDrawMarks = 19,
  kOpRescale = 20,
  kOpMirrorX = 21,
  kOpMirrorY = 22,
  kOpHighlight = 23,
  kOpUnhighlight = 24,
  kOpUnionAtomBounds = 26,
  kOpUnionGeomBounds = 27,
  kOpErase = 28,
  kOpLargestOldIndex = 29,
  kOpClearAtomNumbers = 30,
  kOpClearRxnCenters = 32,
  kOpFixCopied = 33,
  kOpCopyGeometry = 34,
  kOpTransform = 36,
  kOpXorFlags = 37,
  kOpHasBond = 38,
  kOpScaleAttributes = 39,
};

// The three callback shapes differ just in their last parameter. An int32_t cannot carry a pointer
// in a 64-bit build, so context passed by address belongs in the void* form.
typedef int (*SkObjProc)(Sketch* sketch, int32_t item);
typedef int (*SkObjProcArg)(Sketch* sketch, int32_t item, int32_t arg);
typedef int (*SkObjProcData)(Sketch* sketch, int32_t item, void* data);

// arg and the result are intptr_t, wide enough for a number or a pointer, so the caller must cast
// to what the chosen code expects.
intptr_t SketchObjOp(Sketch* sketch, int32_t op, uint32_t filter, intptr_t arg, int includeLocked,
                     int32_t type);
int32_t SketchFlagsOp(Sketch* sketch, int32_t op, uint32_t mask, uint32_t value);
// Here the caller decides about locked items; the two walkers with an extra argument have no such
// parameter.
int32_t ForEachObj(Sketch* sketch, SkObjProc proc, uint32_t filter, int includeLocked);
int32_t ForEachObjWithArg(Sketch* sketch, SkObjProcArg proc, uint32_t filter, int32_t arg);
int32_t ForEachObjWithData(Sketch* sketch, SkObjProcData proc, uint32_t filter, void* data);
int32_t MarkObjsOfKind(Sketch* sketch, int32_t kind, uint32_t bits);
int32_t CountObjsOfKind(Sketch* sketch, int32_t kind, uint32_t filter);
int32_t FindNextObjOfKind(Sketch* sketch, int32_t kind, uint32_t filter, int32_t start);
int32_t FindRxnComponentByOrder(Sketch* sketch, uint32_t filter, int32_t n);
int IsObjOfKind(Sketch* sketch, int32_t item, int32_t kind);
int SketchLevelHasMatch(Sketch* sketch, uint32_t filter);

intptr_t SketchTreeObjOp(Sketch* sketch, int32_t op, uint32_t filter, intptr_t arg, int includeLocked);
intptr_t SketchTreeObjOpDeep(Sketch* sketch, int32_t op, uint32_t filter, intptr_t arg);
intptr_t DoObjOp(Sketch* sketch, int32_t item, int32_t op, intptr_t arg);
void ForEachObjDeep(Sketch* sketch, SkObjProc proc, uint32_t filter, int includeLocked);
void ForEachObjDeepWithArg(Sketch* sketch, SkObjProcArg proc, uint32_t filter, int32_t arg);
void ForEachObjDeepWithData(Sketch* sketch, SkObjProcData proc, uint32_t filter, void* data);
// Keep the sketch received through out with the item number, because the item functions need both.
int32_t FindObjInTree(Sketch* sketch, int32_t kind, uint32_t filter, Sketch** out);
int32_t FindObjInTreeDeep(Sketch* sketch, int32_t kind, uint32_t filter, Sketch** out);
int32_t FindSelectedObjInTree(Sketch* sketch, int32_t kind, Sketch** out);
int TreeHas3DFeatures(Sketch* sketch);
int32_t CountAtomsInTree(Sketch* sketch, uint32_t filter, int all);
int SelectionBounds(Sketch* sketch, SkRect* out);
void GetMatchedBounds(Sketch* sketch, uint32_t filter, int fast, SkRect* out);
void MarkRxnMarkedObjs(Sketch* sketch, int32_t which, int both);

// The signature ties the bit to no sketch; it is given back by value through FreeTempFlagBit.
uint32_t AllocTempFlagBit();
void FreeTempFlagBit(uint32_t bit);
uint32_t AllocClearedTempFlag(Sketch* sketch, int wholeTree);

void MarkObjChanged(Sketch* sketch, int32_t item);
void DeleteObjDeferred(Sketch* sketch, int32_t item);
void AddToRepaintRect(Sketch* sketch, const SkRect& rect);
void ClearRepaintRect(Sketch* sketch);
int GetRepaintRect(Sketch* sketch, SkRect* out);
// The area an item repaints (its bounds, widened in crop mode; none for an
// unselected container).
int GetObjRepaintArea(Sketch* sketch, int32_t item, SkRect* out);
// Adds the item's current area to the repaint area without flagging the
// item changed: a new look that is no edit of the document.
void RepaintObjArea(Sketch* sketch, int32_t item);
