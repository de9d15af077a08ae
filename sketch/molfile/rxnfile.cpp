// Rxnfile reading and writing.
#include "sketch/molfile/rxnfile.h"

#include "core/files/text_files.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/connected.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kExtAny = 0;
constexpr int32_t kDirDocument = 91;
constexpr int32_t kMaxComponents = 999;

bool NextLine(FILE* f, char* line) { return ReadTextLine(f, line, kMolfileLineSize) != 0; }

// Leaves the stage as it stands, so the caller can still tell where the read stopped. `s` may be
// null when nothing has been built yet.
Sketch* FailBody(Sketch* s) {
  SetMolfileName("");
  SetMolfileComment("");
  if (s) DisposeSketch(s);
  SetMolfileNestedRead(0);
  return nullptr;
}

// Molecule groups whose atoms are not all connected are split and marked
// as nesting groups.
void SplitComponents(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || s->items[i].type != kObjMolGroup) continue;
    Sketch* c = GetObjChildSketch(s, i);
    // Nesting needs both several fragments and a successful grouping; a group that fails either
    // test is set to plain.
    if (c && HasSeveralFragments(c) && GroupSketchFragments(c)) SetMolType(s, i, kMolTypeNesting);
    else SetMolType(s, i, kMolTypePlain);
  }
}

}  // namespace

void FormatRxnfileProgramLine(char* out, int32_t size, const std::tm& at) {
  // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024, 14:07 ends the line with
  // 030520241407.
  std::snprintf(out, static_cast<size_t>(size), "      VOKA     %02d%02d%04d%02d%02d", at.tm_mon + 1, at.tm_mday,
                at.tm_year + 1900, at.tm_hour, at.tm_min);
}

Sketch* ReadRxnfileBody(FILE* f) {
  SetMolfileNestedRead(1);
  SetMolfileStage(kStageRxnHeader);
  char line[kMolfileLineSize + 8];
  char name[kMolfileLineSize + 8], comment[kMolfileLineSize + 8];
  if (!NextLine(f, name) || !NextLine(f, line) || !NextLine(f, comment) || !NextLine(f, line))
    return FailBody(nullptr);
  TrimSpaces(name);
  TrimSpaces(comment);
  SetMolfileName(name);
  SetMolfileComment(comment);
  SetMolfileStage(kStageRxnCounts);
  FillLineOut(line, 6);
  // Two three-column fields: "  2  1" gives r = 2 and p = 1.
  int32_t r = ReadIntField(line, 3), p = ReadIntField(line + 3, 3);
  // The limit is on the sum, which also bounds the room asked for below. Two zero counts pass.
  if (r < 0 || p < 0 || r + p > kMaxComponents) return FailBody(nullptr);
  SetMolfileStage(kStageRxnSketch);
  Sketch* s = NewSketch(2 * (r + p) + 1);
  if (!s) return FailBody(nullptr);
  for (int32_t i = 0; i < r + p; ++i) {
    SetMolfileStage(kStageRxnMarker);
    if (!NextLine(f, line) || !ContainsNoCase(line, "$MOL")) return FailBody(s);
    SetMolfileStage(kStageRxnComponent);
    Sketch* c = ReadMolfileRecord(f, 0);
    if (!c) return FailBody(s);
    int32_t g = AddChildSketchObj(s, c);
    if (g < 0) {
      // A child that was not added still belongs to this function; once added, it goes with `s`.
      DisposeSketch(c);
      return FailBody(s);
    }
    s->items[g].flags |= kItemSelected;
    // With r = 2 and p = 1 the reactants get 1 and 2 and the product 3.
    SetObjSelectOrder(s, g, i + 1);
  }
  SetMolfileStage(kStageRxnPlaced);
  if (!BuildReactionFromComponents(s, r)) return FailBody(s);
  s->reactantCount = r;
  s->productCount = p;
  s->flags |= kSketchHasMapping;
  SetMolfileStage(0);
  GetMolfileReadState(nullptr)[0] = 0;
  SetMolfileNestedRead(0);
  return s;
}

Sketch* ReadRxnfileStream(FILE* f, int wrap) {
  char line[kMolfileLineSize + 8];
  SetMolfileStage(kStageRxnHeader);
  if (!NextLine(f, line)) return nullptr;
  SetMolfileName(line);
  Sketch* s = nullptr;
  if (!ContainsNoCase(line, "$RXN")) {
    // A whole reaction kept in one molfile, its atoms naming their
    // components.
    SetMolfileFirstLineRead(1);
    // The flag is cleared before the result is tested, so a failed read cannot leave it set for
    // the next one.
    s = ReadMolfileRecord(f, 1);
    SetMolfileFirstLineRead(0);
    if (!s) return nullptr;
    if (!GroupSketchFragments(s)) {
      DisposeSketch(s);
      return nullptr;
    }
  } else {
    s = ReadRxnfileBody(f);
  }
  if (s && wrap) SplitComponents(s);
  return s;
}

Sketch* ReadRxnFileByName(const char* name) {
  FILE* f = name ? QELOpenAsciiFile(name, "r", kExtAny, kDirDocument) : nullptr;
  if (!f) return nullptr;
  SetTextLinesRead(0);
  Sketch* s = ReadRxnfileStream(f, 1);
  // Clears the selection set while reading and keeps the other flags. The mask is cut to 32 bits
  // before widening, which avoids sign extension.
  if (s) SketchTreeObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1);
  QELCloseAsciiFile(f);
  return s;
}

int WriteRxnfileHeader(FILE* f, int32_t reactants, int32_t products) {
  char program[64];
  FormatRxnfileProgramLine(program, sizeof program, MolfileStampTime());
  char counts[16];
  // The reader takes fixed columns, so each count must fit three digits.
  int n = std::snprintf(counts, sizeof counts, "%3d%3d", reactants, products);
  int ok = WriteTextLine(f, "$RXN");
  ok &= WriteTextLine(f, GetMolfileName());
  ok &= WriteTextLine(f, program);
  ok &= WriteTextLine(f, GetMolfileComment());
  ok &= n > 0 && n < static_cast<int>(sizeof counts) ? WriteTextLine(f, counts) : 0;
  // Every component's own header has empty name and comment lines.
  SetMolfileName("");
  SetMolfileComment("");
  return ok;
}

namespace {

// The component numbered n (select order) at the top of the reaction.
int32_t FindComponentByNumber(Sketch* s, int32_t n) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec && !(s->items[i].flags & kItemDeleted) && s->items[i].type == kObjMolGroup &&
        GetObjSelectOrder(s, i) == n)
      return i;
  return -1;
}

}  // namespace

int WriteRxnfileComponents(FILE* f, Sketch* reaction, int32_t reactants, int32_t products) {
  // Reset before anything can return, so a refusal from an earlier write is not taken for this
  // one.
  NoteReactionWriteRefused(0);
  if (!reaction) return 0;
  // Every component must fit a V2000 table before the first line goes out.
  std::vector<Sketch*> tables;
  int ok = 1;
  // Stops at the first missing number: with 1, 2 and 4 only two components are collected. The
  // header counts are written as passed, so the caller must make them agree.
  for (int32_t n = 1; ok; ++n) {
    int32_t g = FindComponentByNumber(reaction, n);
    if (g < 0) break;
    Sketch* t = FlatTableCopy(reaction, g);
    // A hydrogen leaving group is the hydrogen a reaction takes away: the
    // component is written without it.
    if (t) RemoveLeavingGroupHydrogens(t);
    // Tested after the hydrogens are gone, so the size judged is the size written. A failed copy
    // also ends the write but does not count as a refusal.
    if (t && !FitsShortForm(t)) NoteReactionWriteRefused(1);
    if (!t || ReactionWriteRefused()) ok = 0;
    // A refused table is kept too, so the loop at the end disposes of it.
    if (t) tables.push_back(t);
  }
  if (ok) {
    ok = WriteRxnfileHeader(f, reactants, products);
    for (Sketch* t : tables) {
      if (!ok) break;
      ok &= WriteTextLine(f, "$MOL");
      ok &= WriteCtfileRecord(t, f, 0);
    }
  }
  for (Sketch* t : tables) DisposeSketch(t);
  return ok;
}
