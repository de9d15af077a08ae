// Starting another program.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

// Starts the program that the command line's first word names, with the
// other words as its arguments. The line is split into words at blanks
// (double quotes keep blanks inside a word); nothing of it ever reaches a
// shell. A first word without a directory is looked for beside the running
// program (also without a trailing ".exe"), then along PATH. The program
// runs on its own; the show state is accepted for the caller's sake.
// Answers above 31 on a start; 0 when the system could not start a
// process, ERROR_FILE_NOT_FOUND (2) when no such program exists,
// ERROR_BAD_FORMAT (11) for an empty line.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// The words WinExec would start (tests and callers that check a line).
std::vector<std::string> VokaSplitCommandLine(LPCSTR lpCmdLine);
