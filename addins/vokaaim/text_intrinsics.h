// The add-in manager's small text jobs for PL programs (trimming,
// reversing, tokens, comparing PL buffers). Results are cut
// to 255 characters, the size of a PL string result.
#pragma once

#include <string>

namespace vokaaim {

constexpr size_t kTextResultMax = 255;

std::string TrimTextLeft(const std::string& text);   // 12056
std::string TrimTextRight(const std::string& text);  // 12057
std::string TrimText(const std::string& text);       // 12058
// The install engine's trim: the same as TrimText, uncut.
std::string TrimWhiteSpace(const std::string& text);

// 12082: the characters in reverse order, a double-byte character keeping
// its two bytes in order. A text longer than 256 characters leaves the
// result as it was: false.
bool ReverseText(const std::string& text, std::string* result);

// 12083: the n-th token (from 1) of the text split at the delimiter
// characters; runs of delimiters separate tokens. Empty when there is none.
std::string GetTextToken(const std::string& text, const std::string& delimiters, long n);

// 12085 over the buffers' data: each buffer is its text (up to a NUL or its
// size); a buffer without data counts as an empty text, so two buffers
// without data compare equal. length -1 compares the length of the first
// text; any other negative length compares the whole texts. -1, 0 or 1.
int ComparePLBufferTexts(const char* data1, size_t size1, const char* data2, size_t size2, long length,
                         bool caseSensitive);

}  // namespace vokaaim
