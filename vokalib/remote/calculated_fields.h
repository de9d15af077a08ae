// Calculated fields of a remote Hview: their definitions are the CALC
// object, kept with the Hview byte for byte as the definition dialog reads
// it (a 64-byte head with the record count at byte 56, then 308-byte
// records: type int16 at 0, the calculated field's id at 8, its name
// (32 bytes) at 12, the source field's id at 44, its path name (256 bytes)
// at 48). Values are the server's aggregates over the source group's
// entries of the record.
#pragma once

#include "vokalib/store/database.h"

#include <cstdint>
#include <string>
#include <vector>

struct CalcRecord {
  int32_t type = 0;  // 1 min, 2 max, 3 average, 4 sum, 5 count, 6 median; 0 invalidated
  int32_t field = -1;
  std::string name;
  int32_t source = -1;
  std::string path;
};

constexpr int32_t kCalcHeadSize = 64;
constexpr int32_t kCalcRecordSize = 308;
constexpr int32_t kCalcAddedRecordSize = 304;

// The records of a CALC block; false when the block is damaged (outside
// input: sizes and count are checked).
bool ParseCalcObject(const unsigned char* bytes, size_t size, std::vector<CalcRecord>* records);

// The value of a calculated field for the entry of its group: *type is the
// value's type (CalcGetDataType), value->clear when there is none. False
// with an error pending.
bool CalculatedValue(Session* session, const FieldDef& field, int64_t entry, PendingValue* value, int32_t* type);
