// Choosing and reading what an export writes.
#include "vokalib/transfer/export_fields.h"

#include "vokalib/ds/ds_fields.h"

#include <memory>

namespace {

// Decides which value fields an export carries, and supplies the groups and entries to walk when
// writing them. ChosenExportFields first finds out whether a non-group field is marked; Walk then
// descends from parent 0, taking the marked fields or, with no mark, those DSHiddenName does not
// report. Groups (type 8) are descended into but not listed. The result points into
// definition.fields, so the definition must outlive it and its field list must not change
// meanwhile.
void Walk(const Definition& definition, int32_t parent, bool anyMarked, std::vector<const FieldDef*>* out) {
  for (const FieldDef& field : definition.fields) {
    if (field.parent != parent || field.id == 0) continue;
    if (field.type == 8) {
      Walk(definition, field.id, anyMarked, out);
      continue;
    }
    if (!IsScalarFieldType(field.type) && !IsStructureFieldType(field.type)) continue;
    if (anyMarked ? (field.flags & kFieldMarked) != 0 : !DSHiddenName(field.name.c_str())) out->push_back(&field);
  }
}

}  // namespace

std::vector<const FieldDef*> ChosenExportFields(const Definition& definition) {
  bool anyMarked = false;
  for (const FieldDef& field : definition.fields)
    if (field.id != 0 && field.type != 8 && (field.flags & kFieldMarked)) anyMarked = true;
  std::vector<const FieldDef*> chosen;
  Walk(definition, 0, anyMarked, &chosen);
  return chosen;
}

std::vector<int32_t> ChosenChildGroups(const Definition& definition, const std::vector<const FieldDef*>& chosen,
                                       int32_t group) {
  std::vector<int32_t> groups;
  for (const FieldDef& field : definition.fields) {
    if (field.type != 8 || field.id == 0 || definition.GroupOf(field.parent) != group) continue;
    for (const FieldDef* def : chosen) {
      if (definition.IsAncestorOrSelf(field.id, def->id)) {
        groups.push_back(field.id);
        // One chosen field beneath is enough; going on would list the group again for each further
        // one.
        break;
      }
    }
  }
  return groups;
}

bool StoredGroupEntries(StoreConnection* connection, int32_t group, int64_t parent, std::vector<int64_t>* ids) {
  ids->clear();
  std::unique_ptr<StoreStatement> statement;
  // Ordering by id as well settles the order of entries with equal pos.
  if (connection->Prepare("SELECT id FROM " + GroupTable(group) + " WHERE parent=? ORDER BY pos, id", &statement) !=
      kStoreOk)
    return false;
  statement->BindInt(1, parent);
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) ids->push_back(statement->ColumnInt(0));
  // Stepping ends on anything but a row, so only kStoreDone proves the list complete; after a
  // failure ids may hold part of it.
  return step == kStoreDone;
}

std::string ExportName(const FieldDef& def) { return def.externalName.empty() ? def.name : def.externalName; }
