// Field readers of fixed-column connection-table lines. Columns count from
// 0; a line is filled out with blanks to the length its kind needs before
// its fields are taken, so a short line reads as if its missing fields were
// blank.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The most members an "M  ALS" line holds: four columns each from column 16
// of its 80. The atom-list block holds five.
constexpr int32_t kAtomListLineMembers = 16;

// Fills the line (a buffer of at least width + 1 bytes) with blanks to
// width characters.
void FillLineOut(char* line, int32_t width);
// An integer field: leading blanks, an optional '-', digits up to a NUL,
// line feed, blank or the end of the width; blank is 0. Saturates.
int32_t ReadIntField(const char* text, int32_t width);
// A coordinate field: the C decimal conversion from the field's first
// column; 0 when nothing converts or the value is not finite.
double ReadCoordField(const char* text);
// A field in hundredths: 1.2345 is 123, -3 is -300.
int32_t ReadHundredthsField(const char* text);
// Three characters without trailing blanks, line feeds and tabs.
void ReadSymbolField(const char* text, char out[4]);
// Removes leading blanks and trailing blanks, tabs and line ends in place.
void TrimSpaces(char* text);
// 1 when text begins with prefix, compared without regard to case.
int StartsWithNoCase(const char* text, const char* prefix);
// 1 when text contains word anywhere, without regard to case.
int ContainsNoCase(const char* text, const char* word);
// The local time now, which stamps the header lines of written files.
std::tm MolfileStampTime();
// printf into a line (at most 255 characters).
std::string FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
