// The ChemPrint format test and the extent of the last written file, which
// the clipboard puts in front of "ChemPrint Data".
#include <cstring>

#include "converter/formats/chemprint.h"
#include "converter/store/file_buffer.h"

namespace {

constexpr int kHeadBytes = 20;     // checked for control characters
constexpr int kVersionLines = 11;  // the version line must be among these
constexpr int kLineChars = 255;

int32_t g_bounds[4] = {0, 0, 0, 0};

bool HeadIsText(FileBuffer* b) {
  for (int i = 0; i < kHeadBytes; ++i) {
    int c = HbGetByte(b);
    if (c < 0) break;  // a short file is judged by what it has
    if (c < 32 && c != 0 && c != '\n' && c != '\r') return false;
  }
  return true;
}

}  // namespace

int ChpIsChemPrint(FileBuffer* b) {
  HbSeek(b, 0, 0);
  int found = 0;
  if (HeadIsText(b)) {
    HbSeek(b, 0, 0);
    char line[kLineChars + 1];
    for (int i = 0; i < kVersionLines && !found; ++i) {
      if (HbReadLine(b, line, kLineChars) < 0) break;
      found = std::strncmp(line, "[V2]", 4) == 0 || std::strncmp(line, "[V3]", 4) == 0;
    }
  }
  HbSeek(b, 0, 0);
  return found;
}

void ChpResetWrittenBounds() { g_bounds[0] = g_bounds[1] = g_bounds[2] = g_bounds[3] = 0; }

void ChpNoteWrittenPoint(int32_t x, int32_t y) {
  if (x < g_bounds[0]) g_bounds[0] = x;
  if (y < g_bounds[1]) g_bounds[1] = y;
  if (x > g_bounds[2]) g_bounds[2] = x;
  if (y > g_bounds[3]) g_bounds[3] = y;
}

void ChpWrittenBounds(int32_t bounds[4]) {
  for (int i = 0; i < 4; ++i) bounds[i] = g_bounds[i];
}
