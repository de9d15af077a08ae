// Texts the substituent database builds from outside values: query texts
// with a value in double quotes, and generated abbreviations from the
// settings file's template.
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

// The value in double quotes with every '"' doubled, so a value read from
// a database or typed by the user stays one value of the query.
std::string QuotedQueryValue(const std::string& value);
// `abbreviation = "<candidate>"` with the candidate quoted.
std::string AbbreviationQuery(const std::string& candidate);
// The generated abbreviation n: the template ("GeneratedAbbreviationTemplate")
// filled with n when it holds exactly one integer conversion, else "AB<n>".
std::string GeneratedAbbreviationText(const std::string& templateText, int64_t n);

}  // namespace quadrel
