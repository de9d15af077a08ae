// Stand-ins for what the canvas text tool and cursors call of work that is
// not built yet: the reaction code and the template windows.
#pragma once

#include "sketch/model/sketch_types.h"

// Works out the reaction arrows' components again after a text stopped
// being a reaction plus sign. Stand-in until the reaction scheme's
// component update lands; counts its calls for the tests.
void UpdateReactionArrowComponents(Sketch* sketch);
int StubReactionComponentUpdates();

// Whether the current sketch window is a template window. Stand-in until
// the template windows land: none is.
int IsTemplateWindow();
