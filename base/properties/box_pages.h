// The pages of the Box Properties dialog: filling a page from the working
// copy, its commands, and leaving it (the check that OK, Next, Previous and
// a tab change pass).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

void ShowBoxPage(QELWindowRecord* dialog, int32_t page);
int BoxPageCommand(QELWindowRecord* dialog, int32_t page, WPARAM wparam, LPARAM lparam);
// 1 when the page may be left.
int LeaveBoxPage(QELWindowRecord* dialog, int32_t page);

// Three-state check boxes: grey (2) for an undecided property; a click
// cycles unchecked, grey, checked while undecided and toggles once decided.
void ShowTriState(QELWindowRecord* dialog, int32_t id, bool undecided, int32_t value);
int32_t ClickTriState(QELWindowRecord* dialog, int32_t id, bool undecided);
// A popup with no item for an undecided property.
void ShowPopupChoice(QELWindowRecord* dialog, int32_t id, bool undecided, int32_t entry);
// A colour popup's item chosen: a pen colour, or "Other..." and the colour
// chooser. Only a decided colour clears the property's bit; a cancelled
// chooser leaves colour and bit as they were, and an undecided colour
// shows no item again. 1 when decided.
// The decimal places spin's text ("Auto" or a number) after a change; -1
// typed as a number is written back as "Auto".
int32_t ReadDecimalsSpin(QELWindowRecord* dialog, int32_t id);
int32_t ChooseColorProperty(QELWindowRecord* dialog, int32_t popup, int32_t entry, uint32_t* color, uint32_t* bits,
                            uint32_t bit);

// The default data items after "None" of the popup: all disabled while the
// field type is undecided; else by what the field (none: any) can take.
void EnableDefaultDataKinds(int32_t popup, bool typeUndecided, bool noField, int32_t fieldType);

// Chooses among several fields a typed name matches (dialog 4593): the
// chosen field, or -2 when cancelled.
int32_t ChooseNonUniqueField(QELWindowRecord* dialog, const int32_t* candidates, int32_t count);
