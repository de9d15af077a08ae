// The Sequence tool: typing residue codes into a sketch. A press starts a
// new sequence at the point or places the insertion point in front of the
// residue under it; typed characters collect into a code that becomes a
// residue once it is complete for the current sequence type; keys move
// the insertion point and delete; Cut, Copy, Clear, Paste and Select All
// work on the typed sequence. One typing state for the program.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kSequenceTool = 1110;
constexpr int32_t kSequenceShapeTool = 1113;
// Virtual keys and Edit menu items the typing takes.
constexpr int32_t kTypingCut = 3;
constexpr int32_t kTypingCopy = 4;
constexpr int32_t kTypingClear = 6;

// 1 when the tool may become current: the current sequence type applies
// and its map exists.
int PrepareSequenceTool(Sketch* sketch);
// 1 when an item of the tree has a residue class above 1.
int HasClassedResidue(Sketch* sketch);
// A press of the Sequence tool at the point (sketch units) of the root.
void StartSequenceTyping(Sketch* sketch, SkPoint point);
// Positions typing in front of the residue (a leaving group stands for the
// residue it caps; the one after the last residue means after it).
void SetTypingPosition(Sketch* container, int32_t residue);
// A sketch window was activated (active 1) or deactivated: in the typing
// window the caret becomes the system caret or the drawn one; another
// window ends typing. Activating shows the Residue List exactly when the
// Sequence tool is current and the list's switch is on.
void SetSequenceTypingFocus(Sketch* sketch, int active);
// After the typing window was repainted: the preview of a typed code and
// the drawn caret again.
void RedrawSequenceTyping();
void EndSequenceTyping();
void EndSequenceTypingAndList();
int IsTypingSequence();
int HasTypingSelection();
// One typed character (ignored below 32 or when typing is not active).
void TypeSequenceChar(Sketch* sketch, int32_t ch);
// 1 when typing consumed the key; ctrl: the Ctrl key is down.
int SequenceTypingKey(Sketch* sketch, int32_t key, int ctrl);
void SequenceTypingEditCommand(Sketch* sketch, int32_t command);
// Types every letter and digit of the text.
void PasteSequenceText(Sketch* sketch, const char* text);
void SelectWholeSequence(Sketch* sketch);
// Inserts the residue of the current map's n-th line at the insertion
// point (the Residue List).
void InsertResidueFromMap(int32_t n);
int32_t GetSequenceTypingFont();
void SetSequenceTypingFont(int32_t font);
// Builds the residue of the code and adds it at the insertion point; the
// new residue's object ID, 0 (message 1004 for an unknown code).
int32_t CommitTypedCode(Sketch* sketch, const char* code);
// Deletes the residue at the insertion point (nothing after the last).
void DeleteResidueAtCaret(Sketch* sketch);

// The state the window code and the tests read: the container, the
// insertion point (30000 after the last residue), the typed code, the
// typing selection (item indices in the container, -1 none) and where the
// next residue goes.
struct SequenceTypingView {
  Sketch* container;
  int32_t insertion;
  int32_t first;
  int32_t last;
  const char* code;
  int32_t editPosition;
  int32_t selectionStart;
  int32_t selectionEnd;
  SkPoint nextPoint;
  int32_t columnAdvance;
  int32_t lineAdvance;
};
SequenceTypingView GetSequenceTypingViewForTest();
