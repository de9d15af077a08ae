// The value and name fields shared by the Create 3D Object dialog and the
// 3D page: the number syntax, validation of the texts, default ranges and
// tolerances, and storing the texts into a feature.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// 1 and the value when the text is a number: leading blanks and tabs and
// trailing blanks and line ends are ignored; a sign or point may lead;
// one decimal point; with percentAllowed a "%" may follow the digits
// (before or after the point).
int Check3DNumberText(const char* text, double* value, int percentAllowed);

// The string id of the message a value and name text earn for a feature
// of the type, or 0 when they are valid. For atom and atom-pair data the
// value text is the field name and the name text the query.
int32_t Validate3DObjectTexts(int32_t type, const char* valueText, const char* nameText);

// Stores a value text (already valid) into the feature; creating: a new
// sphere takes the radius as drawing radius too.
void Apply3DValueText(Sketch* sketch, int32_t item, const char* text, int creating);
// Stores both texts (and the sphere's check box) as the dialog's OK does,
// and marks the feature changed.
void Apply3DObjectTexts(Sketch* sketch, int32_t item, const char* valueText, const char* nameText,
                        int allowNonquery, int creating);

// The default range text around a measured value for a feature of the type
// (at most 43 characters).
void Default3DRangeText(double measured, int32_t type, char* out, int32_t size);
// The default RMS tolerance text of lines and planes.
void Default3DToleranceText(double measured, char* out, int32_t size);
// The texts a feature shows in its value field (point distance, tolerance,
// radius, range; empty when none).
void Format3DValueText(Sketch* sketch, int32_t item, char* out, int32_t size);
