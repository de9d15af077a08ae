// The Text tool's press: it edits the text or data value under the point,
// starts a new text, or picks (by click or lasso) the objects that data
// will be attached to. Picked objects are not selected but carry the
// blinking highlight, and the modeless Attach Data dialog is told which
// sketch and which target it works on.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// The press at the mouse position; ctrl cycles through stacked objects.
void TextToolClick(Sketch* sketch, int shift, int ctrl);
// Flips the highlight of one item and brings molecule groups in line.
void ToggleBlinkHighlight(Sketch* sketch, int32_t item);
// 1 after a press on empty space that found the Attach Data dialog open
// with nothing highlighted; the next such press shows the hint.
int IsEmptyClickPendingForTest();
// Object > Attach Data to Objects: a selection that is a valid place for
// data takes the blinking highlight (any other is deselected), the Attach
// Data dialog opens on it, and the tool of the Text button becomes
// current, whose presses go on with the attachment.
void AttachDataToObjects(Sketch* sketch);
