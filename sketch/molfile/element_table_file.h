// The element-table override file ("ptable.dat"): one line per element
// from hydrogen on, each giving symbol, first usual valence and mass.
#pragma once

#include "sketch/chem/perception/element_table.h"

#include <cstdint>
#include <cstdio>

// The longest line the override file may hold; the rest of a longer line
// is skipped.
constexpr int32_t kElementFileLineMax = 109;


// Applies the text file name, looked for first in the Windows directory
// and then in the program directory (nowhere else), to the 256 entries of
// table; 1 when a file was found and read, else 0. A file without a header
// line changes nothing and answers 0.
int ReadElementTableFile(ElementRec* table, const char* name);
// The same on an open stream, read through the connection-table line
// source; 0 when it holds no header line.
int ReadElementTableLines(ElementRec* table, FILE* file);
// The first character of text that is not in set (the end when all are).
const char* SkipCharsOf(const char* text, const char* set);
