// The records of the database's CALC object as the data-source layer holds
// them now, for tests that check what a saved definition recorded there.
#pragma once

#include "base/definition/calc_table.h"
#include "vokalib/ds/ds_definition.h"

#include <cstring>
#include <vector>

inline std::vector<CalcObjectRecord> CalcRecords() {
  std::vector<CalcObjectRecord> records;
  QELGlobalHandle calc = CalcObjRead("CALC", 0);
  if (!calc) return records;
  std::vector<unsigned char> bytes(static_cast<size_t>(QELGlobalSize(calc)));
  std::memcpy(bytes.data(), QELGlobalLock(calc), bytes.size());
  QELGlobalUnlock(calc);
  qelGlobalFree(calc);
  ReadCalcObjectRecords(bytes.data(), bytes.size(), &records);
  return records;
}
