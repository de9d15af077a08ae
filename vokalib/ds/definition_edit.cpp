// Editing the definition of an open database: a batch opens one
// transaction, every added or deleted field changes the tables at once
// (ALTER TABLE), and the end of the batch commits all or rolls all back, so
// a failed edit leaves definition and records as they were.
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/store/schema.h"

#include <algorithm>

namespace {

// Keeps two definitions side by side while an edit runs: the one in session->file, which stays as
// it was, and a working copy in session->batch, whose presence marks a batch as under way. Adding
// and deleting a field change the copy and the tables together, so the two stay in step. Ending
// the batch checks the copy, commits, and puts it in place of the old definition, or rolls back
// and drops it. The calls must come in the order begin, edits, end; renaming also works outside a
// batch, directly on the open definition.
Session* BatchSession() {
  Session* session = CurrentSession();
  if (session && !session->batch) {
    SetDSError(kDSErrArgument, 13, "No definition edit is under way.");
    return nullptr;
  }
  return session;
}

// Only fields under the same parent are compared, so one name may occur under two parents. A
// rename passes the field's own id as `except`; an add passes -1, having no field to skip.
bool NameFreeAmongSiblings(const Definition& definition, int32_t parent, const std::string& name, int32_t except) {
  for (const FieldDef& field : definition.fields)
    if (field.id != 0 && field.id != except && field.parent == parent && NamesEqualIgnoringCase(field.name, name))
      return false;
  return true;
}

// Fields are matched by id, so their order does not matter. Since ids are unique, equal counts
// make the one-way lookup enough: ids 0, 1, 2 against 0, 1, 3 differ because 2 is not found.
bool SameDefinition(const Definition& a, const Definition& b) {
  if (a.fields.size() != b.fields.size()) return false;
  for (const FieldDef& field : a.fields) {
    const FieldDef* other = b.Find(field.id);
    if (!other || other->name != field.name || other->type != field.type || other->parent != field.parent ||
        other->length != field.length)
      return false;
  }
  return true;
}

}  // namespace

int32_t DSEditBeginBatch() {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  if (session->batch) {
    SetDSError(kDSErrRefused, 14, "A definition edit is already under way.");
    return 0;
  }
  if (session->file->privateCopy) {
    SetDSError(kDSErrRefused, 15, "The definition of a read-only database cannot be changed.");
    return 0;
  }
  if (session->file->connection->Begin() != kStoreOk)
    return EngineError(session->file->connection.get(), 18, "The definition cannot be changed");
  // With the write lock held, the definition this program read must still
  // be the stored one: an edit made on an older one would take the ids of
  // fields another program added since, or drop them. The stored one is
  // taken instead, so the program shows it and an edit made again starts
  // from it.
  Definition stored;
  int32_t version = 0;
  std::string why;
  bool read = LoadSchema(session->file->connection.get(), &stored, &version, &why) == kSchemaOk;
  if (!read || !SameDefinition(stored, session->file->definition)) {
    // Both failures must release the transaction here: session->batch is not set yet, so
    // DSEditEndBatch would find nothing to end.
    session->file->connection->Rollback();
    if (!read) {
      SetDSError(kDSErrFile, 2, "The database definition cannot be read: " + why + ".");
      return 0;
    }
    session->file->definition = std::move(stored);
    // The dialogs that show this text keep 80 characters.
    SetDSError(kDSErrConflict, 2, "Another user changed the definition since it was read; nothing was saved.");
    return 0;
  }
  session->batch = std::make_unique<Definition>(session->file->definition);
  return 1;
}

int32_t DSRefreshDefinition() {
  Session* session = CurrentSession();
  if (!session) return -1;
  if (session->batch) return 0;  // a batch works on the definition it began with
  Definition stored;
  int32_t version = 0;
  std::string why;
  // Loading into a local leaves the definition in use untouched when the read fails.
  if (LoadSchema(session->file->connection.get(), &stored, &version, &why) != kSchemaOk) {
    SetDSError(kDSErrFile, 2, "The database definition cannot be read: " + why + ".");
    return -1;
  }
  if (SameDefinition(stored, session->file->definition)) return 0;
  session->file->definition = std::move(stored);
  return 1;
}

int32_t DSEditAddField(const char* name, const char* externalName, int32_t type, int32_t length, int32_t parent,
                       int32_t, int32_t) {
  Session* session = BatchSession();
  if (!session) return -1;
  Definition& definition = *session->batch;
  FieldDef field;
  field.name = name ? name : "";
  field.externalName = externalName ? externalName : "";
  field.type = type;
  // The length counts for type 1 only; another type given length 40 is stored with 0.
  field.length = type == 1 ? length : 0;
  field.parent = parent;
  // `above` is used only by the checks below; the later push_back may move the fields and leave it
  // dangling.
  const FieldDef* above = definition.Find(parent);
  const char* why = nullptr;
  // The first failing test chooses the message, and nothing has been changed by then. The root is
  // accepted as parent whatever its type; any other parent must be type 8. Lengths 1 and 80 pass
  // for a Fixed Text field, 0 and 81 do not.
  if (!IsValidFieldName(field.name))
    why = "A field name starts with a letter and holds up to 30 letters, digits, '_' or '.'.";
  else if (field.externalName.size() > 30)
    why = "An external name holds at most 30 characters.";
  else if (!IsKnownFieldType(type) || type == 11)
    why = "That field type cannot be created.";
  else if (type == kDSCalculated && !session->file->remote)
    why = "Calculated fields need a remote database.";
  else if (type == 1 && (length < 1 || length > 80))
    why = "A Fixed Text field holds 1 to 80 characters.";
  else if (!above || (parent != 0 && above->type != 8))
    why = "A field must lie under the root or a Parent field.";
  else if (!NameFreeAmongSiblings(definition, parent, field.name, -1))
    why = "Another field at that level has the same name.";
  else if (static_cast<int32_t>(definition.fields.size()) >= kDSMaxFields)
    why = "A database holds at most 1000 fields.";
  if (why) {
    SetDSError(kDSErrRefused, 16, why);
    return -1;
  }
  field.id = definition.NextId();
  // The field joins the copy first, so AddFieldSchema gets a definition that already holds it. On
  // failure pop_back takes that same last entry off again; the batch stays open.
  definition.fields.push_back(field);
  if (AddFieldSchema(session->file->connection.get(), definition, field) != kStoreOk) {
    EngineError(session->file->connection.get(), 19, "The field cannot be added");
    definition.fields.pop_back();
    return -1;
  }
  return field.id;
}

int32_t DSEditDeleteField(int32_t fieldId) {
  Session* session = BatchSession();
  if (!session) return 0;
  Definition& definition = *session->batch;
  if (fieldId == 0 || !definition.Find(fieldId)) {
    SetDSError(kDSErrArgument, 2, "No such field.");
    return 0;
  }
  // The deepest fields go first so every table and column is dropped
  // before the one it hangs from.
  std::vector<FieldDef> doomed;
  for (const FieldDef& field : definition.fields)
    if (definition.IsAncestorOrSelf(fieldId, field.id)) doomed.push_back(field);
  // With field 5 at level 1, its child 7 and grandchild 9, the order becomes 9, 7, 5.
  std::sort(doomed.begin(), doomed.end(), [&](const FieldDef& a, const FieldDef& b) {
    return definition.Level(a.id) > definition.Level(b.id);
  });
  for (const FieldDef& field : doomed)
    if (DropFieldSchema(session->file->connection.get(), definition, field) != kStoreOk)
      return EngineError(session->file->connection.get(), 20, "The field cannot be deleted");
  // Entries leave the copy only after every drop has succeeded, because the sort and the drops
  // still look fields up in it.
  std::erase_if(definition.fields, [&](const FieldDef& field) {
    return std::any_of(doomed.begin(), doomed.end(), [&](const FieldDef& d) { return d.id == field.id; });
  });
  return 1;
}

int32_t DSEditEndBatch(int32_t commit) {
  Session* session = CurrentSession();
  if (!session || !session->batch) return 1;  // nothing to end
  StoreConnection* connection = session->file->connection.get();
  // Kept apart because a failed validation sets `commit` to 0 below. A refused commit must answer
  // 0, while a requested cancel answers 1.
  const bool asked = commit != 0;
  std::string why;
  if (commit && !ValidateDefinition(*session->batch, &why)) {
    SetDSError(kDSErrRefused, 17, "The definition is not valid: " + why + ".");
    commit = 0;
  }
  bool ok = commit && connection->Commit() == kStoreOk;
  if (!ok) {
    // Skipped after a failed validation, so error 17 stays the one reported. The rollback below
    // serves a cancel, an invalid definition and a failed commit alike.
    if (commit) EngineError(connection, 21, "The definition cannot be saved");
    connection->Rollback();
  } else {
    session->file->definition = *session->batch;
  }
  // The batch ends on every outcome; after a failed commit the edits must be made again in a new
  // one.
  session->batch.reset();
  return asked ? (ok ? 1 : 0) : 1;
}

int32_t DSChangeFieldName(int32_t field, const char* name, const char* externalName) {
  Session* session = CurrentSession();
  if (!session || !RecordWriteAllowed(session)) return 0;
  // Inside a batch the working copy is renamed, so a rollback undoes the name in the table and in
  // memory together.
  Definition& definition = session->batch ? *session->batch : session->file->definition;
  FieldDef* def = definition.Find(field);
  if (!def || field == 0) {
    SetDSError(kDSErrArgument, 2, "No such field.");
    return 0;
  }
  std::string newName = name ? name : def->name;
  std::string newExternal = externalName ? externalName : def->externalName;
  // The field itself is left out of the name check, so changing only the case of its name, or only
  // its external name, is allowed.
  if (!IsValidFieldName(newName) || newExternal.size() > 30 ||
      !NameFreeAmongSiblings(definition, def->parent, newName, field)) {
    SetDSError(kDSErrRefused, 16, "That name cannot be given to the field.");
    return 0;
  }
  std::unique_ptr<StoreStatement> statement;
  StoreConnection* connection = session->file->connection.get();
  if (connection->Prepare("UPDATE fields SET name=?, ext=? WHERE id=?", &statement) != kStoreOk)
    return EngineError(connection, 22, "The field cannot be renamed");
  statement->BindText(1, newName.c_str(), static_cast<int32_t>(newName.size()));
  statement->BindText(2, newExternal.c_str(), static_cast<int32_t>(newExternal.size()));
  statement->BindInt(3, field);
  if (statement->Step() != kStoreDone) return EngineError(connection, 22, "The field cannot be renamed");
  // Memory follows only once the row is written, so a failed update leaves the old names in both
  // places.
  def->name = newName;
  def->externalName = newExternal;
  return 1;
}
