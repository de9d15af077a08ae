// The columns a substituent database gives each R-group of a table: one per
// usable top-level field, the "Abbreviation" field becoming the R-group's
// abbreviation column.
#pragma once

#include "addins/quadrel/substituents/substituent_host.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quadrel {

// The abbreviation column's type in the field tree.
inline constexpr int32_t kAbbreviationColumnType = 99;

struct SubstituentColumn {
  std::string name;   // "R<r>_<field name>"
  int32_t type = 0;
  int32_t width = 0;
  int32_t height = 0;  // picture size in 1/720 inch, 0 for none
  std::string label;  // "R<r>" for the abbreviation column, else empty
  int32_t dbField = 0;  // the substituent database's field number
};

// The columns of R-group r over the database's top-level fields, in field
// order. Skipped: "Substituent" and "Footnote", names beginning with "_",
// "*" or "#", names contained in "__SUBSTITUENT", parent fields.
std::vector<SubstituentColumn> SubstituentColumnsFor(CSubstituentHost& host, int32_t db, uint16_t r);

// The field of database b named as field of database a (the same field when
// a is b); a leading "*" or "#" follows b's kind of database. -1 when b has
// no such field.
int32_t MapFieldToDb(CSubstituentHost& host, int32_t a, int32_t field, int32_t b);

}  // namespace quadrel
