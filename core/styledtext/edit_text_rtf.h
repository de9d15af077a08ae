// Styled texts as a small fixed subset of RTF, as the text form of sketch
// files and the database program exchange them, with the font-name
// translation and the Macintosh character table the reader needs.
#pragma once

#include "core/styledtext/edit_text.h"

#include <cstdint>
#include <cstdio>

// Writes text as RTF; nothing when the stream is in an error state.
void QELEditTextWriteRtf(EditTextHandle text, FILE* stream);
// Reads RTF from the stream's next line on into a new text laid out in
// box, with alignment 0 and flags 0. Lines of any length are read whole.
EditTextHandle QELEditTextReadRtf(FILE* stream, const RECT* box);

// Replaces name (a buffer of at least 32 bytes, passed as both) by a font
// installed here: a substitution from "vokafont.dat", the installed spelling,
// or else the default face.
void QELTranslateFontName(char* destination, const char* source);
int32_t QELGetDefaultFontFace(char* buffer, int32_t size);
int32_t QELGetDefaultFontSize();

// Maps a code between the Macintosh character set and the ANSI code page:
// direction 2 Macintosh to ANSI, 1 ANSI to Macintosh.
int32_t QELMacToAnsi(int32_t code, int32_t direction);

// Forgets the loaded tables, so a test can load them again.
void qelResetRtfTables();
