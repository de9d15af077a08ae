// What an export writes: the fields the user marked (flag 0x2000), or every
// visible field when none is marked, and the stored values of one entry,
// read as the store keeps them (a search's group filter does not hide
// entries from an export). Internal to vokalib.
#pragma once

#include "vokalib/store/database.h"

#include <set>
#include <vector>

constexpr int32_t kFieldMarked = 0x2000;

// Value fields chosen for export, in tree order.
std::vector<const FieldDef*> ChosenExportFields(const Definition& definition);
// Groups directly below group that hold a chosen field somewhere beneath.
std::vector<int32_t> ChosenChildGroups(const Definition& definition, const std::vector<const FieldDef*>& chosen,
                                       int32_t group);
// Entries of group under parent in stored order (the root: not used).
bool StoredGroupEntries(StoreConnection* connection, int32_t group, int64_t parent, std::vector<int64_t>* ids);
// The name a file gives the field: its external name, else its name.
std::string ExportName(const FieldDef& def);
