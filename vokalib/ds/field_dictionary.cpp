// The field dictionary calls: read-only questions about the current
// database's field tree.
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/session_state.h"

#include <cstdio>
#include <cstring>

namespace {

// Null covers both "no database is current" and "no such field", so the calls below need only one
// test for the two cases.
const FieldDef* Field(int32_t id) {
  Session* session = CurrentSession();
  return session ? session->file->definition.Find(id) : nullptr;
}

const Definition* CurrentDefinition() {
  Session* session = CurrentSession();
  return session ? &session->file->definition : nullptr;
}

// Children in id order, which is the order fields were added.
int32_t ChildAfter(int32_t parent, int32_t after) {
  const Definition* definition = CurrentDefinition();
  if (!definition) return -1;
  int32_t best = -1;
  // The scan keeps the lowest id above `after`, so the answer does not depend on the order of the
  // list: with children 9, 2 and 5, a call with 2 gives 5, and a call with 9 gives -1.
  for (const FieldDef& field : definition->fields)
    if (field.id != 0 && field.parent == parent && field.id > after && (best < 0 || field.id < best)) best = field.id;
  return best;
}

}  // namespace

// Starts a walk over the children: ids above 0 qualify, and DSGetSibling continues from each
// answer until it returns -1.
int32_t DSGetFirstChild(int32_t field) { return Field(field) ? ChildAfter(field, 0) : -1; }

// The next higher id under the same parent. The root is turned away explicitly, since it has no
// siblings.
int32_t DSGetSibling(int32_t field) {
  const FieldDef* def = Field(field);
  return def && field != 0 ? ChildAfter(def->parent, field) : -1;
}

// Type 8 is kDSParent; the root counts as a parent whatever type its entry carries.
int32_t DSIsParentType(int32_t field) {
  const FieldDef* def = Field(field);
  return def && (field == 0 || def->type == 8) ? 1 : 0;
}

int32_t DSIsParent(int32_t ancestor, int32_t field) {
  const Definition* definition = CurrentDefinition();
  return definition && definition->IsAncestorOrSelf(ancestor, field) ? 1 : 0;
}

int32_t DSGetFieldLevel(int32_t field) {
  const Definition* definition = CurrentDefinition();
  return definition ? definition->Level(field) : -1;
}

int32_t DSGetFieldParent(int32_t field) {
  const FieldDef* def = Field(field);
  return def ? def->parent : -1;
}

// An unknown field gives 0, which is no DSFieldType value. The type tests further down rely on
// this: they answer 0 for a missing field without checking for it themselves.
int32_t DSGetFieldType(int32_t field) {
  const FieldDef* def = Field(field);
  return def ? def->type : 0;
}

// On 0 none of the outputs has been touched. The name buffer must have room for 32 bytes, while
// type, length and parent may each be null.
int32_t DSGetFieldInfo(int32_t field, char* name, int32_t* type, int32_t* length, int32_t* parent) {
  const FieldDef* def = Field(field);
  if (!def) return 0;
  CopyOut(name, 32, def->name);
  if (type) *type = def->type;
  if (length) *length = def->length;
  if (parent) *parent = def->parent;
  return 1;
}

// Unlike DSGetFieldInfo, an unknown field still writes the buffer, as an empty text. The buffer
// must hold 32 bytes.
void DSGetFieldName(char* buffer, int32_t field) {
  const FieldDef* def = Field(field);
  CopyOut(buffer, 32, def ? def->name : std::string());
}

// Looks at every level of the tree and returns the first match in list order, so a name used under
// two parents finds just one of them. DSFieldFromPathName tells such fields apart.
int32_t DSGetFieldNumber(const char* name) {
  const Definition* definition = CurrentDefinition();
  if (!definition || !name) return -1;
  for (const FieldDef& field : definition->fields)
    if (NamesEqualIgnoringCase(field.name, name)) return field.id;
  return -1;
}

int32_t DSGetFieldTot() {
  const Definition* definition = CurrentDefinition();
  return definition ? static_cast<int32_t>(definition->fields.size()) : 0;
}

// The context flag is added to the answer only; the flags kept in the definition stay as they are.
int32_t DSGetFieldFlags(int32_t field) {
  const FieldDef* def = Field(field);
  if (!def) return 0;
  // Derived from the type, so no stored definition has to carry it.
  return def->flags | (field == 0 || def->type == 8 ? kDSContextFieldFlag : 0);
}

// Calls Find directly because Field hands out a const pointer. The bits change in the definition
// held in memory, nothing is written to the file here, and an unknown field is ignored.
void DSOrFieldFlags(int32_t field, int32_t mask) {
  Session* session = CurrentSession();
  FieldDef* def = session ? session->file->definition.Find(field) : nullptr;
  if (def) def->flags |= mask;
}

void DSClearChildFlags(int32_t field, int32_t mask) {
  Session* session = CurrentSession();
  if (!session) return;
  Definition& definition = session->file->definition;
  for (FieldDef& def : definition.fields)
    if (definition.IsAncestorOrSelf(field, def.id)) def.flags &= ~mask;
}

// With orName nonzero a field without an external name answers with its ordinary name; with 0 the
// buffer becomes empty, as it does for an unknown field.
void DSGetAltName(char* buffer, int32_t field, int32_t orName) {
  const FieldDef* def = Field(field);
  std::string text = def ? def->externalName : std::string();
  if (def && text.empty() && orName) text = def->name;
  CopyOut(buffer, 32, text);
}

int32_t DSGetFieldFromAltName(const char* altName) {
  const Definition* definition = CurrentDefinition();
  if (!definition || !altName) return -1;
  // Fields without an external name are passed over, so an empty altName matches nothing instead
  // of the first such field.
  for (const FieldDef& field : definition->fields)
    if (!field.externalName.empty() && NamesEqualIgnoringCase(field.externalName, altName)) return field.id;
  return -1;
}

// The external name wins when byAltName is set; an input that matches none is still tried as an
// ordinary field name.
int32_t DSXlatInputField(const char* inputName, int32_t, int32_t byAltName) {
  int32_t field = byAltName ? DSGetFieldFromAltName(inputName) : -1;
  return field >= 0 ? field : DSGetFieldNumber(inputName);
}

void DSGetPathName(char* buffer, int32_t size, int32_t field) {
  const Definition* definition = CurrentDefinition();
  std::string text;
  const FieldDef* def = definition ? definition->Find(field) : nullptr;
  // Climbs from the field to the root and puts each name in front, so Yield becomes Samples>Yield;
  // the root's own name is left out. The guard ends the climb after kDSMaxFields steps should the
  // parent links form a loop.
  for (int32_t guard = 0; def && def->id != 0 && guard < kDSMaxFields; ++guard) {
    text = text.empty() ? def->name : def->name + ">" + text;
    def = definition->Find(def->parent);
  }
  CopyOut(buffer, size, text);
}

// A path runs from the root, or from a field whose name no other field of
// the database has: the controls name a field by its shortest unambiguous
// path ("Yield" for Samples>Yield when only one field is called Yield) and
// must get that field back from it.
int32_t DSFieldFromPathName(const char* pathName) {
  const Definition* definition = CurrentDefinition();
  if (!definition || !pathName) return -1;
  int32_t at = 0;
  bool first = true;
  std::string rest = pathName;
  while (!rest.empty()) {
    size_t cut = rest.find('>');
    std::string part = rest.substr(0, cut);
    // Without a further '>' the rest becomes empty and ends the loop. A trailing '>' does the
    // same, so "Samples>" finds the same field as "Samples".
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    int32_t found = -1;
    for (const FieldDef& field : definition->fields)
      if (field.id != 0 && field.parent == at && NamesEqualIgnoringCase(field.name, part)) found = field.id;
    // Only the first part may match away from the root, and only when no child of the root has
    // that name. "Yield" under Samples is found if it is the sole Yield; with two of them `named`
    // is 2 and the path is refused.
    if (found < 0 && first) {
      int32_t named = 0;
      for (const FieldDef& field : definition->fields)
        if (field.id != 0 && NamesEqualIgnoringCase(field.name, part)) {
          found = field.id;
          ++named;
        }
      if (named != 1) found = -1;
    }
    if (found < 0) return -1;
    at = found;
    first = false;
  }
  // `at` is still 0 only when the path was empty, and that must not be answered with the root.
  return at == 0 ? -1 : at;
}

const char* DSGetTypeName(int32_t type) {
  switch (type) {
    case 1: return "Fixed Text";
    case 2: return "Variable Text";
    case 3: return "Integer";
    case 4: return "Real";
    case 5: return "Range";
    case 6: return "Date";
    case 8: return "Parent";
    case 9: return "Structure";
    case 10: return "Reaction";
    case 11: return "Text";
    case 15: return "Sketch";
    case 17: return "Calculated";
    default: return "";
  }
}

// DSGetTypeName returns an empty string, not null, for unknown types, so reading its first
// character is enough.
int32_t DSValidTypeName(int32_t type) { return *DSGetTypeName(type) ? 1 : 0; }
// Takes a type number, whereas DSGraphicType takes a field id and looks its type up first.
int32_t DSStructType(int32_t type) { return type == 9 || type == 10 || type == 15 ? 1 : 0; }
int32_t DSGraphicType(int32_t field) { return DSStructType(DSGetFieldType(field)); }

int32_t DSStringType(int32_t field) {
  int32_t type = DSGetFieldType(field);
  return type == 1 || type == 2 || type == 11 ? 1 : 0;
}

int32_t DSNumericType(int32_t field) {
  int32_t type = DSGetFieldType(field);
  return type == 3 || type == 4 || type == 5 ? 1 : 0;
}

int32_t DSValidField(int32_t field) { return Field(field) ? 1 : 0; }
int32_t DSValidNonRootField(int32_t field) { return field != 0 && Field(field) ? 1 : 0; }
int32_t DSValidFieldName(const char* name) { return name && IsValidFieldName(name) ? 1 : 0; }

// The comparison is case-sensitive: "_temp" is reserved, "_Temp" is not.
int32_t DSReservedName(const char* name) {
  // Names the layer keeps for itself start with an asterisk or "_t".
  return name && (name[0] == '*' || std::strncmp(name, "_t", 2) == 0) ? 1 : 0;
}

int32_t DSHiddenName(const char* name) { return name && name[0] == '*' ? 1 : 0; }

int32_t DSVisibleField(int32_t field) {
  const FieldDef* def = Field(field);
  return def && !DSHiddenName(def->name.c_str()) ? 1 : 0;
}

// The range covers fixed text to date; legacy text (11) lies outside it although DSStringType
// accepts it.
int32_t DSTypeAllowsVocab(int32_t type) { return type >= 1 && type <= 6 ? 1 : 0; }
// Calculated fields (17) are refused in every database, other fields only when the file is
// read-only.
int32_t DSFieldIsUpdateable(int32_t field) {
  if (!Field(field) || DSGetFieldType(field) == 17) return 0;
  Session* session = CurrentSession();
  return session && !session->file->readOnly ? 1 : 0;
}

int32_t DSFieldIsSortable(int32_t field) {
  const FieldDef* def = Field(field);
  return def && IsScalarFieldType(def->type) ? 1 : 0;
}

// Any id the definition lacks counts as deleted, so the answer is also 1 while no database is
// current.
int32_t DSFieldIsDeleted(int32_t field) { return Field(field) ? 0 : 1; }
int32_t DSValidDerivedField(int32_t field) { return DSGetFieldType(field) == 17 ? 1 : 0; }

// The key can only be field 1, and only while it sits directly under the root with a scalar type;
// otherwise *key is -1.
int32_t DSKeyField(int32_t* key) {
  const FieldDef* def = Field(1);
  bool present = def && def->parent == 0 && IsScalarFieldType(def->type);
  if (key) *key = present ? 1 : -1;
  return present ? 1 : 0;
}

int32_t DSIgnoreFieldOnUpdate(int32_t) { return 0; }
int32_t DSStructureFieldAllowsDuplicates() { return 1; }

// Matches when both sides agree: a structure type needs a sketch and any other type needs null.
// Type 9 with null gives 0, type 3 with null gives 1.
int32_t DSCheckStructTypeMatch(int32_t fieldType, const Sketch* value) {
  return (DSStructType(fieldType) != 0) == (value != nullptr) ? 1 : 0;
}

// The buffer must hold 20 bytes. Doubled percent signs survive as one, so type 4 with 3 decimals
// gives "%.3f", or "%.3e" when scientific. Decimals outside 0 to 15 give "%g" and scientific is
// then ignored.
void DSSetFormatStr(char* format, int32_t fieldType, int32_t scientific, int32_t decimals) {
  if (!format) return;
  if (fieldType == 4 || fieldType == 5) {
    if (decimals < 0 || decimals > 15)
      std::snprintf(format, 20, "%%g");
    else
      std::snprintf(format, 20, scientific ? "%%.%de" : "%%.%df", static_cast<int>(decimals));
  } else {
    std::snprintf(format, 20, "%%s");
  }
}

// Reports no sort keys: each field is -1, each direction 1, and the result 0. Null outputs are
// skipped.
int32_t DSGetSortParams(int32_t, int32_t* k1, int32_t* d1, int32_t* k2, int32_t* d2, int32_t* k3, int32_t* d3) {
  for (int32_t* out : {k1, k2, k3})
    if (out) *out = -1;
  for (int32_t* out : {d1, d2, d3})
    if (out) *out = 1;
  return 0;
}
