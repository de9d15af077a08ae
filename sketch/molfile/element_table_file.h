// The element-table override file ("ptable.dat"): one line per element
// from hydrogen on, each giving symbol, first usual valence and mass.
#pragma once

#include "sketch/chem/perception/element_table.h"

#include <cstdint>
#include <cstdio>

// The longest line the override file may hold; the rest of a longer line
// is skipped.
constexpr int32_t kElementFileLineMax = 109;

// Reads one line of at most kElementFileLineMax characters into line
// (kElementFileLineMax + 1 bytes) without its end (CR, LF, CR LF or LF CR);
// 0 at the end of the file.
int ReadElementFileLine(FILE* file, char* line);

// Applies the text file name, looked for first in the Windows directory
// and then in the program directory (nowhere else), to the 256 entries of
// table; 1 when a file was found and read, else 0. A file without a header
// line changes nothing.
int ReadElementTableFile(ElementRec* table, const char* name);
// The same on an open stream.
int ApplyElementTableText(ElementRec* table, FILE* file);
