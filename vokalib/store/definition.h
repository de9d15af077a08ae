// A database's field tree as plain records, its rules (names, types,
// parents) and the identifiers the schema derives from field ids. Names a
// user typed never reach SQL text; only ids do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FieldDef {
  int32_t id = -1;
  std::string name;
  std::string externalName;
  int32_t type = 0;
  int32_t length = 0;
  int32_t parent = -1;
  int32_t flags = 0;
};

struct Definition {
  std::vector<FieldDef> fields;  // index == id while ids are dense; lookups go by id
  const FieldDef* Find(int32_t id) const;
  FieldDef* Find(int32_t id);
  // The repeating group a field's value lives in: its nearest Parent
  // ancestor, or the root (0). For a parent field, the field itself.
  int32_t GroupOf(int32_t id) const;
  int32_t Level(int32_t id) const;
  bool IsAncestorOrSelf(int32_t ancestor, int32_t id) const;
  int32_t NextId() const;
};

bool IsKnownFieldType(int32_t type);
bool IsScalarFieldType(int32_t type);     // a column in its group's table
bool IsStructureFieldType(int32_t type);  // a side table of its own
bool IsValidFieldName(const std::string& name);
bool NamesEqualIgnoringCase(const std::string& a, const std::string& b);

// Checks a definition read from a file or built for creation: the root is
// id 0, every parent exists and is a Parent field, no loops, known types,
// valid unique names, lengths in range, at most the field limit. Fills
// *why with a short reason on failure.
bool ValidateDefinition(const Definition& definition, std::string* why);

std::string GroupTable(int32_t group);   // "g<id>"
std::string FieldColumn(int32_t field);  // "f<id>"
std::string SideTable(int32_t field);    // "s<id>"
