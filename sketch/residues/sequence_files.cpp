#include "sketch/residues/sequence_files.h"

#include "core/files/directories.h"
#include "core/framework/input_and_timers.h"
#include "core/memory/global_handle.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/tree_utils.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_builder.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/residues/text_lines.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Sequence files lie in the document directory unless named with one.
FILE* OpenSequenceFile(const char* path, const char* mode) {
  if (!path || !*path) return nullptr;
  char full[kQELLongPath + 1];
  qelMakeFilePathN(path, full, kQELDirDocument, sizeof full);
  return std::fopen(full, mode);
}

// A whole line, however long the writer made it: a code is never split.
bool ReadLine(FILE* f, std::string* line) { return ReadWholeLine(f, line, std::string::npos) != 0; }

// The residue just read shows at once: what changed with it (the residue,
// its bond, its caps and the cap it took the place of) is painted now and
// the rest of the window is left alone. Only for the sketch of the window
// being drawn in.
void PaintAddedResidue(Sketch* s) {
  QELWindowRecord* w = GetSketchWindow();
  Sketch* root = GetRootSketch(s);
  if (!w || !w->window || !root) return;
  SketchWindowData* d = LockSketchWindowData();
  bool shown = d && d->sketch == root;
  if (d) UnlockSketchWindowData();
  if (!shown) return;
  BeginSketchDrawing();
  if (InvalidateChangedArea(root)) {
    // The sequence's group grows with every residue: only its items in
    // the area are drawn, so the read does not slow down as it goes.
    SetPaintGroupsByItem(1);
    UpdateWindow(w->window);
    SetPaintGroupsByItem(0);
  }
  EndSketchDrawing();
}

}  // namespace

Sketch* ReadSequenceFileToSketch(const char* path, int32_t* firstID) {
  if (firstID) *firstID = 0;
  FILE* f = OpenSequenceFile(path, "rb");
  if (!f) return nullptr;
  Sketch* s = NewSketch(1);
  SequenceBuilder b;
  InitSequenceBuilder(&b);
  std::string line;
  bool ok = s != nullptr;
  while (ok && ReadLine(f, &line)) ok = ReadSequenceText(s, line.c_str(), &b) != 0;
  std::fclose(f);
  if (!ok || !b.container) {
    if (s) DisposeSketch(s);
    return nullptr;
  }
  CalcSketchBounds(s);
  if (firstID) *firstID = b.first;
  return s;
}

Sketch* ReadSequenceFileWithMap(const char* path, const char* mapFile, int32_t codeLength, int32_t delimiter,
                                int32_t* firstID) {
  SetCurrentResidueMap(mapFile, codeLength, delimiter);
  SetSequenceShowField(kSeqDelimiter, delimiter);
  return ReadSequenceFileToSketch(path, firstID);
}

int ReadSequenceIntoSketch(Sketch* s, const char* path) {
  FILE* f = OpenSequenceFile(path, "rb");
  if (!f) return 0;
  SequenceBuilder b;
  InitSequenceBuilder(&b);
  // A click into empty space before the import says where it goes.
  SkPoint start{};
  if (GetPendingPastePoint(&start)) b.nextPoint = start;
  int32_t wrap = GetSequenceShowField(kSeqWrap);
  int32_t block = GetSequenceShowField(kSeqBlockSize);
  // Without wrapping the file's own columns and lines are kept.
  bool keepLayout = wrap == 0;
  if (keepLayout) SetSequenceShowField(kSeqBlockSize, 0);
  std::string line;
  bool ok = true, stopped = false;
  while (ok && ReadLine(f, &line)) {
    size_t at = 0;
    while (ok && at < line.size()) {
      if (keepLayout && b.container && (line[at] == ' ' || line[at] == '\t')) {
        ++b.columnAdvance;
        ++at;
        continue;
      }
      int32_t used = 0;
      int32_t lastBefore = b.last;
      ok = ReadNextCode(s, line.c_str() + at, &b, &used) != 0;
      at += used > 0 ? static_cast<size_t>(used) : 1;
      if (b.last == lastBefore) continue;
      PaintAddedResidue(s);
      // Esc stops a long read; what was read stays.
      if (ok && QELUserInterrupt()) {
        stopped = true;
        break;
      }
    }
    if (stopped) break;
    if (keepLayout && b.container) {
      ++b.lineAdvance;
      b.columnAdvance = 0;
    }
  }
  std::fclose(f);
  if (keepLayout) SetSequenceShowField(kSeqBlockSize, block);
  if (!b.container) return 0;
  CalcSketchBounds(s);
  return ok ? 1 : 0;
}

int WriteSequenceFile(Sketch* s, const char* path) {
  QELGlobalHandle text = BuildSequenceText(s, kItemSelected);
  if (!text) return 0;
  FILE* f = OpenSequenceFile(path, "wb");
  if (!f) {
    qelGlobalFree(text);
    return 0;
  }
  const char* p = static_cast<const char*>(QELGlobalLock(text));
  size_t n = std::strlen(p);
  bool ok = std::fwrite(p, 1, n, f) == n;
  QELGlobalUnlock(text);
  qelGlobalFree(text);
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

int WriteSequenceOfResidue(const char* path, Sketch* s, int32_t r) {
  if (!s || !SkValidItem(s, r)) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  int32_t first = GetSequenceFirst(s, r);
  int32_t start = first >= 0 ? first : r;
  for (int32_t k = start, guard = 0; k >= 0 && guard <= s->itemCount; ++guard) {
    s->items[k].flags |= kItemSelected;
    k = NextSequenceResidue(s, k);
    if (k == start) break;
  }
  return WriteSequenceFile(s, path);
}
