// The type a calculated field takes from its source and its calculation.
// The definition dialog asks this before it creates a calculated field, so
// a calculation that makes no sense on the source (the average of a
// structure, the sum of dates) must answer 0 rather than a guess.
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_types.h"

namespace {

enum CalcKind : int32_t { kMin = 1, kMax = 2, kAverage = 3, kSum = 4, kCount = 5, kMedian = 6 };

bool IsNumber(int32_t type) { return type == kDSInteger || type == kDSReal; }

// Count only needs a value per record; a parent or a calculation is no value
// of its own (the dialog follows a calculation back to its source first).
bool IsCountable(int32_t type) {
  switch (type) {
    case kDSFixedText: case kDSVariableText: case kDSInteger: case kDSReal:
    case kDSRange: case kDSDate: case kDSStructure: case kDSReaction: case kDSSketch:
      return true;
    default:
      return false;
  }
}

}  // namespace

int32_t CalcGetDataType(int32_t sourceType, int32_t calcType) {
  switch (calcType) {
    case kMin:
    case kMax:
      // The extreme value is one of the source values, so it keeps its type;
      // dates order as numbers, text and ranges have no agreed order here.
      return IsNumber(sourceType) || sourceType == kDSDate ? sourceType : 0;
    case kSum:
      return IsNumber(sourceType) ? sourceType : 0;
    case kAverage:
    case kMedian:
      // Both can fall between two integers.
      return IsNumber(sourceType) ? kDSReal : 0;
    case kCount:
      return IsCountable(sourceType) ? kDSInteger : 0;
    default:
      return 0;
  }
}
