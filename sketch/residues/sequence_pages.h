// The two pages that edit a sequence format: the Sequence page of the
// Settings dialog (which edits the dialog's working copy of the drawing
// settings) and the Sequence page of the Edit Objects dialog (which edits
// its own copy and applies it to the selected sequences). One format is
// under edit at a time.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/residues/sequence_format.h"

#include <cstdint>

constexpr int32_t kSequenceSettingsPage = 2045;
constexpr int32_t kSequenceObjectsPage = 2063;

// The delimiter choices "-", ":", ";", ".", ",", Space, TAB and Return (a
// line feed): the
// character of a 0-based choice (0 for none), the choice of a character
// (-1 for none).
int32_t SequenceDelimiterOfChoice(int32_t choice);
int32_t SequenceDelimiterChoice(int32_t delimiter);

// Settings page: fills the controls from the record, which stays under
// edit; every change goes into it.
void ShowSequenceSettingsPage(QELWindowRecord* dialog, SequenceFormat* record);
int32_t SequenceSettingsPageProc(QELEvent* event);
void ReadSequenceSettingsPage(QELWindowRecord* dialog, SequenceFormat* out);
// After the Settings dialog: OK (1) reloads the display options from the
// drawing settings when a record was under edit.
void ReloadSequenceOptionsAfterSettings(int32_t result);
void EndSequenceFormatEdit();
// 1 when the record under edit would lay out the current window's
// sequences differently from the drawing settings.
int IsSequenceFormatEdited();

// The Edit Objects page (page 11).
int32_t SequenceObjectPageProc(QELEvent* event, int32_t variant);
