// Numbers and ranges in data fields: "85.5", "1,5 - 2,5", ">= 10".
#include "reaction/rxtype32/readers/rdf_reader.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace rxtype {

namespace {
// Reads one number at text[pos]; false when nothing was collected.
bool number(const std::string& text, size_t& pos, double& value) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  std::string collected;
  // A sign is taken only at the front, so in "1,5-2,5" the first number ends at the minus.
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) collected += text[pos++];
  while (pos < text.size() &&
         (std::isdigit(static_cast<unsigned char>(text[pos])) || text[pos] == ',' || text[pos] == '.'))
    collected += text[pos] == ',' ? '.' : text[pos], ++pos;
  if (collected.empty()) return false;
  value = std::strtod(collected.c_str(), nullptr);
  return true;
}
}  // namespace

// Returns 1 when no number is found and then leaves low and high untouched. Comparison signs are
// collected in any order before the number.
int32_t rangeValue(const char* textIn, float& low, float& high, float widening) {
  std::string text(textIn ? textIn : "");
  if (text.size() > 80) text.resize(80);
  size_t pos = 0;
  bool greater = false, less = false, equal = false;
  for (;;) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    char c = text[pos];
    if (c == '=') equal = true;
    else if (c == '>') greater = true;
    else if (c == '<') less = true;
    else break;
    ++pos;
  }
  double first = 0.0;
  if (!number(text, pos, first)) return 1;
  low = high = static_cast<float>(first);
  // One separator character is skipped, so "1,5-2,5" gives 1.5 to 2.5. A second number that is not
  // larger is ignored.
  if (pos < text.size()) {
    ++pos;
    double second = 0.0;
    if (number(text, pos, second) && second > first) high = static_cast<float>(second);
  }
  // A strict bound is moved inwards: ">10" with a widening of 0.5 gives low = 11, while ">=10"
  // keeps 10.
  if (greater) {
    high = 1.0e8f;
    if (!equal) low += 2.0f * widening;
  }
  if (less) {
    low = -1.0e8f;
    if (!equal) high -= 2.0f * widening;
  }
  return 0;
}

}  // namespace rxtype
