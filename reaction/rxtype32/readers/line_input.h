// Line reading with a length limit, as the readers use it: a longer line is
// cut at the limit and its rest dropped.
#pragma once

#include <cstdio>

namespace rxtype {

// Reads the next line into buf (which holds limit + 1), keeping at most
// `limit` characters of it. Returns false at end of input.
bool readRawLine(FILE* f, char* buf, int limit);
// Removes trailing blanks, CR and LF; returns the new length.
int trimLine(char* text);
// Reads the next line that is not empty after trimming.
bool readNonEmptyLine(FILE* f, char* buf, int limit);

// Integer in columns [first, last] (1-based, inclusive) of `line`; blanks
// and missing columns read as 0.
int columnInt(const char* line, int first, int last);
// Real number in columns [first, last].
double columnReal(const char* line, int first, int last);
// Integer starting at 0-based offset (leading blanks skipped).
int intAt(const char* line, int offset);

}  // namespace rxtype
