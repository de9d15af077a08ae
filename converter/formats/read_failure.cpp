#include "converter/formats/read_failure.h"

namespace fyfmt {
namespace {
ReadFailure g_failure = ReadFailure::kTooLarge;
}  // namespace

void ClearReadFailure() { g_failure = ReadFailure::kTooLarge; }
void NoteReadFailure(ReadFailure why) { g_failure = why; }
ReadFailure LastReadFailure() { return g_failure; }
int FailCutShort() {
  g_failure = ReadFailure::kCutShort;
  return 0;
}
int FailDamaged() {
  g_failure = ReadFailure::kDamaged;
  return 0;
}

}  // namespace fyfmt
