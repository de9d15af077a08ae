// Data-source calls: the field dictionary of the current database (tree
// walk, names, types, flags, path names, sort keys).
#pragma once

#include "vokalib/ds/ds_types.h"

int32_t DSGetFirstChild(int32_t field);  // first child, 0 or below when none
int32_t DSGetSibling(int32_t field);  // next sibling, 0 or below when none
int32_t DSIsParentType(int32_t field);  // 1 for a parent (type 8) or the root
int32_t DSIsParent(int32_t ancestor, int32_t field);  // 1 when ancestor is field or above it
int32_t DSGetFieldLevel(int32_t field);  // depth below the root (root's children 1)
int32_t DSGetFieldParent(int32_t field);  // parent id, -1 for the root or none
int32_t DSGetFieldType(int32_t field);  // type code, 0 when not a field
int32_t DSGetFieldInfo(int32_t field, char* name, int32_t* type, int32_t* length, int32_t* parent);  // 0 when not a field; outs may be null; name 32 bytes
void DSGetFieldName(char* buffer, int32_t field);  // name, at most 30 characters
int32_t DSGetFieldNumber(const char* name);  // id of a field by name, -1 none
int32_t DSGetFieldTot();  // number of fields including the root
// The flag word: the bits callers set and clear (0x2000 marked for export,
// 0x100000 on a form) and 0x80, which the layer reports for the root and
// every parent field (the contexts a print can step through).
int32_t DSGetFieldFlags(int32_t field);
constexpr int32_t kDSContextFieldFlag = 0x80;
void DSOrFieldFlags(int32_t field, int32_t mask);  // sets flag bits
void DSClearChildFlags(int32_t field, int32_t mask);  // clears bits on field and all below
void DSGetAltName(char* buffer, int32_t field, int32_t orName);  // external name; with orName the name when none
int32_t DSGetFieldFromAltName(const char* altName);  // field by external name, -1 none
int32_t DSXlatInputField(const char* inputName, int32_t reserved, int32_t byAltName);  // import input name to field, -1 none
void DSGetPathName(char* buffer, int32_t size, int32_t field);  // names from the root down joined by ">"
int32_t DSFieldFromPathName(const char* pathName);  // field of a ">" path name, -1 none
int32_t DSChangeFieldName(int32_t field, const char* name, const char* externalName);  // null keeps; 1 ok
const char* DSGetTypeName(int32_t type);  // display name of a type code, "" when none
int32_t DSValidTypeName(int32_t type);  // 1 when the type has a name
int32_t DSStructType(int32_t type);  // 1 for 9, 10, 15
int32_t DSGraphicType(int32_t field);  // 1 for structure, reaction, sketch fields
int32_t DSStringType(int32_t field);  // 1 for text fields
int32_t DSNumericType(int32_t field);  // 1 for integer, real, range fields
int32_t DSValidField(int32_t field);  // 1 for an existing field
int32_t DSValidNonRootField(int32_t field);  // 1 for an existing field other than the root
int32_t DSValidFieldName(const char* name);  // 1 for a letter then letters, digits, '_', '.', at most 30
int32_t DSReservedName(const char* name);  // 1 for a name kept out of user trees
int32_t DSHiddenName(const char* name);  // 1 for a name never shown
int32_t DSVisibleField(int32_t field);  // 1 for a field users may see
int32_t DSTypeAllowsVocab(int32_t type);  // 1 for types 1-6
int32_t DSFieldHasVocab(int32_t field);  // 1 when the field carries a vocabulary
int32_t DSFieldIsUpdateable(int32_t field);  // 0 for calculated fields
int32_t DSFieldIsSortable(int32_t field);  // 1 for scalar fields
int32_t DSFieldIsDeleted(int32_t field);  // 1 for a field deleted in the open batch
int32_t DSValidDerivedField(int32_t field);  // 1 for a calculated field
// The repeating group whose entries stand for the components of a reaction
// (a group beside a reaction field, or below such a group) that holds the
// field; -1 when the field belongs to none. The group's n-th entry is the
// n-th reactant, or the n-th product.
int32_t DSGetComponentContext(int32_t field);
int32_t DSGetRxnCompTot(Sketch* reaction);  // reactants plus products, 0 when not a reaction
int32_t DSGetRxnCompType(Sketch* reaction, int32_t component);  // 0-based: 1 reactant, 2 product, 0 none
int32_t DSKeyField(int32_t* key);  // 1 when a key field exists (field 1 at the root)
int32_t DSIgnoreFieldOnUpdate(int32_t field);  // 1 when import leaves the field alone
int32_t DSStructureFieldAllowsDuplicates();  // 1 when duplicate structures may be loaded
int32_t DSCheckStructTypeMatch(int32_t fieldType, const Sketch* value);  // 1 when the value's kind suits the type
void DSSetFormatStr(char* format, int32_t fieldType, int32_t scientific, int32_t decimals);  // display format, 20 bytes
int32_t DSGetSortParams(int32_t field, int32_t* k1, int32_t* d1, int32_t* k2, int32_t* d2, int32_t* k3, int32_t* d3);  // 0: no sort keys
