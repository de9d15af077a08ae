// The atom tool: a press on an atom, a bond or empty canvas, the in-place
// label editor it opens, and the application of a typed label to the
// selected atoms (or to a new atom).
#pragma once

#include "platform/platform.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// The atom tool's mouse press at the point.
void AtomToolClick(Sketch* sketch, SkPoint point, int shift, int ctrl);
// Opens the editor at the label point with the text and the drop-down list
// of the string; with keepInitial the text is kept to recognise an
// unchanged edit. 1 when an editor is open afterwards.
int OpenAtomLabelEditor(SkPoint point, const char* text, int32_t listStringId, int keepInitial);
// Ends an open edit and applies its text; 1 when an editor was open. With
// the default-carbon flag an empty text means carbon.
int FinishAtomLabelEdit(Sketch* sketch);
int FinishAtomLabelEditEx(Sketch* sketch, int defaultCarbon);
// "More..." chosen in the editor's list: the edit ends with the
// default-carbon flag and the Edit Objects dialog opens on the result.
void AtomLabelEditorChoseMore(Sketch* sketch);
// Drops the editor without applying anything (its window went away).
void ForgetAtomLabelEditor();
// Escape: closes the editor and applies nothing; the last label text stays
// as it was. 1 when an editor was open.
int CancelAtomLabelEdit();
// What the sketch window receives from the editor's box, handed on by its
// event procedure: Enter (QELM_TEXTENTER) finishes the edit, Escape
// (QELM_TEXTESCAPE) cancels it, and the box's notifications (WM_COMMAND)
// follow what is typed or picked; picking "More..." finishes with carbon
// as the default and opens Edit Objects. The field itself edits the text
// (Backspace, Delete, arrows, Home, End; at most 79 characters). 1 when the
// message was the editor's.
int AtomLabelEditorEvent(Sketch* sketch, UINT message, WPARAM wparam, LPARAM lparam);
int IsAtomLabelEditorOpen();
// The editor's text (what the user typed).
void SetAtomLabelEditorText(const char* text);
int GetAtomLabelEditorText(char* dst, int32_t size);
// Applies a label text to the selected atoms of the tree, or to a new atom
// at (x, y) when none is selected; the atoms and bonds it changed end up
// selected.
void ApplyLabelText(Sketch* sketch, int32_t x, int32_t y, const char* text, int defaultCarbon);
// The last label text typed (the atom page sets it too).
void SetLastLabelText(const char* text);
const char* GetLastLabelTextForTest();
