// The rules of the two questions the R-group machinery asks while it works
// (Add Rgroups, Enter Value For Rgroup Substituent) that do not depend on
// their windows: the list of R-groups offered, the check of an entered
// value by its type, and the answer the prompt gives its caller.
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

// Value types of an entered substituent value.
enum SubstituentValueType : int32_t {
  kValueInteger = 3,
  kValueReal = 4,
  kValueRange = 5,
  kValueAbbreviation = 99,
};

// "R2, R4, R5" for the nonzero flags (indexed by R-group number - 1).
std::string RgroupListText(const uint16_t* flags, int32_t count);

// 0 when the text may be stored as a value of the type; else the message:
// 8133 an integer must begin (after blanks) with '-', '+' or a digit, 8134
// a real number with '+', '-', '.' or a digit. An empty text always passes;
// ranges and other types are not checked here.
int32_t CheckSubstituentValueText(const std::string& text, int32_t type);

// The prompt's answer: 1 a value was entered; with an empty value 4 when
// the if-no-abbreviation option was changed, else 3 when the prompt option
// was changed, else 2 (also for Cancel).
int32_t PromptAnswer(bool ok, const std::string& value, bool abbreviationOptionChanged, bool promptOptionChanged);

}  // namespace quadrel
