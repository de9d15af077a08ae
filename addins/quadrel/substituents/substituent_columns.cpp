/*
 * Describes the columns that a database's top-level fields give an R-group, and carries field
 * numbers from one database to another. The columns come from following the sibling chain from
 * field 1, dropping unusable fields and sizing the others by type. Mapping goes through the
 * field's path name, because two databases may number the same field differently.
 */
#include "addins/quadrel/substituents/substituent_columns.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

namespace quadrel {

namespace {

bool IsSkipped(const std::string& name, int32_t type) {
  // An empty name is contained in "__SUBSTITUENT" like its pieces are.
  if (type == 8 || name.empty()) return true;
  if (strcasecmp(name.c_str(), "Substituent") == 0 || strcasecmp(name.c_str(), "Footnote") == 0) return true;
  if (name[0] == '_' || name[0] == '*' || name[0] == '#') return true;
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // Any fragment counts, in either letter case, so fields called "Sub" or "ent" get no column.
  return std::string("__SUBSTITUENT").find(upper) != std::string::npos;
}

// Column width and picture size by field type.
void SizeFor(int32_t type, int32_t hostWidth, int32_t* width, int32_t* height) {
  switch (type) {
    case 1: *width = hostWidth; *height = 128; break;
    case 2: *width = 20; *height = 128; break;
    case 3: case 4: case 5: case 6: *width = 8; *height = 128; break;
    case 9: *width = 25; *height = 720; break;
    case 10: case 15: *width = 50; *height = 1080; break;
    case 11: *width = 15; *height = 128; break;
    default: *width = hostWidth; *height = 0; break;
  }
}

}  // namespace

std::vector<SubstituentColumn> SubstituentColumnsFor(CSubstituentHost& host, int32_t db, uint16_t r) {
  std::vector<SubstituentColumn> columns;
  const std::string prefix = "R" + std::to_string(r);
  // A sibling chain that loops back is cut off rather than followed forever.
  for (int32_t f = 1, steps = 0; f > 0 && steps < 100000; f = host.FieldSibling(db, f), ++steps) {
    int32_t type = host.FieldType(db, f);
    std::string name = host.FieldName(db, f);
    if (IsSkipped(name, type)) continue;
    SubstituentColumn c;
    c.name = prefix + "_" + name;
    c.type = type;
    SizeFor(type, host.FieldWidth(db, f), &c.width, &c.height);
    if (strcasecmp(name.c_str(), "Abbreviation") == 0) {
      // Changed only after SizeFor has run, so the width and height still follow the field's
      // stored type.
      c.type = kAbbreviationColumnType;
      c.label = prefix;
    }
    c.dbField = f;
    columns.push_back(std::move(c));
  }
  return columns;
}

int32_t MapFieldToDb(CSubstituentHost& host, int32_t a, int32_t field, int32_t b) {
  if (a == b) return field;
  std::string path = host.FieldPathName(a, field);
  if (path.empty()) return -1;
  const bool localA = host.IsDbLocal(a), localB = host.IsDbLocal(b);
  // Only a change of kind swaps the mark: "*Name" from a local database is looked up as "#Name" in
  // one that is not local. Between two of the same kind the path stays as it is.
  if (path[0] == '*' && localA && !localB) path[0] = '#';
  else if (path[0] == '#' && !localA && localB) path[0] = '*';
  return host.FieldFromPathName(b, path);
}

}  // namespace quadrel
