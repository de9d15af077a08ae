// The one pair of line operations every molfile, rxnfile and RG-file line
// goes through, so the same readers and writers serve a text file, a
// procedure-language string buffer and the pack buffer of the clipboard
// and DDE transfers. A FILE given wins; without one the PL buffer mode wins
// over the memory mode; with neither, nothing is read or written.
//
// Lines longer than the caller's buffer are cut: the rest up to the line
// end is skipped, never read as a line of its own (a reader that takes
// the rest as a line of its own would misread the next field rows of a
// long title or data line); LastTextLineWasCut tells the reader, so the
// loss is reported rather than silent. The PL buffer and pack
// buffer media end at their end and at a NUL, as a file ends at its end,
// so a reader waiting for a closing line in truncated data stops.
#pragma once

#include <cstdint>
#include <cstdio>

// 1 when the whole line and its line end were stored, else 0 (an output
// error, a PL buffer too full for the line, no medium).
int WriteTextLine(FILE* file, const char* text);
// 1 and the next line (at most size - 1 characters, without its line end:
// CR, LF, CR LF or LF CR), or 0 and an empty buffer at the end of the data.
int ReadTextLine(FILE* file, char* buffer, int32_t size);

// On: lines go to and come from the PL object's buffer. Off: the buffer's
// length goes back into the object.
void SetPLBufferLineMode(int32_t plObjectId, int on);
// On: lines go to and come from the current pack buffer.
void SetMemoryLineMode(int on);
int IsPLBufferLineModeForTest();
int IsMemoryLineModeForTest();
// Whether the last ReadTextLine lost more than blanks at the end of a line
// too long for its buffer (a packed line too long is skipped whole).
int LastTextLineWasCut();
// Lines ReadTextLine has read since the count was last set: the number of
// the line a reader stands at, for the messages that name it.
void SetTextLinesRead(int32_t count);
int32_t TextLinesRead();
