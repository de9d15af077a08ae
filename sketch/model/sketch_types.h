// Small value types and the numbered constants shared by all sketch code:
// item type codes, item flag bits, sketch flag bits and the structure
// forms. Everything else in the sketch model builds on these.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct Sketch;

// An inclusive rectangle of virtual units (width = right - left + 1); it is
// empty for repaint purposes when left equals right.
struct SkRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct SkPoint {
  int32_t x;
  int32_t y;
};

struct SkRealPoint {
  double x;
  double y;
};

// Item type codes.
enum SkObjType : int32_t {
  kObjRect = 2,
  kObjRoundRect = 3,
  kObjLine = 4,
  kObjPolygon = 5,
  kObjEllipse = 6,
  kObjArc = 7,
  kObjSpline = 8,
  kObjText = 9,
  kObjSubsketch = 10,
  kObjMeta = 11,
  kObjMolGroup = 12,
  kObjRxnPlus = 13,
  kObjRxnArrow = 14,
  kObjOle = 15,
  kObjRGroupLabel = 17,
  kObjChiral = 19,
  kObjRLogic = 20,
  kObjBracketRect = 21,
  kObjSchemeGroup = 22,
  kObjRGroupGroup = 23,
  kObjCircArc = 24,
  kObjSmoothSpline = 25,
  kObjNoStruct = 26,
  kObjBond = 32,
  kObjAtom = 33,
  kObjSgroup = 34,
  kObjDataSgroup = 35,
  kObjFirst3D = 48,
  kObj3DPointDistance = 48,
  kObj3DPointPercent = 49,
  kObj3DPointNormal = 50,
  kObj3DLine = 51,
  kObj3DPlanePoint = 52,
  kObj3DPlaneLine = 53,
  kObj3DCentroid = 54,
  kObj3DNormal = 55,
  kObj3DAtomData = 64,
  kObj3DAtomPairData = 65,
  kObjLast3D = 65,
};

// Item flags (the flags word of a slot).
constexpr uint32_t kItemSelected = 0x1;
constexpr uint32_t kItemDeleted = 0x2;
constexpr uint32_t kItemResidueMark = 0x4;
constexpr uint32_t kItemScratch8 = 0x8;
constexpr uint32_t kItemScratch10 = 0x10;
constexpr uint32_t kItemScratch20 = 0x20;
constexpr uint32_t kItem3DEdited = 0x40;
constexpr uint32_t kItemSmoothed = 0x80;
constexpr uint32_t kItemOpaque = 0x100;
constexpr uint32_t kItemHasCrop = 0x200;
constexpr uint32_t kItemLocked = 0x400;
constexpr uint32_t kItemScratch800 = 0x800;
constexpr uint32_t kItemPLMark = 0x1000;
constexpr uint32_t kItemCropMode = 0x2000;
// Never set on an item: as a filter it takes the unselected items.
constexpr uint32_t kFilterUnselected = 0x4000;
constexpr uint32_t kItemBoundsDirty = 0x8000;
constexpr uint32_t kItemRepaint = 0x10000;
constexpr uint32_t kItemChanged = kItemBoundsDirty | kItemRepaint;
constexpr uint32_t kItemNewFlags = 0x18001;
// Flags an item keeps when it moves into a newly made child sketch.
constexpr uint32_t kItemKeepMask = 0x187A0;

// Sketch flags (the flag word of the header).
constexpr uint32_t kSketchChiral = 0x10;
constexpr uint32_t kSketchValenceExceeded = 0x20;
constexpr uint32_t kSketchHasMapping = 0x40;
constexpr uint32_t kSketchHas3D = 0x80;
constexpr uint32_t kSketchOldArrows = 0x100;
constexpr uint32_t kSketchHasSgroups = 0x200;
constexpr uint32_t kSketch3DSource = 0x1000;
constexpr uint32_t kSketchSplitModel = 0x2000;
constexpr uint32_t kSketchHoldsStructure = 0x4000;
constexpr uint32_t kSketchModified = 0x8000;

// Model states.
constexpr int32_t kModelPlain = 0;
constexpr int32_t kModel = 1;
constexpr int32_t kModelRotated = 17;

// Structure forms.
constexpr int32_t kFormMolecule = 1003;
constexpr int32_t kFormMoleculeAlias = 1004;
constexpr int32_t kFormUngrouped = 1101;
constexpr int32_t kFormReaction = 1102;

// Mol types of mol group items.
constexpr int32_t kMolTypePlain = 0;
constexpr int32_t kMolTypeNesting = 1;
constexpr int32_t kMolTypeChain = 2;
constexpr int32_t kMolTypeSgroupMember = 3;

// The object ID registry's index value for an ID that names a sketch.
constexpr int32_t kSketchIDIndex = -5;

inline bool SkRectIsEmpty(const SkRect& r) { return r.left == r.right; }
inline bool SkRectIsZero(const SkRect& r) {
  return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}
// Union of two rectangles; plain arithmetic on inclusive rectangles.
inline SkRect SkUnionRect(const SkRect& a, const SkRect& b) {
  SkRect r;
  r.left = a.left < b.left ? a.left : b.left;
  r.top = a.top < b.top ? a.top : b.top;
  r.right = a.right > b.right ? a.right : b.right;
  r.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
  return r;
}
inline SkRect SkNormalRect(const SkRect& a) {
  SkRect r;
  r.left = a.left < a.right ? a.left : a.right;
  r.right = a.left < a.right ? a.right : a.left;
  r.top = a.top < a.bottom ? a.top : a.bottom;
  r.bottom = a.top < a.bottom ? a.bottom : a.top;
  return r;
}
