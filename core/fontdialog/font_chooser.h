// The Font dialog as the process's font chooser: callers that have no
// window record of the framework (the add-ins, loaded into a program that
// started the core) reach it through ChooseFont with a LOGFONT. The core
// start-up installs it (VokaSetFontChooser) and the shut-down removes it.
#pragma once

#include "platform/choose_font.h"

// Runs dialog 159 with the bold, italic and (with CF_EFFECTS) underline
// boxes, owned by hwndOwner (0: the frame), on the record's font; sizes in
// whole points, heights for the screen's vertical resolution. TRUE after
// OK with *lpLogFont and iPointSize set; FALSE after Cancel, nothing
// changed.
BOOL QELChooseFont(LPCHOOSEFONTA choice);
