// Applying a typed label to one atom: ";"-separated parts, a "+" prefix
// that hangs the label on a new substituent, numeric bracket forms that
// draw a bond at an angle or a whole ring, R-group attachment codes, typed
// labels, fragments of the template directory, and the alias as the last
// resort.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kLastLabelSize = 50;

// Applies the text to the atom of the holding sketch, or with atom -1 to a
// new atom at (x, y) in a new molecule group of the top sketch. An empty
// text makes a bonded atom carbon and deletes an atom without bonds. The
// text buffer may be changed.
void ApplyLabelToAtom(Sketch* top, int32_t atom, Sketch* holding, int32_t x, int32_t y, char* text);
// Relabels one atom from a typed label, else makes the text its alias; the
// default atom takes the same attributes.
void SetAtomLabelFromText(Sketch* sketch, int32_t atom, const char* text);
// A new atom bonded to the atom and labelled; -1 when none was made.
int32_t SproutLabelledAtom(Sketch* sketch, int32_t atom, const char* text);
// The numeric bracket forms ("120]", "6R]", "-30]"): bonds drawn from the
// atom (or from a new atom at the point when atom is -1). The last atom
// reached; -1 when the form is refused (a value not finite or too large, or
// too many steps for the room left in 32 bits) and nothing is drawn.
int32_t DrawBondsFromLabel(Sketch* sketch, int32_t atom, const char* text, SkPoint point);
// "*1", "*2", "*1,2", "*12", "*0": the atom's R-group attachment points;
// other atoms of the sketch lose the points it takes. Answers 1.
int SetAttachmentFromLabel(Sketch* sketch, int32_t atom, const char* text);
// The last label text applied (at most kLastLabelSize characters).
const char* GetLastTextToolLabel();
void SetLastTextToolLabel(const char* text);
