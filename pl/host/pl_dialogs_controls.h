// The dialog-control intrinsics and the standard dialogs of PL programs:
// texts, numbers, buttons, lists (list boxes and combo boxes alike, entries
// numbered from 1), selections and rectangles of the current PL dialog; the
// open and save dialogs, the two prompts and the message box.
#pragma once

#include "core/framework/window_table.h"
#include "pl/host/intrinsic_args.h"

#include <cstdint>

namespace pl {

// Serve the dialog-control numbers and the standard-dialog numbers of
// group 4000; false for any other number.
bool DispatchDialogIntrinsic(const HostArgs& a, int number);
bool DispatchStandardDialogIntrinsic(const HostArgs& a, int number);

// The control exists and its class name begins with "ComboBox".
bool IsComboBoxControl(QELWindowRecord* dialog, int32_t controlId);

// The file dialogs: name is a 260-byte buffer holding the start value and,
// on OK, the chosen file name without its directory.
bool PLOpenFile(QELWindowRecord* window, int32_t extensionId, char* name, const char* title);
bool PLSaveFile(QELWindowRecord* window, int32_t extensionId, char* name, const char* title);
// Kind 1 the one-line prompt, kind 2 the text prompt; answer holds size
// bytes and keeps what was typed (at most size-1 characters).
bool PLPromptDialog(int32_t kind, const char* prompt, char* answer, int32_t size);
// Draws a copy of the sketch fitted and centred into the rectangle.
void PLDrawSketchInDialog(QELWindowRecord* dialog, const RECT* rect, int32_t sketchId);

}  // namespace pl
