// Text files through buffered streams; null means failure.
#pragma once

#include <cstdint>
#include <cstdio>

// The path is made in the directory of code; for the mode "w" the default
// extension of ext_id is added when the name has none.
FILE* QELOpenAsciiFile(const char* name, const char* mode, int32_t ext_id, int32_t code);
// Converts path in place to the OEM character set and opens it.
FILE* qelOpenOemFile(char* path, const char* mode);
FILE* QELReopenFile(const char* path, const char* mode, FILE* stream);
int QELAsciiError(FILE* stream);
void QELCloseAsciiFile(FILE* stream);
// Reads one line without its line end (CR, LF, CR LF or LF CR) into buffer
// (at most size - 1 characters; a longer line is cut and continues in the
// next call). 0 only when the stream was already at its end.
int QELGetLine(FILE* stream, char* buffer, int32_t size);
// The text and a newline; 1, or 0 on a write error.
int QELPutLine(FILE* stream, const char* text);
int QELPutString(FILE* stream, const char* text);
