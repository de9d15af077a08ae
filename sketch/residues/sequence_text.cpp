/*
 * Turns the residue sequences of a sketch tree into plain text held in one global memory block.
 * BuildSequenceText starts the walk, WriteTree goes down through the child sketches, and
 * WriteLevel follows the neighbour links on each level and appends the residue labels. One Writer
 * is handed through the whole walk, so the text and the first-sequence mark carry over from level
 * to level. Line wrap, block spacing and delimiter come from the sequence show fields.
 */
#include "sketch/residues/sequence_files.h"

#include "core/memory/global_handle.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The growing text; a failed growth drops the whole text, so nothing cut
// short is ever written or copied.
struct TextBlock {
  QELGlobalHandle handle = 0;
  size_t used = 0;
  size_t size = 0;
  bool failed = false;
  void Append(const char* text, size_t n) {
    if (failed || n == 0) return;
    if (used + n + 1 > size) {
      // Room grows in steps of 500 and includes one byte for the NUL: with 499 bytes used, one
      // more character needs 501, so the block goes to 1000.
      size_t grown = size;
      while (used + n + 1 > grown) grown += 500;
      QELGlobalHandle h = handle ? qelGlobalReAlloc(handle, static_cast<int32_t>(grown))
                                 : qelGlobalAlloc(static_cast<int32_t>(grown));
      if (!h) {
        // The handle is left as it was, so BuildSequenceText can still free the earlier block.
        failed = true;
        return;
      }
      handle = h;
      size = grown;
    }
    char* p = static_cast<char*>(QELGlobalLock(handle));
    std::memcpy(p + used, text, n);
    used += n;
    p[used] = 0;
    QELGlobalUnlock(handle);
  }
  void Append(const std::string& s) { Append(s.data(), s.size()); }
};

struct Writer {
  TextBlock text;
  bool firstSequence = true;
};

bool Passes(Sketch* s, int32_t i, uint32_t filter) {
  return s->items[i].rec && !(s->items[i].flags & kItemDeleted) && SkPassesFilter(s->items[i].flags, filter);
}

// Writes the sequences of one sketch level whose residues pass the filter.
void WriteLevel(Sketch* s, uint32_t filter, Writer* w) {
  std::set<int32_t> done;
  int32_t limit = s->itemCount;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (done.count(i) || !Passes(s, i, filter) || !IsResidueAtom(s, i) || !HasResidueClass(s, i)) continue;
    // Back to the first residue of the run (a ring stops where it began).
    int32_t first = i;
    // The item count bounds the steps, so links that loop without coming back to i still end.
    for (int32_t steps = 0; steps < limit; ++steps) {
      int32_t prev = PrevSequenceResidue(s, first);
      if (prev < 0 || prev == i || done.count(prev) || !Passes(s, prev, filter)) break;
      first = prev;
    }
    std::vector<int32_t> run;
    for (int32_t r = first, steps = 0; r >= 0 && steps < limit; ++steps) {
      run.push_back(r);
      done.insert(r);
      int32_t next = NextSequenceResidue(s, r);
      if (next < 0 || next == first || done.count(next) || !Passes(s, next, filter)) break;
      r = next;
    }
    bool delimiters = GetSequenceShowField(kSeqShowSequenceBonds) != 0;
    std::vector<std::string> codes;
    for (int32_t r : run) {
      char code[kResidueCodeSize] = "";
      GetResidueLabel(s, r, code, sizeof code);
      codes.push_back(code);
      // One longer code turns delimiters on for the whole run, because codes of mixed length could
      // not be told apart without them.
      if (codes.back().size() > 1) delimiters = true;
    }
    // Each sequence ends its own last line, so this extra break leaves a blank line between two
    // sequences.
    if (!w->firstSequence) w->text.Append("\r\n", 2);
    w->firstSequence = false;
    int32_t wrap = GetSequenceShowField(kSeqWrap);
    int32_t block = GetSequenceShowField(kSeqBlockSpacing) >= 1 ? GetSequenceShowField(kSeqBlockSize) : 0;
    char delimiter = static_cast<char>(GetSequenceShowField(kSeqDelimiter));
    int32_t j = 0, k = 0, total = 0;
    // A block blank or a line break takes the place of the delimiter. With a wrap of 4 and blocks
    // of 3, the codes A C D E F give "ACD E" on one line and "F" on the next.
    for (const std::string& code : codes) {
      if (wrap == 0 || k < wrap) {
        if (block > 0 && j >= block) {
          w->text.Append(" ", 1);
          j = 0;
        } else if (delimiters && total > 0) {
          w->text.Append(&delimiter, 1);
        }
      } else {
        w->text.Append("\r\n", 2);
        j = k = 0;
      }
      w->text.Append(code);
      ++j;
      ++k;
      ++total;
    }
    w->text.Append("\r\n", 2);
  }
}

void WriteTree(Sketch* s, uint32_t filter, Writer* w, int depth) {
  if (!s || depth > 64) return;
  WriteLevel(s, filter, w);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted)) {
      // A selected container passes its content.
      uint32_t inner = filter == kItemSelected && (s->items[i].flags & kItemSelected) ? 0 : filter;
      WriteTree(GetObjChildSketch(s, i), inner, w, depth + 1);
    }
}

}  // namespace

// The caller owns the returned handle and frees it. A null sketch, no matching residue or a failed
// growth gives 0.
QELGlobalHandle BuildSequenceText(Sketch* s, uint32_t filter) {
  Writer w;
  WriteTree(s, filter, &w, 0);
  if (w.text.failed || w.text.used == 0) {
    if (w.text.handle) qelGlobalFree(w.text.handle);
    return 0;
  }
  return w.text.handle;
}
