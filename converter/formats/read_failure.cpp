/*
 * Holds one shared reason for the last failed read and the line it stopped at. The line is given
 * out only while the reason is kDamaged, so another reason hides it without clearing it.
 */
#include "converter/formats/read_failure.h"

namespace fyfmt {
namespace {
ReadFailure g_failure = ReadFailure::kTooLarge;
int g_damaged_line = 0;
}  // namespace

void ClearReadFailure() {
  g_failure = ReadFailure::kTooLarge;
  g_damaged_line = 0;
}
void NoteDamagedLine(int line) {
  g_failure = ReadFailure::kDamaged;
  g_damaged_line = line;
}
int DamagedLine() { return g_failure == ReadFailure::kDamaged ? g_damaged_line : 0; }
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
