// The program directory: where the running program lies, and with it
// FY.CFG, fy.log, fyfont1.mfm, eps.ini and "$clipbrd.fy". Tests set it.
#pragma once

#include <string>

// Directory of the running program, without a trailing separator.
const std::string& FyProgramDir();
// An empty text goes back to the running program's folder.
void FySetProgramDirForTest(const std::string& dir);
// Directory for temporary files (the platform's, under VOKA_HOME).
std::string FyTempDir();
