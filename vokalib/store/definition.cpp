// Field tree rules and the identifiers derived from ids.
#include "vokalib/store/definition.h"

#include <cctype>

namespace {
// Also bounds the walks up the parent chain, so a tree with a loop cannot hang them.
constexpr int32_t kMaxFields = 1000;
constexpr size_t kMaxName = 30;
}  // namespace

// Searches by id because ids may have gaps; a position in the vector is no substitute.
const FieldDef* Definition::Find(int32_t id) const {
  for (const FieldDef& field : fields)
    if (field.id == id) return &field;
  return nullptr;
}

// The pointer leads into the vector, so adding or removing fields can invalidate it.
FieldDef* Definition::Find(int32_t id) {
  for (FieldDef& field : fields)
    if (field.id == id) return &field;
  return nullptr;
}

// With Parent field 3 under the root and a text field 5 inside it, both 5 and 3 give 3. An unknown
// id or a missing parent gives -1.
int32_t Definition::GroupOf(int32_t id) const {
  const FieldDef* field = Find(id);
  if (!field) return -1;
  if (id == 0 || field->type == 8) return id;
  int32_t guard = 0;
  for (int32_t up = field->parent; up >= 0 && guard <= kMaxFields; ++guard) {
    const FieldDef* parent = Find(up);
    if (!parent) return -1;
    if (up == 0 || parent->type == 8) return up;
    up = parent->parent;
  }
  return -1;
}

// The root is level 0 and its direct children are 1. A chain that breaks before the root gives -1.
int32_t Definition::Level(int32_t id) const {
  int32_t level = 0;
  const FieldDef* field = Find(id);
  while (field && field->id != 0 && level <= kMaxFields) {
    ++level;
    field = Find(field->parent);
  }
  return field ? level : -1;
}

bool Definition::IsAncestorOrSelf(int32_t ancestor, int32_t id) const {
  const FieldDef* field = Find(id);
  for (int32_t guard = 0; field && guard <= kMaxFields; ++guard) {
    // Tested before the root check, so that 0 counts as an ancestor of every field whose chain
    // reaches it.
    if (field->id == ancestor) return true;
    if (field->id == 0) return false;
    field = Find(field->parent);
  }
  return false;
}

// One past the highest id, not the first gap: 0, 1, 4 gives 5. An empty definition gives 0, the
// root's id.
int32_t Definition::NextId() const {
  int32_t next = 0;
  for (const FieldDef& field : fields)
    if (field.id >= next) next = field.id + 1;
  return next;
}

bool IsKnownFieldType(int32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 15:
    case 17:  // calculated: no stored value, the host computes it
      return true;
    default:
      return false;
  }
}

// Types 8 (Parent) and 17 are known, yet neither scalar nor structure.
bool IsScalarFieldType(int32_t type) {
  return (type >= 1 && type <= 6) || type == 11;
}

bool IsStructureFieldType(int32_t type) { return type == 9 || type == 10 || type == 15; }

bool IsValidFieldName(const std::string& name) {
  if (name.empty() || name.size() > kMaxName) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    // The character functions are undefined for negative values, which a plain char can hold.
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_' && c != '.') return false;
  }
  return true;
}

bool NamesEqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Stops at the first broken rule; *why is left untouched on success.
bool ValidateDefinition(const Definition& definition, std::string* why) {
  const auto fail = [why](const char* text) {
    *why = text;
    return false;
  };
  if (definition.fields.empty()) return fail("the definition has no root");
  if (static_cast<int32_t>(definition.fields.size()) > kMaxFields) return fail("too many fields");
  const FieldDef* root = definition.Find(0);
  if (!root || root->parent != -1) return fail("the root is missing");
  for (const FieldDef& field : definition.fields) {
    if (field.id < 0 || field.id >= kMaxFields * 100) return fail("a field id is out of range");
    // Compares addresses so a field is not taken for its own duplicate. Find returns the first
    // match, so a second field with the same id would be out of reach.
    for (const FieldDef& other : definition.fields)
      if (&other != &field && other.id == field.id) return fail("a field id is used twice");
    // The root's own type, name and length are not checked.
    if (field.id == 0) continue;
    if (!IsKnownFieldType(field.type)) return fail("a field has an unknown type");
    if (!IsValidFieldName(field.name)) return fail("a field name is not valid");
    if (field.externalName.size() > kMaxName) return fail("an external name is too long");
    if (field.type == 1 && (field.length < 1 || field.length > 80)) return fail("a Fixed Text length is out of range");
    const FieldDef* parent = definition.Find(field.parent);
    if (!parent) return fail("a field's parent is missing");
    if (parent->id != 0 && parent->type != 8) return fail("a field's parent is not a Parent field");
    // Two Parent fields naming each other pass both parent checks above; only the walk shows that
    // they never reach the root.
    if (!definition.IsAncestorOrSelf(0, field.id)) return fail("the field tree has a loop");
    // Only siblings are compared: the same name may appear under different parents.
    for (const FieldDef& other : definition.fields)
      if (&other != &field && other.id != 0 && other.parent == field.parent &&
          NamesEqualIgnoringCase(other.name, field.name))
        return fail("two sibling fields share a name");
  }
  return true;
}

// Built from the number alone: group 3 gives g3, field 5 gives f5 or s5.
std::string GroupTable(int32_t group) { return "g" + std::to_string(group); }
std::string FieldColumn(int32_t field) { return "f" + std::to_string(field); }
std::string SideTable(int32_t field) { return "s" + std::to_string(field); }
