/*
 * Doubles the quotes of a value before it enters a query, and numbers generated abbreviations
 * through the integer template formatter.
 */
#include "addins/quadrel/substituents/substituent_text.h"

#include "addins/quadrel/structure/integer_template.h"

namespace quadrel {

std::string QuotedQueryValue(const std::string& value) {
  std::string quoted = "\"";
  for (char c : value) {
    quoted += c;
    // The value a"b becomes "a""b", so its quote cannot end the value early.
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

std::string AbbreviationQuery(const std::string& candidate) {
  return "abbreviation = " + QuotedQueryValue(candidate);
}

std::string GeneratedAbbreviationText(const std::string& templateText, int64_t n) {
  return FormatIntegerTemplate(templateText, n, "AB%li");
}

}  // namespace quadrel
