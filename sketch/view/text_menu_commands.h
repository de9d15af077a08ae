// The Text menu against the in-place text editor, the selection or the
// sequence being typed: which font the menu shows, running a command,
// applying a font, the menu's enabled states, and the copies between a
// font description and the Font dialog's record.
#pragma once

#include "core/fontdialog/font_dialog.h"
#include "sketch/model/sketch_types.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/selection_summary.h"
#include "sketch/view/font_description.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/view/font_description.h"

#include <cstdint>

// The font the menu shows: the editor's while it is active; else the
// selection's common font (the typed sequence's while one is typed);
// else the default text font.
void GetCurrentTextFont(Sketch* sketch, FontSpec* out);
// Item 1 is Font..., 2 the default font, 3 Regular ... 9 Formula, 10 and
// up the face names. 1 when a font was applied, 0 when nothing changed
// (the Font dialog cancelled, an unknown item).
int DoTextMenuCommand(Sketch* sketch, int32_t item, int undo);
// Applies the font to the editor's selected characters, else the selected
// objects (with an undo snapshot when asked), else the typed sequence;
// the font becomes the style of new styled texts. The record comes back
// merged with the editor's font when the editor is active.
void ApplyFontToSelection(Sketch* sketch, FontSpec* font, int undo);
// Enabled states and check marks; a null summary is worked out here.
void UpdateTextMenu(Sketch* sketch, const SelectionSummary* summary);

void FontDlgInfoFromSpec(const FontSpec* font, QELFontDlgInfo* out);
void FontSpecFromFontDlgInfo(const QELFontDlgInfo* info, FontSpec* out);
// A text alignment word into an attributes record (each axis present sets
// its mask bit), and the word of the axes the record's mask holds.
void SetAttrsTextAlign(int32_t align, ObjectAttributes* attrs);
int32_t GetAttrsTextAlign(const ObjectAttributes* attrs);
