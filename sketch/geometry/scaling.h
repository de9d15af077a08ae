// Scaling items from a source rectangle onto a destination rectangle, with
// or without their drawing attributes (arrowheads, fonts, label metrics,
// 3D feature sizes) and the z coordinates of atoms; fitting a sketch into
// the window or a box; bringing molecules to the standard bond length.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

struct SkScaleSpec {
  const SkRect* source;
  const SkRect* destination;
  int32_t scaleAttributes;
  int32_t scaleText;
  const double* factor;
  int32_t has3D;
  SkRect zSource;
  SkRect zDestination;
  int32_t keepMinimum;
};

// Scaling of attributes alone.
struct SkAttrScaleSpec {
  double factor;
  int32_t flag;
  int32_t has3D;
  SkRect zSource;
  SkRect zDestination;
};

// The factor of a rectangle scaling: the inclusive height ratio in
// thousandths.
double ScaleFactorOf(const SkRect& destination, const SkRect& source);
void ScaleObj(Sketch* sketch, int32_t item, const SkScaleSpec& spec);
// The object operation forms: spec is an SkScaleSpec.
void ScaleObjRect(Sketch* sketch, int32_t item, const void* spec);
void ScaleObjAttributes(Sketch* sketch, int32_t item, double factor);
void ScaleObjToRect(Sketch* sketch, int32_t item, const SkRect& source, const SkRect& destination,
                    int scaleAttributes);
void ScaleSketchAround(Sketch* sketch, int32_t cx, int32_t cy, int32_t to, int32_t from, uint32_t filter);
void ScaleSelection(Sketch* sketch, int32_t ignored, int32_t percent);
void ScaleSelectionDeep(Sketch* sketch, int32_t percent);

// Attribute scaling.
void ScaleObjAttributesSpec(Sketch* sketch, int32_t item, const SkAttrScaleSpec& spec);
void ScaleAttributesDeep(Sketch* sketch, uint32_t filter, const SkAttrScaleSpec* spec);
// The item's font with its size times the factor, entered in the font
// table and stored as the item's font; the new index (-1 when none).
int32_t ScaleObjFont(Sketch* sketch, int32_t item, double factor);
void ScaleAtomFonts(Sketch* sketch, double factor);
void ScaleSgroupAttributes(Sketch* sketch, int32_t item, double factor);
void Scale3DAttributes(Sketch* sketch, int32_t item, double factor);

// Atoms in z and around a point.
void ScaleAtomZ(Sketch* sketch, int32_t atom, const SkRect& zSource, const SkRect& zDestination);
void ScaleAtomsAround(Sketch* sketch, double factor, SkPoint point, const double a[3], const double b[3]);
// Squares of half side 100 and trunc(100 x factor) about (centre z,
// centre y) of the atoms' 3D box; 0 when no atom has a non-zero z.
int Make3DScaleBoxes(Sketch* sketch, double factor, SkRect* zSource, SkRect* zDestination);
int Make3DScaleBoxesAtRect(Sketch* sketch, double factor, SkRect* zSource, SkRect* zDestination);
void GetAtomsRect(Sketch* sketch, SkRect* out, int fromOriginal);
double GetPlusSignSize();

// The program-wide interactive scale factor: a tool that drags a scaling
// or rotation switches it on; scalings made meanwhile without attribute
// scaling record their factor for the preview. Off resets it to 1.
int GetInteractiveScale(double* factor);
void SetInteractiveScaling(int on);
void SetInteractiveScaleFactor(double factor);

// Fitting.
int32_t FitSketchIfUnbounded(Sketch* sketch);
void FitSketchToWindow(Sketch* sketch);
int FitSketchIntoRect(Sketch* sketch, const SkRect& rect);
// Scales the sketch, larger or smaller, to fill the rectangle less a
// margin of 45 units, keeping its aspect; 1 when it scaled.
int FitSketchToRect(Sketch* sketch, const SkRect& rect);

// Bond-length normalisation.
void NormalizeBondLength(Sketch* sketch, uint32_t filter, int32_t mode);
int NormalizeItem(Sketch* sketch, int32_t item);
int NormalizeAttrSizes(Sketch* sketch, int32_t item, double factor);
int ApplyFormBoxSetting(Sketch* sketch);
// The form-box setting of the sketch and of every child sketch becomes 0.
void ClearFormBoxSetting(Sketch* sketch);
// Scales the items passing the filter about the centre of their bounds by
// one factor, so that their mean bond length becomes the standard bond
// length, and gives atoms and bonds the display sizes of the drawing
// settings; 1 when it scaled.
int ScaleToStdBondLength(Sketch* sketch, uint32_t filter);
