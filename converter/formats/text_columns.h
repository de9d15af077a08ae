// Fixed-column and token access on text lines, as the line formats use it.
// Columns are numbered from 1; columns past the end of a line are blanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fyfmt {

char Column(const std::string& line, size_t col);
// Integer of columns a..b: leading blanks, optional sign, digits; the
// first other character ends it; no digit gives 0.
int ColumnInt(const std::string& line, size_t a, size_t b);
double ColumnReal(const std::string& line, size_t a, size_t b);
bool StartsWith(const std::string& line, const char* prefix);
// Integer at the start of a text, the same way.
int LeadingInt(const char* text);
double LeadingReal(const char* text);
// A coordinate in store units from a file value and its scale, kept within
// +-1e9 so that differences of two coordinates still fit 32 bits.
int32_t StoreCoord(double value, double scale);
// Tokens separated by characters of code 32 or below and the given extra
// separators.
std::vector<std::string> Tokens(const std::string& line, const char* separators);

// Fields of a text line, separated by characters of code 32 or below, ','
// and ':', with the offset at which each begins; at most max of them.
struct TextField {
  int offset;
  const char* begin;
  int length;
};
int SplitFields(const char* line, TextField* out, int max);

}  // namespace fyfmt
