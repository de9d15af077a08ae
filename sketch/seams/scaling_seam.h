// What scaling and bond-length normalisation need of the view, the drawing
// settings and the reaction layout. The headless
// stub answers with fixed values and records what it was asked; the view,
// settings and reaction code replace scaling_seam.cpp.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// After a fit: offers to scale the drawing settings by the factor.
void OfferSettingsScale(Sketch* sketch, double factor);

// The drawing settings' arrow length; 0 when not set.
int32_t GetSettingsArrowLength();

// Reaction analysis and layout: status bits (low 4 bits errors).
int32_t AnalyzeReaction(Sketch* sketch, uint32_t mask, int apply);
void PlaceChiralFlags(Sketch* sketch, uint32_t mask);
void LayoutReaction(Sketch* sketch, const SkRect& area, int flag);

// Stub control and read-back.
double StubLastOfferedSettingsScale();
int32_t StubOfferSettingsScaleCount();
void StubSetAnalyzeReactionResult(int32_t status);
int32_t StubPlaceChiralFlagsCount();
int32_t StubLayoutReactionCount();
void StubResetScalingSeam();
