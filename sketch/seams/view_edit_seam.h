// What the view needs of the editing code that lands later: the atom
// label editor before a scroll. The stand-in does nothing: nothing is being edited.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/tools/font_attributes.h"

#include <cstdint>

void FinishAtomLabelEdit();
