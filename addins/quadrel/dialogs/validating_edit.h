// Edit controls of the add-in's dialogs that filter keystrokes and give
// Tab, Enter and Escape a fixed meaning inside the tab pages: Tab moves on,
// Escape is swallowed, Enter is swallowed or asks the parent to validate.
#pragma once

#include "platform/windows.h"

enum class EditKind {
  kInteger,     // CIntegerEdit: digits and editing codes
  kReal,        // CRealEdit: as integer, with "+", "-" and "."
  kPlainText,   // CPlainTextEdit: everything
  kValidating,  // CValidatingTextEdit: everything; Enter validates
};

// The registered message "SARdlg_ValidateText" sent to the parent.
UINT SarDlgValidateTextMessage();

// Subclasses an existing edit control; FALSE when it is no window or is
// subclassed already.
BOOL SubclassValidatingEdit(HWND edit, EditKind kind);
// Whether the class takes the character (the others beep in the numeric
// classes).
bool EditAcceptsChar(EditKind kind, unsigned char c);
