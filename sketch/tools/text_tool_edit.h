// In-place text editing on the canvas: the edit window laid over a text
// object, a data S-group's value or a new text, typing straight onto the
// canvas, and the commit of the edit window back into the sketch. At most
// one edit window exists; every tool press, menu command, scroll and
// template action commits it first.
#pragma once

#include "sketch/model/sketch_types.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// Layout flags the edits are opened with.
constexpr uint32_t kTextGrowsBothWays = 0xC000;
constexpr uint32_t kTextWrapsInBox = 0x2000;
constexpr uint32_t kTextOneLineEntry = 0xC800;

// Opens the edit window for a Text tool press at the mouse position: the
// text object there, a data S-group's value there (or the only
// highlighted one), else a new one-character text.
void StartTextEdit(Sketch* sketch);
// A character typed in a sketch window without an edit window.
void TypeOnCanvas(Sketch* sketch, int32_t character);
// Commits any open edit; 0 when none is open, else the commit's result.
int EndTextEdit(Sketch* sketch, int keepSelected);
// Commits into a text object (an empty new text creates nothing).
int CommitTextEdit(Sketch* sketch, int keepSelected);
// Commits into a data S-group value (an empty value deletes the edited
// data S-group, or creates none).
int CommitDataTextEdit(Sketch* sketch, int keepSelected);
// Whether typing the character starts an edit: 32 to 126 (any code from 32
// up in the Japanese setting) and Enter.
int IsTypableChar(int32_t character);
// The first selected atom of the tree (with its sketch and the number of
// selected atoms, counting stops at 2), else the first selected
// rectangle; -1 when neither is selected.
int32_t FindTypingTarget(Sketch* sketch, Sketch** level, int32_t* atomCount);
// Restyles every character of a text object with the font's face, size
// and style under its mask and sets its alignment.
void RestyleTextObj(Sketch* sketch, int32_t item, const FontSpec* font);
// Remembers the default text size and sets three quarters of it; puts a
// remembered size back.
void ReduceDefaultFontSize();
void RestoreDefaultFontSize();
// 1 while an edit window of this code is open; the text object it edits
// (-1 a new text or a data value).
int IsTextEditOpen();
int32_t GetEditedTextItemForTest();
