// What the view needs of the editing code that lands later: ending the
// in-place text edit, the atom label editor and sequence typing before a
// scroll, and measuring text objects again after a mapping change. The
// stand-ins do nothing: nothing is being edited and texts keep their
// boxes.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

// Commits the in-place text edit, if any (keepSelection: the edited text
// stays selected).
void EndTextEdit(int keepSelection);
void FinishAtomLabelEdit();
void SetSequenceTypingFocus(int on);
// Walk callback: a text object, text label or group measured again.
int RelayoutTextCB(Sketch* sketch, int32_t item);
// Measures a text object again (keep: its box stays).
void RelayoutTextObj(Sketch* sketch, int32_t item, int keep);
