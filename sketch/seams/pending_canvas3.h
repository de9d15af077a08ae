// Stand-ins for what the canvas text tool calls of the reaction code that
// is not built yet.
#pragma once

#include "sketch/model/sketch_types.h"

// Works out the reaction arrows' components again after a text stopped
// being a reaction plus sign. Stand-in until the reaction scheme's
// component update lands; counts its calls for the tests.
void UpdateReactionArrowComponents(Sketch* sketch);
int StubReactionComponentUpdates();
