// The calculated-field table: one entry per calculated field, mirrored by
// the nodes of the working tree through their calcIndex. The CALC object
// itself belongs to the data source; this file reads and adds its records
// by the layout below and never casts a struct over its bytes.
#include "base/definition/calc_table.h"

#include "base/definition/field_names.h"
#include "base/definition/resource_lists.h"
#include "platform/byte_order.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The count lies inside the 64-byte head; the other offsets start from the beginning of a record.
// The path ends at 48 + 256 = 304, the size of an added record, while stored records are 308 bytes
// apart, so their last four bytes are not read.
constexpr size_t kCountAt = 56;
constexpr size_t kTypeAt = 0;
constexpr size_t kFieldAt = 8;
constexpr size_t kNameAt = 12;
constexpr size_t kNameBytes = 32;
constexpr size_t kSourceAt = 44;
constexpr size_t kPathAt = 48;
constexpr size_t kPathBytes = 256;
constexpr int32_t kMaxRecords = 1000;
constexpr int32_t kCalcTypePopup = 8704;

// Two parallel lists: records is the object as it was last read, entries is the working copy that
// the dialog changes and extends. Entry k comes from record k for the fields read; entries
// appended later have no record. The state owns the block behind object until it is freed or
// handed to CalcObjWrite.
struct CalcState {
  std::vector<CalcEntry> entries;
  int32_t capacity = 0;
  QELGlobalHandle object = 0;
  std::vector<CalcObjectRecord> records;
};
CalcState g_calc;

void CopyText(char* to, size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

// Reads at most size - 1 characters, so a field without a terminator cannot run into the next one.
// A 32-byte name yields up to 31 characters.
std::string FixedText(const unsigned char* at, size_t size) {
  const char* text = reinterpret_cast<const char*>(at);
  return std::string(text, strnlen(text, size - 1));
}

// The pending-vocabulary mark is added on top of a status, so the remainder has to be taken before
// the status is compared.
bool Live(const DefinitionNode* node) {
  int32_t status = node->status % kNodeVocabularyPending;
  return status != kNodeDeleted && status != kNodeFree && status != kNodeEnd;
}

NodeArray* GroupArray(int32_t groupIndex) {
  const std::vector<ParentEntry>& parents = ParentEntries();
  if (groupIndex < 0 || groupIndex >= static_cast<int32_t>(parents.size())) return nullptr;
  return parents[static_cast<size_t>(groupIndex)].node->children;
}

// The live child of a group named name, by current or loaded name.
const DefinitionNode* FindSource(int32_t groupIndex, const char* name, bool liveOnly) {
  NodeArray* array = GroupArray(groupIndex);
  if (!array) return nullptr;
  for (const DefinitionNode* child : array->nodes) {
    if (liveOnly && !Live(child)) continue;
    // Either name matches, so a source renamed in the dialog is still found by a calculation that
    // holds the name it was loaded with.
    if (SameFieldName(child->current.name, name) || SameFieldName(child->loaded.name, name)) return child;
  }
  return nullptr;
}

// Raises the counted capacity by three once the entries fill it: with 4 entries and capacity 4 it
// becomes 7. The result is true in both cases.
bool Grow() {
  if (static_cast<int32_t>(g_calc.entries.size()) < g_calc.capacity) return true;
  g_calc.capacity += kCalcTableGrowth;
  g_calc.entries.reserve(static_cast<size_t>(g_calc.capacity));
  return true;
}

bool InRange(int32_t index) { return index >= 0 && index < static_cast<int32_t>(g_calc.entries.size()); }

// A calculated field among arrays that has lost its source.
DefinitionNode* OrphanedCalc(NodeArray* start) {
  // Climbs from the given array to the array that holds its owner, and so on up to the top. Groups
  // beside this path are not searched.
  for (NodeArray* array = start; array; array = array->owner && array->owner->parentContainer
                                                   ? array->owner->parentContainer
                                                   : nullptr) {
    for (DefinitionNode* node : array->nodes) {
      if (!Live(node) || node->current.type != 17) continue;
      // The source must be live here. A source marked deleted therefore counts as missing although
      // its node is still in the tree.
      if (!FindSource(node->current.sourceGroupIndex, node->current.calcSourceName, true)) return node;
    }
  }
  return nullptr;
}

}  // namespace

// Clears the output first, so a refused object leaves an empty list and not the records of an
// earlier read.
bool ReadCalcObjectRecords(const unsigned char* bytes, size_t size, std::vector<CalcObjectRecord>* records) {
  records->clear();
  if (!bytes || size < static_cast<size_t>(kCalcHeadBytes)) return false;
  int32_t count = voka::GetLE32s(bytes + kCountAt);
  // The count is bounded before it enters the size calculation. Two records need 64 + 2 * 308 =
  // 680 bytes; a longer block is accepted and its tail ignored.
  if (count < 0 || count > kMaxRecords ||
      size < static_cast<size_t>(kCalcHeadBytes) + static_cast<size_t>(count) * kCalcRecordBytes)
    return false;
  for (int32_t k = 0; k < count; ++k) {
    const unsigned char* at = bytes + kCalcHeadBytes + static_cast<size_t>(k) * kCalcRecordBytes;
    CalcObjectRecord record;
    record.calcType = voka::GetLE16s(at + kTypeAt);
    record.fieldId = voka::GetLE32s(at + kFieldAt);
    record.name = FixedText(at + kNameAt, kNameBytes);
    record.sourceId = voka::GetLE32s(at + kSourceAt);
    record.sourcePath = FixedText(at + kPathAt, kPathBytes);
    records->push_back(record);
  }
  return true;
}

void PackCalcAddedRecord(unsigned char* out, int16_t calcType, int32_t fieldId, const char* name, int32_t sourceId,
                         const char* sourcePath) {
  // The zero fill supplies the gaps between the fields and the terminators that strncpy leaves out
  // when a text fills its limit.
  std::memset(out, 0, kCalcAddedBytes);
  voka::PutLE16(out + kTypeAt, static_cast<uint16_t>(calcType));
  voka::PutLE32(out + kFieldAt, static_cast<uint32_t>(fieldId));
  // At most 30 characters are copied into the 32-byte field, so its last two bytes stay zero.
  std::strncpy(reinterpret_cast<char*>(out + kNameAt), name ? name : "", 30);
  voka::PutLE32(out + kSourceAt, static_cast<uint32_t>(sourceId));
  std::strncpy(reinterpret_cast<char*>(out + kPathAt), sourcePath ? sourcePath : "", kPathBytes - 1);
}

const std::vector<CalcEntry>& CalcEntries() { return g_calc.entries; }
int32_t CalcTableCapacityForTest() { return g_calc.capacity; }

int32_t OpenCalcTable() { return DSRemote() ? ReadCalcTable() : 0; }

// Rebuilds the whole table from the data source and returns the number of entries. Any unsaved
// entry is dropped, and each groupIndex stays 0 until LinkCalcGroups runs.
int32_t ReadCalcTable() {
  g_calc.entries.clear();
  g_calc.records.clear();
  g_calc.capacity = 0;
  // The block of an earlier read is still owned here and has to go before its handle is
  // overwritten.
  if (g_calc.object) qelGlobalFree(g_calc.object);
  g_calc.object = CalcObjRead("CALC", 0);
  if (!g_calc.object) return 0;
  // The bytes are copied out so that the block is locked only during the copy.
  std::vector<unsigned char> bytes(static_cast<size_t>(QELGlobalSize(g_calc.object)));
  if (!bytes.empty()) {
    std::memcpy(bytes.data(), QELGlobalLock(g_calc.object), bytes.size());
    QELGlobalUnlock(g_calc.object);
  }
  if (!ReadCalcObjectRecords(bytes.data(), bytes.size(), &g_calc.records)) return 0;
  // The capacity starts exactly full, so the first AppendCalcEntry makes the table grow.
  g_calc.capacity = static_cast<int32_t>(g_calc.records.size());
  for (const CalcObjectRecord& record : g_calc.records) {
    CalcEntry entry;
    entry.calcType = record.calcType;
    // The parent's field id is kept because it is what LinkCalcGroups compares to find the group's
    // index.
    entry.sourceParentId = DSGetFieldParent(record.sourceId);
    CopyText(entry.calcName, sizeof entry.calcName, record.name.c_str());
    entry.sourceId = record.sourceId;
    char name[32] = "";
    DSGetFieldName(name, record.sourceId);
    CopyText(entry.sourceName, sizeof entry.sourceName, name);
    g_calc.entries.push_back(entry);
  }
  return static_cast<int32_t>(g_calc.entries.size());
}

void CloseCalcTable() {
  if (g_calc.object) CalcObjWrite(g_calc.object);  // the call frees the block
  // Resetting the state also forgets the handle, so the freed block is not used again and a second
  // call writes nothing.
  g_calc = CalcState{};
}

// Needs the parent list and the table to be filled. Run it before entries are appended:
// AppendCalcEntry leaves sourceParentId at 0, so such an entry would be matched to a parent with
// field id 0 and lose its own group.
void LinkCalcGroups() {
  const std::vector<ParentEntry>& parents = ParentEntries();
  for (size_t i = 0; i < parents.size(); ++i)
    for (CalcEntry& entry : g_calc.entries)
      if (entry.sourceParentId == parents[i].node->current.fieldId) entry.groupIndex = static_cast<int32_t>(i);
  // The nodes mirror their entries.
  for (const ParentEntry& parent : parents) {
    if (!parent.node->children) continue;
    for (DefinitionNode* node : parent.node->children->nodes)
      if (node->current.type == 17 && InRange(node->current.calcIndex)) {
        int32_t group = g_calc.entries[static_cast<size_t>(node->current.calcIndex)].groupIndex;
        // Both copies receive the group, so the linking does not show up as a difference between
        // the current and the loaded description.
        node->current.sourceGroupIndex = group;
        node->loaded.sourceGroupIndex = group;
      }
  }
}

// Searches the records as read, so a calculation added in the dialog is not found. A result of 0
// can also be the index of the first record.
int32_t FindCalcOfField(int32_t fieldId) {
  if (!g_calc.object) return 0;
  for (size_t i = 0; i < g_calc.records.size(); ++i)
    if (g_calc.records[i].fieldId == fieldId) return static_cast<int32_t>(i);
  return -1;
}

int32_t CalcRecordSourceId(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(g_calc.records.size())) return 0;
  return g_calc.records[static_cast<size_t>(index)].sourceId;
}

int32_t AppendCalcEntry(DefinitionNode* node) {
  FieldDescription& d = node->current;
  // A node without a calculation type, or one whose index is already -1, gets no entry, and -1 in
  // both descriptions records that.
  if (!d.calcType || d.calcIndex == -1 || !Grow()) {
    d.calcIndex = node->loaded.calcIndex = -1;
    return 0;
  }
  CalcEntry entry;
  entry.calcType = d.calcType;
  entry.groupIndex = d.sourceGroupIndex;
  CopyText(entry.sourceName, sizeof entry.sourceName, d.calcSourceName);
  CopyText(entry.calcName, sizeof entry.calcName, d.name);
  // A source marked deleted is accepted here as well. For a source that is itself new,
  // ApplyCalcToObject supplies the id later.
  const DefinitionNode* source = FindSource(d.sourceGroupIndex, d.calcSourceName, false);
  entry.sourceId = source ? source->loaded.fieldId : 0;
  g_calc.entries.push_back(entry);
  d.calcIndex = node->loaded.calcIndex = static_cast<int32_t>(g_calc.entries.size()) - 1;
  return 1;
}

// Copies the type and both names into the entry. Its group and source id keep their values, so a
// change of source group is not carried over by this call.
void UpdateCalcEntry(const DefinitionNode* node) {
  int32_t index = node->current.calcIndex;
  if (!InRange(index)) return;
  CalcEntry& entry = g_calc.entries[static_cast<size_t>(index)];
  entry.calcType = node->current.calcType;
  CopyText(entry.sourceName, sizeof entry.sourceName, node->current.calcSourceName);
  CopyText(entry.calcName, sizeof entry.calcName, node->current.name);
}

// Entries are not erased on deletion; their type changes instead. That keeps the calcIndex of the
// other nodes valid.
void SetCalcEntryType(int32_t index, int32_t calcType) {
  if (InRange(index)) g_calc.entries[static_cast<size_t>(index)].calcType = calcType;
}

int32_t CalcEntryTypeForTest(int32_t index) {
  return InRange(index) ? g_calc.entries[static_cast<size_t>(index)].calcType : 0;
}
int32_t CalcEntryGroup(int32_t index) {
  return InRange(index) ? g_calc.entries[static_cast<size_t>(index)].groupIndex : -1;
}
int32_t CalcEntrySourceId(int32_t index) {
  return InRange(index) ? g_calc.entries[static_cast<size_t>(index)].sourceId : 0;
}

int32_t ApplyCalcToObject(DefinitionNode* node, int32_t parentIndex, int32_t what) {
  if (!g_calc.object) return 0;
  const FieldDescription& d = node->current;
  // A new field must have its real id by now, because the id goes into the record and into the
  // entries that depend on it.
  if (what == kNodeNew && d.fieldId >= 0 && d.calcIndex >= 0) {
    // Calculations on this one, added later in the same batch, learn its id.
    for (size_t i = static_cast<size_t>(d.calcIndex) + 1; i < g_calc.entries.size(); ++i) {
      // A later entry depends on this field when it names it as source in the same group. Without
      // the id, a calculation on a new calculation would keep the source id it had when it was
      // appended.
      CalcEntry& later = g_calc.entries[i];
      if (later.groupIndex == parentIndex && SameFieldName(later.sourceName, d.name)) later.sourceId = d.fieldId;
    }
    char path[256] = "";
    DSGetPathName(path, static_cast<int32_t>(sizeof path), d.calcSourceId);
    unsigned char record[kCalcAddedBytes];
    PackCalcAddedRecord(record, d.calcType, d.fieldId, d.name, d.calcSourceId, path);
    // The call returns the handle to use from now on, so the old one must not be kept elsewhere.
    g_calc.object = CalcObjAddCalc(g_calc.object, record);
  } else if (what == kNodeDeleted) {
    CalcObjInvalidateCalc(g_calc.object, d.calcIndex);
  }
  return 1;
}

// Follows a chain of calculations down to a field that is not calculated and returns its type. For
// a maximum of an average of a type 3 field it passes two calculated fields and returns 3; a
// missing source gives 0.
int32_t SourceDataType(const DefinitionNode* node, int32_t groupIndex) {
  const char* name = node->current.calcSourceName;
  // The limit ends the walk when calculations name each other in a circle; the result is then 0.
  for (int guard = 0; guard < kDSMaxFields; ++guard) {
    const DefinitionNode* source = FindSource(groupIndex, name, false);
    if (!source) return 0;
    if (source->current.type != 17) return source->current.type;
    name = source->current.calcSourceName;
    // The next source is sought in the group of the calculation just reached, taken from its table
    // entry or, without one, from the node itself.
    groupIndex = InRange(source->current.calcIndex) ? CalcEntryGroup(source->current.calcIndex)
                                                    : source->current.sourceGroupIndex;
  }
  return 0;
}

int32_t IsCalcCompatible(const DefinitionNode* node, int32_t groupIndex) {
  return CalcGetDataType(SourceDataType(node, groupIndex), node->current.calcType) != 0;
}

std::string CalcTypeText(int32_t calcType) {
  std::string entries = ResourceListText(kCalcTypePopup);
  if (entries.empty()) entries = "Minimum;Maximum;Average;Sum;Count;Median;";
  size_t start = 0;
  // Types count from 1. In the built-in list the first semicolon is at 7, so type 2 starts at 8
  // and yields "Maximum". Types outside the list give an empty text.
  for (int32_t k = 1; start <= entries.size(); ++k) {
    size_t end = entries.find(';', start);
    if (end == std::string::npos) end = entries.size();
    if (k == calcType) return entries.substr(start, end - start);
    start = end + 1;
  }
  return "";
}

std::string ProposeCalcName(int32_t calcType, const char* name) {
  // "Count" would give "COU"; the short form of a count is CNT.
  std::string prefix = calcType == 5 ? "CNT" : CalcTypeText(calcType).substr(0, 3);
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Three letters, the underscore and 26 characters make at most 30, the length that
  // PackCalcAddedRecord stores. With the built-in list, type 1 on "Salary" gives "MIN_Salary".
  return prefix + "_" + std::string(name ? name : "").substr(0, 26);
}

int32_t DeleteCalcField(DefinitionNode* node, int32_t parentIndex, int32_t item, int32_t doDelete, int32_t* removed) {
  int32_t removedCount = 0;
  NodeArray* start = node->parentContainer && node->parentContainer->owner
                         ? node->parentContainer->owner->parentContainer
                         : nullptr;
  if (!start) start = node->parentContainer;
  if (!doDelete) {
    int32_t saved = node->status;
    // The trial marks the node deleted just long enough for OrphanedCalc to treat it as gone. The
    // status must be put back before returning, since this path changes nothing.
    node->status = kNodeDeleted;
    bool found = OrphanedCalc(node->parentContainer) != nullptr || (start && OrphanedCalc(start) != nullptr);
    node->status = saved;
    return found ? 1 : 0;
  }
  int32_t handled = 0;
  auto drop = [&](DefinitionNode* victim) {
    // The item is looked up for each victim at the moment of its deletion, because removing other
    // nodes can shift positions in the tree.
    int32_t at = TreeItemOfNode(victim);
    if (victim->status % kNodeVocabularyPending == kNodeNew) {
      removedCount += RemoveNewNode(nullptr, at, parentIndex);
    } else {
      DefinitionNode copy;
      DeleteExistingNode(&copy, parentIndex, at);
      ClearNodeCopy(&copy);
    }
    ++handled;
  };
  // Taken before the first drop, since a new node may no longer exist afterwards.
  NodeArray* holder = node->parentContainer;
  (void)item;
  drop(node);
  // Each deletion can orphan another calculation, so the search starts again after every drop.
  // Deleting a field with an average on it and a maximum on that average handles three fields.
  for (int guard = 0; guard < kDSMaxFields; ++guard) {
    DefinitionNode* orphan = OrphanedCalc(holder);
    if (!orphan) break;
    drop(orphan);
  }
  if (removed) *removed = removedCount;
  return handled;
}

void RenameCalcSources(const DefinitionNode* node) {
  NodeArray* holder = node->parentContainer && node->parentContainer->owner
                          ? node->parentContainer->owner->parentContainer
                          : nullptr;
  if (!holder) return;
  for (DefinitionNode* calc : holder->nodes) {
    if (!Live(calc) || calc->current.type != 17) continue;
    // The calculations still hold the old name, so they are matched by loadName and not by the new
    // name that is about to be copied.
    if (!SameFieldName(calc->current.calcSourceName, node->loadName)) continue;
    // The calculation must stand exactly one level above its source.
    if (calc->current.level != node->current.level - 1) continue;
    CopyText(calc->current.calcSourceName, sizeof calc->current.calcSourceName, node->current.name);
    calc->current.calcSourceId = node->current.fieldId;
    // The table entry is refreshed last, because it copies the source name just set in the node.
    UpdateCalcEntry(calc);
  }
}
