// Reactions for the floating-box tests, and what their laid-out copies
// hold, read without the form code seeing the sketch model.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>
#include <vector>

// A reaction of small three-atom molecules, read from an rxnfile; 0 when
// it does not read.
QELGlobalHandle ReadTestReaction(int reactants, int products);
// Writes the reaction into the field of the current record (DSPutField)
// and frees it; DSPutField's answer.
int32_t PutReactionField(int32_t field, QELGlobalHandle reaction);

struct PlacedText {
  std::string text;
  RECT box;
};
// The text items of the sketch with their bounds.
std::vector<PlacedText> SketchTexts(QELGlobalHandle sketch);
// The bounds of component n (0-based), or of the arrow for -1.
RECT ReactionPartRect(QELGlobalHandle sketch, int32_t n);
