// SMILES: the format test, the tokenizer and reader of this converter's
// dialect, and the writer (single string or one line of a multi-SMILES
// file).
#pragma once

#include <cstdint>
#include <string>

struct AtomRec;
struct FileBuffer;

// 0 not SMILES, 1 one line, more than 1 several lines.
int QvxBufferIsSmiles(FileBuffer* buffer);
int QvxPointerIsSmiles(const char* text);
// 1 read, 0 syntax error (or a molecule beyond the store's limits).
int QvxReadSmiles(const char* text, int16_t slot);
// Atoms of the first SMILES of the text (up to a syntax error): more than
// the perception takes makes the reader refuse the molecule.
int QvxSmilesAtomCount(const char* text);
constexpr int16_t kSmilesRingToken = 2;
// Token codes: 1 atom, 0 end of the SMILES, -1 syntax error, 2 a ring
// closure written after a bond symbol (its number in the scratch atom's
// mark, for the atom before it), otherwise the symbol character. Returns the position after the token, null at the end
// of the text.
const char* QvxSmilesToken(const char* position, AtomRec* atom, int16_t* code);

// Where the last QvxPointerIsSmiles or QvxReadSmiles stopped at what this
// dialect does not take: the line of the text and the position in it (both
// from 1), and the character there (0: the text ends there). Line 0 when
// the last call stopped at nothing (it read, or failed for size).
struct SmilesStop {
  int line = 0;
  int position = 0;
  char character = 0;
};
SmilesStop QvxSmilesLastStop();
// The stop in words for a message, its line counted from first_line:
// "line 3, position 2, character '%'"; empty when there is no stop.
std::string QvxSmilesStopText(const SmilesStop& stop, int first_line = 1);

// 0 written, -1 failure. multi 0: the file holds the SMILES and a NUL byte;
// otherwise one line (SMILES, name) is appended.
int QvxWriteSmiles(int16_t slot, const char* path, int multi);
// What QvxWriteSmiles writes, in *text (with its NUL byte in single mode,
// its name and line end in multi mode): 0, or -1 as there.
int QvxSmilesText(int16_t slot, int multi, std::string* text);
// Whether the start atom of a component may be chosen as the first pseudo
// atom X before any other rule (on by default; troval32 turns it off).
void QvxSmilesSetXStart(int on);
