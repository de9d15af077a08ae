// Item accessors by type: where each type keeps its geometry, font,
// molecule and S-group links, styled text, child sketch and external
// object, and which capabilities each type has.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Declares free functions that read or write one property of one item, addressed by its sketch and
// its index rather than by a pointer to its record. Callers therefore need not know which record
// layout the item's type uses. The getters with several results, or with a rectangle, fill
// caller-supplied pointers, and the yes/no questions return int. The chain code uses the
// child-sketch and molecule-type calls here when it builds components.
void GetObjBounds(Sketch* sketch, int32_t item, SkRect* out);
void SetObjBounds(Sketch* sketch, int32_t item, const SkRect& rect);
void GetObjBoundingBox(Sketch* sketch, int32_t item, SkRect* out);
void GetObjCropRect(Sketch* sketch, int32_t item, SkRect* out);
void SetObjCropRect(Sketch* sketch, int32_t item, const SkRect& rect);
int32_t GetObjArrowStyle(Sketch* sketch, int32_t item);
void SetObjArrowStyle(Sketch* sketch, int32_t item, int32_t style);
void SetObjArrowDir(Sketch* sketch, int32_t item, int32_t position);
// Both sizes come back through the pointers, since the function itself returns nothing.
void GetObjArrowSize(Sketch* sketch, int32_t item, int32_t* length, int32_t* width);
void SetObjArrowSize(Sketch* sketch, int32_t item, int32_t length, int32_t width);
void GetObjArrowUnits(Sketch* sketch, int32_t item, int32_t* lengthUnit, int32_t* widthUnit);
void SetObjArrowUnits(Sketch* sketch, int32_t item, int32_t lengthUnit, int32_t widthUnit);
void ScaleArrowheads(Sketch* sketch, int32_t item, double factor, int keepMinimum);
int32_t GetObjFontIndex(Sketch* sketch, int32_t item);
void SetObjFontIndex(Sketch* sketch, int32_t item, int32_t index);
void SetArcKind(Sketch* sketch, int32_t item, int32_t kind);

int32_t GetObjMolIndex(Sketch* sketch, int32_t item);
void SetObjMolIndex(Sketch* sketch, int32_t item, int32_t index);
int32_t GetObjSgroupLink(Sketch* sketch, int32_t item);
void SetObjSgroupLink(Sketch* sketch, int32_t item, int32_t index);
// Takes no item index, unlike its neighbours: the sketch passed in is itself the subject of the
// question.
int32_t GetContainerIndexInParent(Sketch* sketch);

// A molecule group can exist without a child sketch, so test the result before use. The
// reacting-centre code lists only groups for which this is non-null.
Sketch* GetObjChildSketch(Sketch* sketch, int32_t item);
int SetObjChildSketch(Sketch* sketch, int32_t item, Sketch* child);
QELGlobalHandle GetTextObjText(Sketch* sketch, int32_t item);
void SetTextObjText(Sketch* sketch, int32_t item, QELGlobalHandle text);
QELGlobalHandle GetObjExtHandle(Sketch* sketch, int32_t item);
void SetObjExtHandle(Sketch* sketch, int32_t item, QELGlobalHandle object);
int AddObjCheckFlags(Sketch* sketch, int32_t item, int32_t which, uint32_t bits);
void SetTextPlusFlag(Sketch* sketch, int32_t item, int32_t value);
int IsTextPlusSign(Sketch* sketch, int32_t item);

int32_t GetMolType(Sketch* sketch, int32_t item);
// BuildRGroupFromSelection uses this to set kMolTypeChain on the group that holds a new R-group
// definition.
void SetMolType(Sketch* sketch, int32_t item, int32_t value);
int32_t GetMolGroupWord(Sketch* sketch, int32_t item);
void SetMolGroupWord(Sketch* sketch, int32_t item, int32_t value);
void GetMolGroupPair(Sketch* sketch, int32_t item, int32_t* a, int32_t* b);
void SetMolGroupPair(Sketch* sketch, int32_t item, int32_t a, int32_t b);

// The questions from here on take an item index even where the name speaks of a type, so a bare
// type code must not be passed.
int IsObjSelected(Sketch* sketch, int32_t item);
int IsObjExcluded(Sketch* sketch, int32_t item);
int IsContainerObj(Sketch* sketch, int32_t item);
int IsLinkNodeSgroup(Sketch* sketch, int32_t item);
int ObjTypeAllowsCrop(Sketch* sketch, int32_t item);
int IsLabelObj(Sketch* sketch, int32_t item);
int ObjTypeHasArrowStyle(Sketch* sketch, int32_t item);
int ObjHasArrowSize(Sketch* sketch, int32_t item);
int ObjTypeHasPen(Sketch* sketch, int32_t item);
int ObjCanBeFilled(Sketch* sketch, int32_t item);
int ObjHasPenStyle(Sketch* sketch, int32_t item);
int ObjHasPenWidth(Sketch* sketch, int32_t item);
int ObjHasOpacity(Sketch* sketch, int32_t item);
int ObjHasFont(Sketch* sketch, int32_t item);
