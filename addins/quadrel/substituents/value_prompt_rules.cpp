/*
 * Three independent functions that keep no state: one turns R-group flags into a list, one judges
 * an entered value by its first nonblank character, and one reduces a prompt's outcome to a
 * number.
 */
#include "addins/quadrel/substituents/value_prompt_rules.h"

#include <cctype>

namespace quadrel {

std::string RgroupListText(const uint16_t* flags, int32_t count) {
  std::string text;
  if (flags == nullptr) return text;
  uint16_t n = static_cast<uint16_t>(count);
  for (uint16_t i = 0; i < n; ++i) {
    if (flags[i] == 0) continue;
    if (!text.empty()) text += ", ";
    text += "R" + std::to_string(i + 1);
  }
  return text;
}

int32_t CheckSubstituentValueText(const std::string& text, int32_t type) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at == text.size()) return 0;
  char c = text[at];
  // The cast matters because isdigit is undefined for the negative values a signed char can hold.
  bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
  // Only this character is judged, so "5abc" passes as an integer.
  if (type == kValueInteger) return digit || c == '-' || c == '+' ? 0 : 8133;
  if (type == kValueReal) return digit || c == '-' || c == '+' || c == '.' ? 0 : 8134;
  return 0;
}

int32_t PromptAnswer(bool ok, const std::string& value, bool abbreviationOptionChanged, bool promptOptionChanged) {
  if (ok && !value.empty()) return 1;
  if (!ok) return 2;
  if (abbreviationOptionChanged) return 4;
  return promptOptionChanged ? 3 : 2;
}

}  // namespace quadrel
