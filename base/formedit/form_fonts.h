// Object > Font in Forms mode: the fonts of the selected parts merged
// into one for the font dialog, and the chosen font applied to them.
#pragma once

#include "base/settings/form_font.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

struct FormRecord;

// 1 when a font was applied.
int32_t FontCommand(QELWindowRecord* window, QELGlobalHandle form);
// The Font command behind an undo copy labelled "Font"; when nothing took
// the font the copy is dropped and Undo reads "Can't Undo".
int32_t FontCommandWithUndo(QELWindowRecord* window, QELGlobalHandle form);
// The merged font and alignment code of the selection (or of the text
// being edited).
void GetSelectionFont(QELGlobalHandle form, FormFont* font, uint32_t* align);
// Later fonts clear a differing face, set a differing size to -1 and keep
// in the mask only the bits both hold with equal values.
void MergeFormFont(FormFont* into, const FormFont& font, bool first);
// 1 when the dialog was confirmed.
int32_t RunFormFontDialog(QELWindowRecord* window, FormFont* font, uint32_t* align);
// The number of objects that took the font.
int32_t ApplyFontToSelection(QELGlobalHandle form, const FormFont* font, uint32_t filter);
uint32_t AlignmentToFontDialogCode(uint32_t word);
