// Reading text files of the residue code (maps and sequence files) line
// by line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// One whole line without its line end (LF or CR LF); characters beyond
// maxChars are consumed but not kept, so a long line is never split into
// several. 0 at the end of the file.
int ReadWholeLine(FILE* file, std::string* line, size_t maxChars);
