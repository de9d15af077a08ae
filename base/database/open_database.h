// Opening a database into a form window of its own: the one road by which
// a database enters the program (File > Open, the command line and the
// hand-over, the PL built-ins, New Database), its window title, the
// read-only question, the host's notices and the object-name revup after
// an upgrade.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kDatabasePathMax = 260;

// Opens the database file `name` (at most 260 characters; rewritten in
// place to the bare file name) and shows its default form, else an
// untitled one, in a new form window; null when nothing was opened (the
// reason has been shown). With checkEmbeddedPL set a database whose
// embedded PL is of version '1' is refused.
QELWindowRecord* OpenDatabase(char* name, int32_t checkEmbeddedPL);
// The callers' name for opening: 1 when a window was opened. A bare name
// lies in the folder the files were last chosen from.
int32_t OpenDatabaseFile(const char* name, int32_t flag);

// "<file part>/<form name>", "Untitled" (string 5053) without a form
// name, in at most size-1 characters.
void ComposeFormWindowTitle(char* out, const char* filePart, const char* formName, int32_t size);
// True to go on: a locked file asks question 5228 on the current window.
bool ConfirmLockedDatabase(const char* path);
// Renames reserved-looking ("_") object names after an upgrade.
void RevupObjectNames();
// The renaming itself, for every object of the current database: "_x"
// becomes "!x", or "~x" when "!x" exists for its type; when both are taken
// the object keeps its name. Query objects also go through the stored-query
// revup. The number of objects renamed.
int32_t RenameReservedObjects();
// The host's notice lines in dialog 4608 for the current remote database.
void ShowHostNotices();
