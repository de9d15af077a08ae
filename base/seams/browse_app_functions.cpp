// The least of the browse layer's expression functions and cursors.
#include "base/seams/browse_seam.h"
#include "core/framework/startup.h"
#include "vokalib/query/q_language.h"

#include <cmath>

namespace {

// The functions below all return through here, so a value stored in `real` always goes with the
// return code 4.
int32_t RealResult(QData* result, double value) {
  result->real = value;
  return 4;
}

// The argument is read as a double, and a null one counts as 0.
int32_t Box(void* argument, QData* result) {
  double v = argument != nullptr ? *static_cast<double*>(argument) : 0.0;
  return RealResult(result, v);
}
int32_t TrueFalse(void* argument, QData* result) {
  double v = argument != nullptr ? *static_cast<double*>(argument) : 0.0;
  return RealResult(result, v != 0.0 ? 1.0 : 0.0);
}
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(void* argument, QData* result) {
  double v = argument != nullptr ? *static_cast<double*>(argument) : 0.0;
  return RealResult(result, std::round(v));
}
// Cuts toward zero, so -2.7 gives -2.
int32_t Trunc(void* argument, QData* result) {
  double v = argument != nullptr ? *static_cast<double*>(argument) : 0.0;
  return RealResult(result, std::trunc(v));
}

const QAppFunctionEntry kFunctions[] = {
    {"Box", 4, Box, 4},
    {"TrueFalse", 4, TrueFalse, 4},
    {"Round", 4, Round, 4},
    {"Trunc", 4, Trunc, 4},
};

}  // namespace

// The table is static, so callers must not free it; `count` may be null.
const QAppFunctionEntry* BaseAppFunctions(int32_t* count) {
  if (count != nullptr) *count = static_cast<int32_t>(sizeof kFunctions / sizeof kFunctions[0]);
  return kFunctions;
}

// Stops at the first cursor that fails to load and returns 0.
int32_t LoadBaseCursors() {
  HINSTANCE instance = QELGetInstance();
  for (int id : {129, 130, 133, 134}) {
    if (LoadCursorA(instance, MAKEINTRESOURCE(id)) == 0) return 0;
  }
  return 1;
}
