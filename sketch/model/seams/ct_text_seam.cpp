// Stand-in molfile writer and reader for memory text mode.
#include "sketch/model/seams/ct_text_seam.h"

#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"

#include <cstdio>
#include <cstring>

namespace {
CTLineOutput g_out = nullptr;
CTLineInput g_in = nullptr;
int32_t g_linesRead = 0;
int32_t g_lastReader = 0;

int32_t CountType(Sketch* s, int32_t type) {
  if (!s) return 0;
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (s->items[i].type == type) ++n;
    if (s->items[i].type == kObjMolGroup) n += CountType(static_cast<SkGraphicRec*>(s->items[i].rec)->child, type);
  }
  return n;
}

int Put(const char* line) { return g_out ? g_out(line) : 0; }

Sketch* ReadUntilEnd(int32_t reader) {
  if (!g_in) return nullptr;
  g_lastReader = reader;
  g_linesRead = 0;
  char line[256];
  while (g_in(line, sizeof line)) {
    ++g_linesRead;
    if (reader == 1 && std::strncmp(line, "M  END", 6) == 0) break;
  }
  return NewSketch(4);
}
}  // namespace

void SetMolfileMemoryTextMode(CTLineOutput output, CTLineInput input) {
  g_out = output;
  g_in = input;
}

int IsMolfileMemoryTextMode() { return g_out || g_in ? 1 : 0; }

int WriteMolfileText(Sketch* s) {
  char counts[64];
  std::snprintf(counts, sizeof counts, "%3d%3d  0  0  0  0  0  0  0  0999 V2000",
                static_cast<int>(CountType(s, kObjAtom)), static_cast<int>(CountType(s, kObjBond)));
  return Put("") && Put("  VOKA") && Put("") && Put(counts) && Put("M  END");
}

int WriteRxnfileText(Sketch*) { return Put("$RXN") && Put("") && Put("  VOKA") && Put("") && Put("  0  0"); }

Sketch* ReadMolfileText() { return ReadUntilEnd(1); }
Sketch* ReadRxnfileText() { return ReadUntilEnd(2); }

int32_t StubMolfileLinesRead() { return g_linesRead; }
int32_t StubLastMolfileReader() { return g_lastReader; }
