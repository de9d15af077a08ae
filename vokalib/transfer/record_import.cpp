// Loading SDfiles and RDfiles into the current database. Each record's
// data items go to fields by name (a path "GROUP(2):FIELD" names the
// entry of a repeating group); its registry number goes to the "*regno"
// field or else the key field, unless a data item filled that field. The
// import runs in transactions of 100 records, each record inside a
// savepoint, so a stopped, failed or killed import leaves only whole
// records; what was left out and why goes to the load log.
#include "vokalib/ds/batch_load.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/record_access.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/ds/structure_keys.h"
#include "vokalib/ds/value_store.h"
#include "vokalib/query/value_parse.h"
#include "vokalib/transfer/import_log.h"
#include "vokalib/transfer/transfer_records.h"
#include "vokalib/transfer/transfer_values.h"

#include "core/locale/date_time.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace {

// Skipped records count towards the 100 too, so commits come after records 100, 200 and so on. A
// stop by the user at record 250 rolls back what records 201 to 249 stored and keeps the first
// 200.
constexpr int32_t kRecordsPerTransaction = 100;

// What the question about a duplicate shows the user.
struct DuplicateQuestion {
  // True only while Ask waits for the callback's answer; DSGetDupText and DSGetDupSketch give out
  // nothing at other times.
  bool active = false;
  // Empty when the question is about a duplicate structure, which has no ID text to show.
  std::string id;
  // Owned by Ask, which disposes of it as soon as the callback has answered.
  Sketch* sketch = nullptr;
};

// There is one question for the whole process, which lets the exported DSGetDup functions reach it
// without knowing the running Importer.
DuplicateQuestion& Question() {
  static DuplicateQuestion question;
  return question;
}

// One level of a data item's place: a repeating group and the 1-based
// entry the file names.
using GroupPath = std::vector<std::pair<int32_t, int32_t>>;

// Where a data item's value goes. An empty path means the field sits directly in the root record;
// otherwise the path lists the groups from the outermost inwards.
struct Target {
  const FieldDef* def = nullptr;
  GroupPath path;
};

// A converted value waiting to be stored. The field pointer refers into the session's definition,
// so it holds only while that definition stays unchanged.
struct IncomingValue {
  const FieldDef* def;
  PendingValue value;
};

// kFull: the database or the disk is full; the record was left out whole.
enum class Outcome { kLoaded, kSkipped, kStop, kFull };

// How many records the file holds, read as the import reads them.
int32_t CountTransferRecords(const char* path, bool rdfile) {
  // The file is opened a second time with a reader of its own, so counting does not move the
  // position of the reader that loads the records. A file that cannot be opened or started counts
  // as 0.
  FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
  TransferReader reader(file, rdfile);
  std::string problem;
  if (!reader.Start(&problem)) return 0;
  TransferRecord record;
  int32_t count = 0;
  while (count < INT32_MAX && reader.Next(&record)) ++count;
  return count;
}

// 1 leaves the record out, 4 adds a new one, and 2, 5, 6 and 7 change the record found, as
// described at Apply. 3 is absent because it is the option that asks, and 0 because it stands for
// no answer yet.
bool IsValidAction(int32_t action) { return action == 1 || action == 2 || (action >= 4 && action <= 7); }

// Loads one file. Run reads the records and owns the transactions, LoadRecord sorts a record's
// values by group path, Store decides between a new and an existing record, and Apply writes.
// Field pointers are kept for the whole run, so the definition must not change meanwhile.
class Importer {
 public:
  Importer(Session* session, bool rdfile, int32_t structureOption, int32_t idOption, bool allNames)
      : session_(session),
        definition_(session->file->definition),
        connection_(session->file->connection.get()),
        rdfile_(rdfile),
        structureOption_(structureOption),
        idOption_(idOption),
        allNames_(allNames) {}

  // Returns 1 when the file was read to its end and committed, even if values or records were left
  // out; 0 when the import could not start, was stopped, failed or ran out of space.
  int32_t Run(const char* path);

 private:
  // path: the name is split at ':' into groups and the field.
  bool ResolveName(const std::string& name, bool path, Target* target);
  const Target* TargetFor(const std::string& name);
  // false: the import is to stop.
  bool ConvertValue(const FieldDef& def, const std::string& text, const TransferRecord& record, int32_t line,
                    PendingValue* out, bool* keep);
  bool ReadStructure(const std::string& text, bool reaction, const TransferRecord& record, int32_t line,
                     PendingValue* out);
  // Whether a value that does not suit the field may be left out and the
  // load go on: the user is asked at the field's first such value only.
  bool AcceptMismatch(int32_t field);
  Outcome LoadRecord(const TransferRecord& record);
  Outcome Store(const TransferRecord& record, std::map<GroupPath, std::vector<IncomingValue>>& values);
  int64_t FindById(const IncomingValue& key);
  int64_t FindByStructure(const IncomingValue& structure);
  int32_t Ask(int32_t option, int32_t code, const std::string& idText, const std::vector<unsigned char>* bytes);
  bool Apply(int64_t entry, int32_t mode, std::map<GroupPath, std::vector<IncomingValue>>& values);
  bool ClearRecord(int64_t entry);
  bool HasValue(const FieldDef& def, int64_t entry);
  int64_t InsertEntry(int32_t group, int64_t parent);
  int64_t ExistingEntry(int32_t group, int64_t parent, int32_t index);
  bool Savepoint(const char* verb);

  Session* session_;
  const Definition& definition_;
  StoreConnection* connection_;
  bool rdfile_;
  int32_t structureOption_;
  int32_t idOption_;
  bool allNames_;
  ImportLog log_;
  // -1 means that there is no such field, here and in the three fields below. Run fills them in
  // before the first record is read.
  int32_t keyField_ = -1;
  int32_t registryField_ = -1;
  int32_t moleculeField_ = -1;
  int32_t reactionField_ = -1;
  std::map<std::string, std::unique_ptr<Target>> targets_;  // null: no field
  std::set<std::string> unknownNames_;
  // Fields whose mismatched values the user chose to leave out: the
  // question offers no choice for the rest, so it is asked once per field.
  std::set<int32_t> mismatchAccepted_;
  bool headerLineLogged_ = false;
  // The set keeps a record that was loaded and then updated by a later one from being listed
  // twice; the vector keeps the order of first loading for the new hit list.
  std::set<int64_t> loaded_;
  std::vector<int64_t> loadedOrder_;
  std::set<std::pair<int32_t, int64_t>> changed_;  // existing entries this record changed
  // These are not taken back when a batch is rolled back, which is why Run reports the number of
  // records kept separately.
  int32_t added_ = 0, updated_ = 0, skipped_ = 0;
  // Why the import stopped, for the log's last line.
  std::string stopReason_;
};

// The first root-level field of the type, else the first anywhere.
int32_t FirstFieldOfType(const Definition& definition, int32_t type) {
  // Remembers the first match inside a group, but a later match at root level still wins. Without
  // a match the result is -1.
  int32_t deeper = -1;
  for (const FieldDef& field : definition.fields) {
    if (field.type != type) continue;
    if (field.parent == 0) return field.id;
    if (deeper < 0) deeper = field.id;
  }
  return deeper;
}

// "NAME(3)" into NAME and 3 (1 without an index); false when malformed.
bool SplitIndex(const std::string& part, std::string* name, int32_t* index) {
  // "ADDRESS (2)" gives "ADDRESS" and 2, since blanks around the name are dropped.
  size_t open = part.find('(');
  *index = 1;
  *name = part.substr(0, open);
  while (!name->empty() && name->back() == ' ') name->pop_back();
  while (!name->empty() && name->front() == ' ') name->erase(0, 1);
  if (open == std::string::npos) return !name->empty();
  size_t close = part.find(')', open);
  // The closing parenthesis must be the last character that is not a blank: "A(2) " passes,
  // "A(2)x" does not.
  if (close == std::string::npos || close != part.find_last_not_of(' ')) return false;
  std::string digits = part.substr(open + 1, close - open - 1);
  // At most six digits are taken, so std::stoi can neither overflow nor throw; signs and blanks
  // within the parentheses are refused as well.
  if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  *index = std::stoi(digits);
  // Entries count from 1, so "NAME(0)" is malformed.
  return *index >= 1 && !name->empty();
}

// Walks the groups named before the last part and then looks for the field itself. When it returns
// false the target may already hold some groups of the path, so the caller has to discard it.
bool Importer::ResolveName(const std::string& name, bool path, Target* target) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    // Without path the name stays in one piece, colons included.
    size_t cut = path ? name.find(':', start) : std::string::npos;
    parts.push_back(name.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  // External names are compared first; a field's own name counts only when the caller asked to
  // match all names.
  auto matches = [&](const FieldDef& field, const std::string& part) {
    if (!field.externalName.empty() && NamesEqualIgnoringCase(field.externalName, part)) return true;
    return allNames_ && NamesEqualIgnoringCase(field.name, part);
  };
  // A negative under searches every level, otherwise only the direct children of that group. Among
  // several matches the first in the definition's order wins.
  auto find = [&](const std::string& part, int32_t under) -> const FieldDef* {
    for (const FieldDef& field : definition_.fields)
      if (field.id != 0 && (under < 0 || field.parent == under) && matches(field, part)) return &field;
    return nullptr;
  };
  // The group the walk has reached, with 0 for the root.
  int32_t at = 0;
  size_t first = 0;
  // RDfiles name the root "RXN" or "MOL" in paths such as "RXN:CATALYST(1):NAME".
  if (parts.size() > 1 && (NamesEqualIgnoringCase(parts[0], "RXN") || NamesEqualIgnoringCase(parts[0], "MOL"))) {
    // A real root-level group of that name takes precedence, and the part is then read as a group.
    // Otherwise it only stands for the root and is passed over.
    const FieldDef* named = find(parts[0], 0);
    if (!named || named->type != 8) first = 1;
  }
  for (size_t k = first; k + 1 < parts.size(); ++k) {
    std::string part;
    int32_t index = 1;
    if (!SplitIndex(parts[k], &part, &index)) return false;
    const FieldDef* group = find(part, at);
    // Every part before the last must be a group (type 8), for only groups have entries to descend
    // into.
    if (!group || group->type != 8) return false;
    target->path.push_back({group->id, index});
    at = group->id;
  }
  std::string leaf;
  int32_t index = 1;
  // A field has a single value within its entry, so "FIELD(1)" is accepted and "FIELD(2)" is not.
  if (!SplitIndex(parts.back(), &leaf, &index) || index != 1) return false;
  // After a path the field must lie directly in the last group. A single remaining part may match
  // at any depth, which also holds for "RXN:NAME" once "RXN" has been passed over.
  const FieldDef* def = find(leaf, parts.size() - first > 1 ? at : -1);
  if (!def || def->type == 8) return false;
  if (parts.size() - first == 1) {
    // A bare name of a field inside groups means their first entries.
    std::vector<int32_t> chain = GroupChain(definition_, definition_.GroupOf(def->id));
    // Starts at 1 to leave the root out, since an empty path already stands for it. A field two
    // groups deep gets a path of two pairs, both with entry 1.
    for (size_t k = 1; k < chain.size(); ++k) target->path.push_back({chain[k], 1});
  } else if (definition_.GroupOf(def->id) != at) {
    return false;
  }
  target->def = def;
  return true;
}

const Target* Importer::TargetFor(const std::string& name) {
  // Names are resolved once per import, and those without a field are remembered as null. The
  // returned pointer stays valid because the map owns each Target through a unique_ptr.
  auto it = targets_.find(name);
  if (it == targets_.end()) {
    // A name such as "cml:molwt" may be a field's own name; only when no
    // field takes it whole is it read as a path of groups.
    auto target = std::make_unique<Target>();
    if (!ResolveName(name, false, target.get())) {
      *target = Target();
      // Starts from a fresh Target, as the first attempt may have left something in it. Without a
      // colon a second attempt could find nothing new.
      if (name.find(':') == std::string::npos || !ResolveName(name, true, target.get())) target.reset();
    }
    it = targets_.emplace(name, std::move(target)).first;
  }
  return it->second.get();
}

// Returns true without asking when there is no callback or the field was accepted before. Only the
// answer 1 goes on; any other stops the import.
bool Importer::AcceptMismatch(int32_t field) {
  if (!DSGetStatusCallback() || mismatchAccepted_.count(field) != 0) return true;
  if (DSReportStatus(kStatusTypeMismatch, field, 0) != 1) return false;
  mismatchAccepted_.insert(field);
  return true;
}

bool Importer::ConvertValue(const FieldDef& def, const std::string& text, const TransferRecord& record, int32_t line,
                            PendingValue* out, bool* keep) {
  *keep = false;
  // The result says whether the import goes on, and keep whether the value is to be stored. A
  // value may thus be left out while the result is still true.
  switch (ConvertTransferValue(def, text, DSGetDateFormat(), out)) {
    case kValueOk:
      *keep = VocabularyAllows(session_, def, *out);
      if (!*keep) {
        // The refused value is only a matter for the load log, so no error is left set for it.
        ClearDSError();
        log_.Add(kLogTypeMismatch, record.number, line, def.name + " \"" + text.substr(0, 80) + "\" (not in its vocabulary)");
      }
      return true;
    case kValueEmpty:
      return true;
    // A value that is too long is logged and left out without a question; only a mismatch can stop
    // the load.
    case kValueTooLong:
      log_.Add(kLogValueTooLong, record.number, line, def.name);
      return true;
    case kValueMismatch:
      break;
  }
  // With no one to ask, the value is left out and the load goes on.
  if (!AcceptMismatch(def.id)) {
    stopReason_ = "the user stopped at a value of " + def.name + " that does not suit the field";
    return false;
  }
  // At most 80 characters of the value go into the log, which keeps a long text from filling it.
  log_.Add(kLogTypeMismatch, record.number, line, def.name + " \"" + text.substr(0, 80) + "\"");
  return true;
}

bool Importer::ReadStructure(const std::string& text, bool reaction, const TransferRecord& record, int32_t line,
                             PendingValue* out) {
  bool unsupported = false;
  // The callers treat a failure differently: for the record's own structure the whole record is
  // skipped, for a structure in a data item only that item.
  if (!ReadTransferStructure(text, reaction, &out->bytes, &unsupported)) {
    log_.Add(kLogStructureUnreadable, record.number, line, "");
    return false;
  }
  // The structure is still loaded; the log only notes that it held features that are not
  // supported.
  if (unsupported) log_.Add(kLogUnsupportedFeatures, record.number, line, "");
  return true;
}

// Collects all values in memory before Store touches the database, so a record that is skipped or
// stopped here has written nothing.
Outcome Importer::LoadRecord(const TransferRecord& record) {
  if (!record.problem.empty()) {
    log_.Add(kLogRecordDamaged, record.number, record.line, record.problem);
    return Outcome::kSkipped;
  }
  // Values for the same group entry share a key: "GROUP(2):A" and "GROUP(2):B" end up in one list
  // and later in one entry.
  std::map<GroupPath, std::vector<IncomingValue>> values;
  // A molfile's header line (its name or registry number) has no field to
  // go to; the log says so once, as for an unknown data item.
  if (!record.reaction && !headerLineLogged_) {
    // If the structure has no line end, find gives npos and substr takes the whole text.
    std::string header = record.structure.substr(0, record.structure.find('\n'));
    while (!header.empty() && (header.back() == ' ' || header.back() == '\r' || header.back() == '\t')) header.pop_back();
    size_t start = header.find_first_not_of(" \t");
    if (start != std::string::npos) {
      headerLineLogged_ = true;
      log_.Add(kLogNoField, record.number, record.line,
               "the header line \"" + header.substr(start, 80) + "\" (not repeated for later records)");
    }
  }
  // An empty structure adds no value, so a record with data alone is loaded without one.
  if (!CtTextIsEmpty(record.structure) && !record.structure.empty()) {
    int32_t field = record.reaction ? reactionField_ : moleculeField_;
    const FieldDef* def = definition_.Find(field);
    if (!def) {
      // Only the structure is dropped; the record's data items are still loaded.
      log_.Add(kLogNoField, record.number, record.line, record.reaction ? "the reaction" : "the structure");
    } else {
      IncomingValue incoming{def, PendingValue()};
      incoming.value.type = def->type;
      if (!ReadStructure(record.structure, record.reaction, record, record.line, &incoming.value))
        return Outcome::kSkipped;
      Target target;
      std::vector<int32_t> chain = GroupChain(definition_, definition_.GroupOf(def->id));
      // When the structure field lies inside groups, the structure goes to the first entry of
      // each.
      for (size_t k = 1; k < chain.size(); ++k) target.path.push_back({chain[k], 1});
      values[target.path].push_back(std::move(incoming));
    }
  }
  // Root fields that got a value from a data item. It is consulted below to keep the registry
  // number from replacing such a value.
  std::set<int32_t> filled;
  for (const TransferItem& item : record.items) {
    const Target* target = TargetFor(item.name);
    if (!target) {
      // Once per name: a file's unknown item is usually in every record.
      if (unknownNames_.insert(item.name).second)
        log_.Add(kLogNoField, record.number, item.line, item.name + " (not repeated for later records)");
      continue;
    }
    IncomingValue incoming{target->def, PendingValue()};
    incoming.value.type = target->def->type;
    bool structureField = IsStructureFieldType(target->def->type);
    // A structure may go only to a structure field and text only to another kind, so either mix is
    // handled as a mismatch.
    if (item.structure != structureField) {
      if (!AcceptMismatch(target->def->id)) {
        stopReason_ = "the user stopped at data of " + target->def->name + " that does not suit the field";
        return Outcome::kStop;
      }
      log_.Add(kLogTypeMismatch, record.number, item.line, target->def->name);
      continue;
    }
    if (structureField) {
      if (CtTextIsEmpty(item.value)) continue;
      if (!ReadStructure(item.value, target->def->type == 10, record, item.line, &incoming.value)) continue;
    } else {
      bool keep = false;
      if (!ConvertValue(*target->def, item.value, record, item.line, &incoming.value, &keep)) return Outcome::kStop;
      if (!keep) continue;
    }
    // Reached only by values that will be stored. An item left out by its conversion does not
    // count as filling the field, and the registry number can still take its place.
    if (target->path.empty()) filled.insert(target->def->id);
    std::vector<IncomingValue>& list = values[target->path];
    // A name given twice keeps its last value.
    std::erase_if(list, [&](const IncomingValue& v) { return v.def == target->def; });
    // If the item names the field and place that already hold the record's own structure, the
    // erase above has removed that one and the item's structure takes over.
    list.push_back(std::move(incoming));
  }
  int32_t registryField = registryField_ >= 0 ? registryField_ : keyField_;
  const FieldDef* registryDef = definition_.Find(registryField);
  // The registry number is used only for a root-level field that holds text or another plain
  // value. It is converted like a data item, so it can also be refused or cause a question.
  if (!record.registry.empty() && registryDef && registryDef->parent == 0 && !filled.count(registryField) &&
      !IsStructureFieldType(registryDef->type)) {
    IncomingValue incoming{registryDef, PendingValue()};
    incoming.value.type = registryDef->type;
    bool keep = false;
    if (!ConvertValue(*registryDef, record.registry, record, record.line, &incoming.value, &keep))
      return Outcome::kStop;
    if (keep) values[GroupPath()].push_back(std::move(incoming));
  }
  return Store(record, values);
}

int32_t Importer::Ask(int32_t option, int32_t code, const std::string& idText,
                      const std::vector<unsigned char>* bytes) {
  // A fixed option settles the matter without a question, and an unknown one such as 0 is treated
  // as 1, leaving the record out. Only 3 goes on to the standing action and then to the user.
  if (option != 3) return IsValidAction(option) ? option : 1;
  int32_t standing = code == kStatusDuplicateId ? session_->dupIdAction : session_->dupStructAction;
  // A standing action in the session answers for all further duplicates of the same kind; Run sets
  // both to 0 before and after an import.
  if (IsValidAction(standing)) return standing;
  if (!DSGetStatusCallback()) return 1;
  DuplicateQuestion& question = Question();
  question.active = true;
  question.id = idText;
  // Unpacked only for a structure question. The sketch must exist before the callback runs,
  // because the callback fetches it through DSGetDupSketch.
  question.sketch = bytes ? UnpackTransferStructure(*bytes) : nullptr;
  int32_t answer = DSReportStatus(code, 0, 0);
  if (question.sketch) DisposeTransferStructure(question.sketch);
  // Clears the pointer to the sketch just disposed of, so DSGetDupSketch cannot hand it out later.
  question = DuplicateQuestion();
  return IsValidAction(answer) ? answer : 1;
}

// Returns the record's id, 0 when there is none and -1 when the query failed. Callers must tell
// the last two apart, or a failed query would lead to a second record with the same ID.
int64_t Importer::FindById(const IncomingValue& key) {
  std::unique_ptr<StoreStatement> statement;
  // Text IDs are compared without regard to case, so "ab-1" finds "AB-1"; other types are compared
  // as they are.
  bool text = key.def->type == 1 || key.def->type == 2 || key.def->type == 11;
  std::string sql = "SELECT id FROM g0 WHERE " + FieldColumn(key.def->id) + "=?" + (text ? " COLLATE NOCASE" : "") +
                    " ORDER BY pos, id LIMIT 1";
  if (connection_->Prepare(sql, &statement) != kStoreOk) return -1;
  BindTransferValue(statement.get(), 1, key.value);
  StoreResult step = statement->Step();
  if (step == kStoreRow) return statement->ColumnInt(0);
  return step == kStoreDone ? 0 : -1;
}

// The stored key only narrows the search. Different structures may share a key, so each candidate
// is compared in full, and the first real match in record order wins.
int64_t Importer::FindByStructure(const IncomingValue& structure) {
  StructureKeys keys;
  ComputeStructureKeys(structure.value.bytes, &keys);
  std::unique_ptr<StoreStatement> statement;
  if (connection_->Prepare("SELECT s.entry, s.sketch FROM " + SideTable(structure.def->id) +
                               " s JOIN g0 ON g0.id = s.entry WHERE s.exact=? ORDER BY g0.pos, g0.id",
                           &statement) != kStoreOk)
    return -1;
  statement->BindInt(1, keys.exactKey);
  StoreResult step;
  while ((step = statement->Step()) == kStoreRow) {
    int32_t size = 0;
    const auto* bytes = static_cast<const unsigned char*>(statement->ColumnBlob(1, &size));
    if (StructuresMatchExactly(structure.value.bytes, std::vector<unsigned char>(bytes, bytes + size)))
      return statement->ColumnInt(0);
  }
  // The loop also ends on an engine error, which must not be taken for "no duplicate".
  return step == kStoreDone ? 0 : -1;
}

// Looks for a duplicate ID first and for a duplicate structure only if the record is still to be
// added. Everything written after that lies within one savepoint, so a failure undoes this record
// alone and leaves the rest of the batch.
Outcome Importer::Store(const TransferRecord& record, std::map<GroupPath, std::vector<IncomingValue>>& values) {
  // The index operator creates the root list if the record had no root values. The pointers taken
  // into it below stay valid because nothing changes the list before the record is stored.
  const std::vector<IncomingValue>& root = values[GroupPath()];
  const IncomingValue* key = nullptr;
  const IncomingValue* structure = nullptr;
  for (const IncomingValue& v : root) {
    if (v.def->id == keyField_) key = &v;
    if (v.def->id == moleculeField_ || v.def->id == reactionField_) structure = &v;
  }
  int64_t target = 0;
  int32_t mode = 4;  // a new record
  if (key) {
    int64_t found = FindById(*key);
    if (found < 0) {
      log_.Add(kLogRecordNotStored, record.number, record.line, connection_->ErrorText());
      return Outcome::kSkipped;
    }
    if (found > 0) {
      mode = Ask(idOption_, kStatusDuplicateId, TransferValueText(key->value), nullptr);
      // Abort together with action 1 ends the import here. With another action the record is
      // stored first, and the check at the end of this method stops the import.
      if (BatchAbortRequested() && mode == 1) {
        stopReason_ = "Abort was chosen at a duplicate ID";
        return Outcome::kStop;
      }
      if (mode == 1) {
        log_.Add(kLogDuplicateIdSkipped, record.number, record.line, TransferValueText(key->value));
        return Outcome::kSkipped;
      }
      // Action 4 stores a second record with the same ID; the other actions work on the one found.
      target = mode == 4 ? 0 : found;
    }
  }
  // Skipped when the ID already chose a record to update. A structure inside a group is not
  // compared either, as the search covers root records only.
  if (mode == 4 && structure && structure->def->parent == 0) {
    int64_t found = FindByStructure(*structure);
    if (found < 0) {
      log_.Add(kLogRecordNotStored, record.number, record.line, connection_->ErrorText());
      return Outcome::kSkipped;
    }
    if (found > 0) {
      mode = Ask(structureOption_, kStatusDuplicateStructure, "", &structure->value.bytes);
      // Adding is refused when the structure field allows no duplicates, even if the option or the
      // user chose it.
      if (mode == 4 && !DSStructureFieldAllowsDuplicates()) mode = 1;
      if (mode == 1) {
        log_.Add(kLogDuplicateStructureSkipped, record.number, record.line,
                 key ? TransferValueText(key->value) : std::string());
        return Outcome::kSkipped;
      }
      target = mode == 4 ? 0 : found;
    }
  }
  if (!Savepoint("SAVEPOINT")) {
    log_.Add(kLogRecordNotStored, record.number, record.line, connection_->ErrorText());
    stopReason_ = "the database refused to store the record";
    return connection_->LastFailureWasFull() ? Outcome::kFull : Outcome::kStop;
  }
  // The set belongs to one record; entries left from the one before would have their counters
  // raised again.
  changed_.clear();
  bool ok = true;
  if (target == 0) {
    target = InsertEntry(0, 0);
    ok = target > 0 && Apply(target, 4, values);
  } else {
    // Mode 7 replaces: the record is emptied first and then filled like a new one, but keeps its
    // id and position.
    ok = (mode != 7 || ClearRecord(target)) && Apply(target, mode, values);
    changed_.insert({0, target});
  }
  // Each changed entry is raised once however many values it received, since the set holds it only
  // once. New entries are not in the set.
  for (const auto& entry : changed_)
    if (ok && BumpCounter(session_, entry.first, entry.second) != kStoreOk) ok = false;
  if (!ok) {
    // Asked before the rollback, which clears the engine's last error.
    bool full = connection_->LastFailureWasFull();
    log_.Add(kLogRecordNotStored, record.number, record.line, connection_->ErrorText());
    Savepoint("ROLLBACK TO");
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released as
    // well.
    Savepoint("RELEASE");
    return full ? Outcome::kFull : Outcome::kSkipped;
  }
  Savepoint("RELEASE");
  if (mode == 4) ++added_;
  else ++updated_;
  if (loaded_.insert(target).second) loadedOrder_.push_back(target);
  if (BatchAbortRequested()) {
    stopReason_ = "Abort was chosen at a duplicate";
    return Outcome::kStop;
  }
  return Outcome::kLoaded;
}

// All records use the same savepoint name, so one record's savepoint must be released before the
// next begins.
bool Importer::Savepoint(const char* verb) {
  return connection_->Execute(std::string(verb) + " import_record") == kStoreOk;
}

// Adds an empty entry after the last one and returns its id, or 0 on failure. Within a parent
// whose entries have positions 1, 2 and 5 the new one gets 6; the first entry of all gets 1, as
// COALESCE turns the missing maximum into 0.
int64_t Importer::InsertEntry(int32_t group, int64_t parent) {
  std::unique_ptr<StoreStatement> statement;
  std::string table = GroupTable(group);
  std::string sql = group == 0 ? "INSERT INTO g0(pos) SELECT COALESCE(MAX(pos), 0) + 1 FROM g0"
                               : "INSERT INTO " + table + "(parent, pos) SELECT ?, COALESCE(MAX(pos), 0) + 1 FROM " +
                                     table + " WHERE parent=?";
  if (connection_->Prepare(sql, &statement) != kStoreOk) return 0;
  if (group != 0) {
    statement->BindInt(1, parent);
    statement->BindInt(2, parent);
  }
  return statement->Step() == kStoreDone ? connection_->LastInsertId() : 0;
}

// Counts entries in order and does not look for a position number: with positions 1, 2 and 5,
// index 3 finds the one at 5. Returns 0 when there are fewer entries and -1 on failure.
int64_t Importer::ExistingEntry(int32_t group, int64_t parent, int32_t index) {
  std::unique_ptr<StoreStatement> statement;
  if (connection_->Prepare("SELECT id FROM " + GroupTable(group) + " WHERE parent=? ORDER BY pos, id LIMIT 1 OFFSET ?",
                           &statement) != kStoreOk)
    return -1;
  statement->BindInt(1, parent);
  statement->BindInt(2, index - 1);
  StoreResult step = statement->Step();
  return step == kStoreRow ? statement->ColumnInt(0) : step == kStoreDone ? 0 : -1;
}

bool Importer::HasValue(const FieldDef& def, int64_t entry) {
  PendingValue value;
  std::unique_ptr<StoreStatement> statement;
  std::string sql = IsStructureFieldType(def.type)
                        ? "SELECT 1 FROM " + SideTable(def.id) + " WHERE entry=?"
                        : "SELECT 1 FROM " + GroupTable(definition_.GroupOf(def.id)) + " WHERE id=? AND " +
                              FieldColumn(def.id) + " IS NOT NULL";
  // A failed query counts as "has a value", here and at the step below, so that mode 6 never
  // overwrites a value it could not check.
  if (connection_->Prepare(sql, &statement) != kStoreOk) return true;
  statement->BindInt(1, entry);
  return statement->Step() != kStoreDone;
}

// Empties the record but keeps its row in g0, and with it the id and the place among the records.
bool Importer::ClearRecord(int64_t entry) {
  std::unique_ptr<StoreStatement> statement;
  for (const FieldDef& field : definition_.fields) {
    // Only what hangs directly on the root is handled here.
    if (field.id == 0 || definition_.GroupOf(field.parent) != 0) continue;
    std::string sql;
    if (field.type == 8)
      sql = "DELETE FROM " + GroupTable(field.id) + " WHERE parent=?";  // deeper levels go by cascade
    else if (IsStructureFieldType(field.type))
      sql = "DELETE FROM " + SideTable(field.id) + " WHERE entry=?";
    else if (IsScalarFieldType(field.type))
      sql = "UPDATE g0 SET " + FieldColumn(field.id) + "=NULL WHERE id=?";
    else
      continue;
    if (connection_->Prepare(sql, &statement) != kStoreOk) return false;
    statement->BindInt(1, entry);
    if (statement->Step() != kStoreDone) return false;
  }
  return true;
}

// Writes the values into the record at entry. Mode 4 and 7: every value,
// new entries for the groups; 2: values overwrite, the file's n-th group
// entry is the record's n-th; 6: as 2 but only into empty fields; 5: only
// new group entries, the record's own values stay.
bool Importer::Apply(int64_t entry, int32_t mode, std::map<GroupPath, std::vector<IncomingValue>>& values) {
  // Maps each path to its row, so paths with a common beginning share the same entry. After
  // "A(1):X" has created A's entry, "A(1):B(2):Y" puts its B entry below that one.
  std::map<GroupPath, int64_t> entries{{GroupPath(), entry}};
  bool merge = mode == 2 || mode == 6;
  for (auto& [path, list] : values) {
    // Mode 5 leaves the root values alone, so only paths inside groups are followed.
    if (path.empty() && mode == 5) continue;
    // Parents before children: the map orders a path's prefixes first.
    for (size_t depth = 1; depth <= path.size(); ++depth) {
      GroupPath prefix(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth));
      if (entries.count(prefix)) continue;
      GroupPath above(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth - 1));
      int64_t parent = entries[above];
      auto [group, index] = prefix.back();
      // Outside a merge the index only keeps the file's entries apart, and each becomes a new one.
      // In a merge a missing entry is appended: if the record has one entry and the file names
      // only entry 3, it becomes the second.
      int64_t found = merge ? ExistingEntry(group, parent, index) : 0;
      if (found < 0) return false;
      if (found > 0) {
        changed_.insert({group, found});
      } else if ((found = InsertEntry(group, parent)) == 0) {
        return false;
      }
      entries[prefix] = found;
    }
    int64_t at = entries[path];
    for (const IncomingValue& incoming : list) {
      // An entry just created is empty, so in mode 6 all its values are written.
      if (mode == 6 && HasValue(*incoming.def, at)) continue;
      if (WriteValue(session_, *incoming.def, at, incoming.value) != kStoreOk) return false;
    }
  }
  return true;
}

int32_t Importer::Run(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) {
    SetDSError(kDSErrFile, 20, std::string("The file ") + path + " cannot be read.");
    return 0;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
  TransferReader reader(file, rdfile_);
  std::string problem;
  if (!reader.Start(&problem)) {
    SetDSError(kDSErrFile, 21, problem);
    return 0;
  }
  DSKeyField(&keyField_);
  registryField_ = DSXlatInputField("*regno", 0, 1);
  // 0 is the root's own id and cannot take a value, so it is treated as no field.
  if (registryField_ == 0) registryField_ = -1;
  moleculeField_ = FirstFieldOfType(definition_, 9);
  reactionField_ = FirstFieldOfType(definition_, 10);
  int32_t base = DSGetStatusCallback() ? DSReportStatus(kStatusLogStrings, 0, 0) : 0;
  // An import without a log file still runs; the flag only changes the message at the end.
  bool logged = log_.Open(path, base > 0 ? base : 5450);
  session_->dupIdAction = 0;
  session_->dupStructAction = 0;
  // Has to be switched off again on every way out from here on, including the early return below.
  SetInBatchLoad(true);
  if (connection_->Begin() != kStoreOk) {
    SetInBatchLoad(false);
    EngineError(connection_, 22, "The import cannot start");
    return 0;
  }
  TransferRecord record;
  int32_t inBatch = 0;
  bool stopped = false, failed = false, full = false;
  int32_t lastNumber = 0;
  // The record numbers reported below count towards the file's records,
  // not towards the records the database held before.
  if (DSGetStatusCallback() && DSReportStatus(kStatusProgress, CountTransferRecords(path, rdfile_), 0) == 0) {
    stopReason_ = "the user stopped it";
    stopped = true;
  }
  while (!stopped && reader.Next(&record)) {
    lastNumber = record.number;
    if (DSGetStatusCallback() && DSReportStatus(kStatusRecordNumber, record.number, 0) == 0) {
      stopReason_ = "the user stopped it";
      stopped = true;
      break;
    }
    Outcome outcome = LoadRecord(record);
    // A skipped record does not end the loop; it only adds to the count of those left out.
    if (outcome == Outcome::kSkipped) ++skipped_;
    if (outcome == Outcome::kStop) {
      stopped = true;
      break;
    }
    if (outcome == Outcome::kFull) {
      full = true;
      break;
    }
    if (++inBatch == kRecordsPerTransaction) {
      inBatch = 0;
      // The next transaction is opened at once, because each record's savepoint must lie within
      // one.
      if (connection_->Commit() != kStoreOk || connection_->Begin() != kStoreOk) {
        failed = true;
        break;
      }
    }
  }
  if (full) {
    // The record that met the full disk is already rolled back; the whole
    // records before it are kept when there is room to commit them.
    DatabaseFullError(22, "The import stopped");
    // Unlike a stop by the user, a full disk tries to keep the open batch and gives it up only if
    // the commit fails too.
    if (connection_->Commit() != kStoreOk) connection_->Rollback();
    log_.Add(kLogImportStopped, lastNumber, reader.LineNumber(), "the database or the disk is full");
  } else if (stopped || failed) {
    if (failed) {
      EngineError(connection_, 22, "The import could not save its records");
      // The engine's text is fetched before the rollback, which would clear it.
      stopReason_ = "its records could not be saved: " + connection_->ErrorText();
    }
    // Goes back to the last commit, so batches finished earlier stay in the database.
    connection_->Rollback();
    log_.Add(kLogImportStopped, lastNumber, reader.LineNumber(), stopReason_);
  } else if (connection_->Commit() != kStoreOk) {
    EngineError(connection_, 22, "The import could not save its records");
    connection_->Rollback();
    failed = true;
  }
  SetInBatchLoad(false);
  session_->dupIdAction = 0;
  session_->dupStructAction = 0;
  // Records of a rolled-back batch are not in the file any more.
  std::vector<int64_t> kept;
  // Asking the database which ids still exist gives the right list after every kind of ending,
  // without tracking which batch a record belonged to.
  std::unique_ptr<StoreStatement> exists;
  connection_->Prepare("SELECT 1 FROM g0 WHERE id=?", &exists);
  for (int64_t id : loadedOrder_) {
    if (!exists) break;
    exists->Reset();
    exists->BindInt(1, id);
    if (exists->Step() == kStoreRow) kept.push_back(id);
  }
  // The loaded records become the current list, also after an import that was stopped or failed.
  MakeCurrentList(session_, kept);
  log_.Note("Records read: " + std::to_string(lastNumber) + ", added: " + std::to_string(added_) +
            ", updated: " + std::to_string(updated_) + ", left out: " + std::to_string(skipped_) +
            (stopped || failed || full ? ", stopped; kept: " + std::to_string(kept.size()) : ""));
  if (stopped) {
    SetDSError(kDSErrRefused, 23, "The import was stopped at record " + std::to_string(lastNumber) +
                                      (stopReason_.empty() ? "" : " (" + stopReason_ + ")") + "; " +
                                      std::to_string(kept.size()) + " records are in the database.");
    return 0;
  }
  if (full) {
    SetDSError(kDSErrEngine, 22, "The database or the disk is full: the import stopped at record " +
                                     std::to_string(lastNumber) + "; " + std::to_string(kept.size()) +
                                     " records are in the database.");
    return 0;
  }
  if (failed) return 0;
  // The import still counts as done and returns 1. The error set here only points to the log, so
  // callers must go by the result and not by the error.
  if (log_.Count() > 0)
    SetDSError(kDSErrFile, 24, std::to_string(log_.Count()) + (log_.Count() == 1 ? " problem was" : " problems were") +
                                   " met; see " +
                                   (logged ? log_.Path() : std::string("the load log (it could not be written)")) + ".");
  return 1;
}

// Checks what must hold before an import: an open session with write access and no edit of the
// definition under way, since the Importer keeps pointers into it.
int32_t Load(const char* path, bool rdfile, int32_t structureOption, int32_t idOption, int32_t matchAllNames) {
  Session* session = CurrentSession();
  if (!session || !path || !RecordWriteAllowed(session)) return 0;
  if (session->batch) {
    SetDSError(kDSErrRefused, 25, "Records cannot be loaded while the definition is being edited.");
    return 0;
  }
  // Edits still held in the session are written first, so the duplicate search can find them. If
  // that fails, nothing is loaded.
  if ((!session->pending.empty() || HoldsNewEntries(session)) && !DSFlushPendingUpdates(nullptr)) return 0;
  Importer importer(session, rdfile, structureOption, idOption, matchAllNames != 0);
  return importer.Run(path);
}

}  // namespace

// Both options take the actions 1, 2 and 4 to 7, or 3 to ask at each duplicate; any other number
// leaves duplicates out. The ID option is applied before the structure option.
int32_t DSLoadSDFile(const char* path, int32_t structureOption, int32_t idOption, int32_t matchAllNames) {
  return Load(path, false, structureOption, idOption, matchAllNames);
}

int32_t DSLoadRDFile(const char* path, int32_t structureOption, int32_t idOption, int32_t matchAllNames) {
  return Load(path, true, structureOption, idOption, matchAllNames);
}

// Meant to be called from the status callback during a duplicate question. For a duplicate
// structure, or outside a question, it passes on an empty text and returns 0.
int32_t DSGetDupText(char* buffer, int32_t size) {
  const DuplicateQuestion& question = Question();
  CopyOut(buffer, size, question.active ? question.id : std::string());
  return question.active && !question.id.empty() ? 1 : 0;
}

// The caller must neither dispose of the sketch nor keep it after the callback returns, because
// Ask disposes of it then.
Sketch* DSGetDupSketch() { return Question().active ? Question().sketch : nullptr; }
