// Operations the view code calls that another part of the program builds;
// each has a small stand-in until then.
#pragma once

#include "sketch/view/font_spec.h"

struct SkAtom;
// Non-zero when the atom's symbol is drawn. Stand-in until the atom label
// rules land.
int AtomRecLabelShown(const SkAtom* atom);

#include "sketch/model/sketch_types.h"

// The horizontal (1, 2, 4) and vertical (16, 32, 64) alignment of a text
// or data S-group's styled text. Stand-ins until the text styles of the
// selection attributes land: they set the styled text's alignment word.
void SetTextObjHAlign(Sketch* sketch, int32_t item, int32_t align);
void SetTextObjVAlign(Sketch* sketch, int32_t item, int32_t align);

#include "platform/win_types.h"

struct SkGraphicRec;
// Measures of objects whose extent depends on their rendering. Stand-ins
// until the renderers land: the stored boxes stay.
void UpdateAtomBounds(Sketch* sketch, int32_t atom);
void CalcChiralFlagBounds(Sketch* sketch, int32_t item);
void MeasureNoStruct(Sketch* sketch, int32_t item);
void CalcRGroupLabelBounds(Sketch* sketch, int32_t item);
void CalcRLogicBounds(Sketch* sketch, int32_t item);
// 1 when a circular arc is shown as its chord. Stand-in: never.
int IsArcStraight(const SkGraphicRec* arc);
// The four corners of a curved or double arrow's band. Stand-in: the
// line's end points.
void CurvedArrowCorners(Sketch* sketch, int32_t item, POINT corners[4]);
// Draws the sketch's objects (mode 3: normal) meeting the clip rectangle
// (null: all). Stand-in until painting lands: nothing is drawn.
void DrawSketchObjects(Sketch* sketch, int32_t mode, const SkRect* clip);
// Draws the objects of the sketch that carry the filter's bits in a mode
// (20: outline forms in the caller's colours). Stand-in until painting
// lands: nothing is drawn.
void DrawMatchingObjects(Sketch* sketch, uint32_t filter, int32_t mode, const SkRect* clip, int finalPass);
