// The calculated fields of a remote database while the definition dialog
// is open: a table with one entry per calculated field, read from the data
// source's "CALC" object and written back to it, and the rules that keep a
// calculation consistent with the field it is computed on.
#pragma once

#include "base/definition/definition_tree.h"
#include "core/memory/global_handle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kCalcHeadBytes = 64;
constexpr int32_t kCalcRecordBytes = 308;
constexpr int32_t kCalcAddedBytes = 304;
constexpr int32_t kCalcTableGrowth = 3;

struct CalcEntry {
  int32_t calcType = 0;  // 1-6; 0 when deleted in the dialog
  int32_t groupIndex = 0;  // ParentList index of the group summarised
  int32_t sourceParentId = 0;
  char sourceName[32] = "";
  int32_t sourceId = 0;
  char calcName[32] = "";
};

// One record of the CALC object as this program reads it.
struct CalcObjectRecord {
  int16_t calcType = 0;
  int32_t fieldId = 0;
  std::string name;
  int32_t sourceId = 0;
  std::string sourcePath;
};

// The records of a CALC object's bytes (64-byte head, count at byte 56,
// 308-byte records); false when the count does not fit the bytes.
bool ReadCalcObjectRecords(const unsigned char* bytes, size_t size, std::vector<CalcObjectRecord>* records);
// The 304-byte record that adds a calculated field to the object.
void PackCalcAddedRecord(unsigned char* out, int16_t calcType, int32_t fieldId, const char* name,
                         int32_t sourceId, const char* sourcePath);

int32_t OpenCalcTable();
int32_t ReadCalcTable();
void CloseCalcTable();
void LinkCalcGroups();
// The CALC record of a calculated field: its index, -1 none, 0 without an
// object.
int32_t FindCalcOfField(int32_t fieldId);
int32_t AppendCalcEntry(DefinitionNode* node);
void UpdateCalcEntry(const DefinitionNode* node);
// Marks an entry deleted (0) or gives it its calculation type back.
void SetCalcEntryType(int32_t index, int32_t calcType);
const std::vector<CalcEntry>& CalcEntries();
int32_t CalcTableCapacityForTest();
int32_t CalcEntryTypeForTest(int32_t index);
int32_t CalcEntryGroup(int32_t index);
int32_t CalcEntrySourceId(int32_t index);
// The source field id of the CALC record at index, 0 without one.
int32_t CalcRecordSourceId(int32_t index);
int32_t ApplyCalcToObject(DefinitionNode* node, int32_t parentIndex, int32_t what);

int32_t SourceDataType(const DefinitionNode* node, int32_t groupIndex);
int32_t IsCalcCompatible(const DefinitionNode* node, int32_t groupIndex);
// The name proposed for a calculation: the first three letters of the
// calculation type's name in upper case ("CNT" for Count), "_", then the
// first 26 characters of the field's name.
std::string ProposeCalcName(int32_t calcType, const char* name);
// The text of a calculation type (1-6) as the popup shows it.
std::string CalcTypeText(int32_t calcType);
// With doDelete 0: 1 when a calculated field would lose its source if node
// went. With 1: deletes node and every calculated field left without its
// source; the number of fields handled (existing ones marked deleted, new
// ones removed: *removed counts those).
int32_t DeleteCalcField(DefinitionNode* node, int32_t parentIndex, int32_t item, int32_t doDelete,
                        int32_t* removed = nullptr);
void RenameCalcSources(const DefinitionNode* node);
