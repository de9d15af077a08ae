// RG-files: an R-group query as its root connection table (with the
// R-logic lines) and the member tables of each R-group. The R-groups are
// R-group labels chaining their member molecule groups through link
// position 2. A query without a root is not written: the file would lack
// its "$MOL" header block and not read back.
#include "sketch/molfile/rgfile.h"

#include "platform/byte_order.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/obj_copy.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/geometry/transforms.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/view/clock_positions.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/tools/rlogic_table.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Each stage is set before the read it covers, and Fail leaves it alone, so after a failed read it
// still tells how far the file got. The R-group loop uses some numbers a second time: 43 while a
// member table is read, 44 at its end marker, 45 while the member is added to the query.
constexpr int32_t kStageRGMol = 30;
constexpr int32_t kStageRGHdr = 31;
constexpr int32_t kStageRGHeader = 32;
constexpr int32_t kStageRGEndHdr = 40;
constexpr int32_t kStageRGCtab = 41;
constexpr int32_t kStageRGRoot = 42;
constexpr int32_t kStageRGEndCtab = 43;
constexpr int32_t kStageRGPlaced = 44;
constexpr int32_t kStageRGNumber = 45;
constexpr int32_t kStageRGMembers = 46;
// The reader accepts 1 to 32, both ends included.
constexpr int32_t kMaxRGroup = 32;

// The index is not checked here; callers pass one below itemCount or test it with SkValidItem
// first.
bool Live(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// Uses up exactly one line and accepts the marker anywhere in it. The stage is set before the
// read, so a missing line and a wrong line both leave this stage behind.
bool ExpectMarker(FILE* f, const char* marker, int32_t stage) {
  SetMolfileStage(stage);
  char line[kMolfileLineSize + 8];
  return ReadTextLine(f, line, kMolfileLineSize) && ContainsNoCase(line, marker);
}

// Recalculates before reading, so the answer holds after a MoveObj; a rectangle fetched before the
// move does not.
SkRect Bounds(Sketch* s, int32_t item) {
  CalcObjectBounds(s, item);
  return SkHeader(s, item)->bounds;
}

// Common way out of a failed read. It frees only the query sketch, which may be null; a root or
// member table not yet added to it has to be disposed by the caller first.
Sketch* Fail(Sketch* top) {
  SetMolfileName("");
  SetMolfileComment("");
  if (top) DisposeSketch(top);
  SetMolfileNestedRead(0);
  return nullptr;
}

}  // namespace

// Expects the file to stand at the "$MOL" line, after the "$QEL" line that WriteRGfile puts first.
// The sketch returned belongs to the caller; null means the read failed.
Sketch* ReadRGfileBody(FILE* f) {
  // Stays set during the whole read; every return below clears it, through Fail or at the end.
  SetMolfileNestedRead(1);
  if (!ExpectMarker(f, "$MOL", kStageRGMol) || !ExpectMarker(f, "$HDR", kStageRGHdr)) return Fail(nullptr);
  SetMolfileStage(kStageRGHeader);
  // The file has one header block, so the value read here also serves for every member table.
  int is3D = 0;
  if (!ReadMolfileHeader(f, &is3D)) return Fail(nullptr);
  if (!ExpectMarker(f, "$END HDR", kStageRGEndHdr) || !ExpectMarker(f, "$CTAB", kStageRGCtab)) return Fail(nullptr);
  SetMolfileStage(kStageRGRoot);
  Sketch* root = ReadConnectionTable(f, 0, is3D);
  if (!root) return Fail(nullptr);
  if (!ExpectMarker(f, "$END CTAB", kStageRGEndCtab)) {
    DisposeSketch(root);
    return Fail(nullptr);
  }
  SetMolfileStage(kStageRGPlaced);
  Sketch* top = NewSketch(4);
  if (!top) {
    DisposeSketch(root);
    return Fail(nullptr);
  }
  // The R-logic item goes up beside the root.
  int32_t logic = FindNextObjOfType(root, kObjRLogic, 0);
  int32_t logicTop = -1;
  // The item is taken out before the root becomes a child. Without R-logic logicTop stays -1 and
  // the placing step further down is skipped.
  if (logic >= 0) {
    logicTop = MoveObjToSketch(top, root, logic);
    CompactSketch(root, 1);
  }
  // The root's flag object says it is chiral; the query as a whole is not.
  root->flags &= ~kSketchChiral;
  // From here on the query owns the root, so later failures dispose only the query.
  int32_t rootGroup = AddChildSketchObj(top, root);
  if (rootGroup < 0) {
    DisposeSketch(root);
    return Fail(top);
  }
  // A chiral flag read with the root stands where the reader put it, far
  // from the structure: it goes to the root's top right, as in a molfile.
  PlaceChiralFlags(top, 0);
  SkRect r = Bounds(top, rootGroup);
  // Brings the root's top left corner to (20, 20): with left 140 and top -30 it moves by -120 and
  // 50. The bounds are then taken again, as the next placements build on them.
  MoveObj(top, rootGroup, 20 - r.left, 20 - r.top);
  r = Bounds(top, rootGroup);
  if (logicTop >= 0) {
    SkRect l = Bounds(top, logicTop);
    // Leaves a gap of 100 to the right of the root, with the tops level: root right 300 and item
    // left 50 give a move of 350, so the item starts at 400.
    MoveObj(top, logicTop, r.right + 100 - l.left, r.top - l.top);
  }
  // Each R-group's row goes below everything placed so far.
  SkRect layout = {20, r.bottom, 5760, 4320};
  char line[kMolfileLineSize + 8];
  for (;;) {
    if (!ReadTextLine(f, line, kMolfileLineSize)) return Fail(top);
    // The end markers do not match the opening ones, since "$END RGP" has no "$" directly before
    // "RGP". Running out of lines before "$END MOL" fails the read.
    if (ContainsNoCase(line, "$END MOL")) break;
    if (!ContainsNoCase(line, "$RGP")) return Fail(top);
    SetMolfileStage(kStageRGNumber);
    if (!ReadTextLine(f, line, kMolfileLineSize)) return Fail(top);
    // The number stands in the first four columns, as the writer's "%4d" puts it.
    FillLineOut(line, 4);
    int32_t number = ReadIntField(line, 4);
    if (number < 1 || number > kMaxRGroup) return Fail(top);
    SetMolfileStage(kStageRGMembers);
    // BuildRGroupFromSelection works from the selection, so flags left from the previous R-group
    // must go before this one's members are marked. The mask is cut to 32 bits so that widening it
    // to intptr_t does not extend the sign.
    SketchObjOp(top, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1, 0);
    int32_t members = 0;
    for (;;) {
      if (!ReadTextLine(f, line, kMolfileLineSize)) return Fail(top);
      if (ContainsNoCase(line, "$END RGP")) break;
      if (!ContainsNoCase(line, "$CTAB")) return Fail(top);
      SetMolfileStage(kStageRGEndCtab);
      Sketch* member = ReadConnectionTable(f, 0, is3D);
      if (!member) return Fail(top);
      if (!ExpectMarker(f, "$END CTAB", kStageRGPlaced)) {
        DisposeSketch(member);
        return Fail(top);
      }
      // A table without atoms is dropped, not an error. Its "$END CTAB" has already been read, so
      // the loop goes on with the next line.
      if (FindNextObjOfType(member, kObjAtom, 0) < 0) {
        DisposeSketch(member);
        continue;
      }
      SetMolfileStage(kStageRGNumber);
      int32_t g = AddChildSketchObj(top, member);
      if (g < 0) {
        DisposeSketch(member);
        return Fail(top);
      }
      SetMolfileStage(kStageRGMembers);
      top->items[g].flags |= kItemSelected;
      // Numbers the members from 1 in file order, counting only those kept.
      SetObjSelectOrder(top, g, ++members);
    }
    // An R-group with no member left is passed over, and its number does not appear in the query.
    if (members == 0) continue;
    int32_t group = BuildRGroupFromSelection(top, number);
    if (group < 0) return Fail(top);
    RecalcChangedBounds(top);
    LayoutComponentsInRect(top, group, layout, kLayoutAlignTop | kLayoutAlignLeft);
    // The next row starts where this one ends: a group with its bottom at 480 puts the next one's
    // top at 480.
    layout.top = Bounds(top, group).bottom;
  }
  SketchTreeObjOp(top, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1);
  SetMolfileStage(0);
  GetMolfileReadState(nullptr)[0] = 0;
  SetMolfileNestedRead(0);
  return top;
}

// Having nothing to write counts as success: no sketch, no R-logic item or an empty table all
// answer 1. Only a failed line gives 0.
int WriteRLogicLines(Sketch* s, FILE* f) {
  if (!s) return 1;
  int32_t logic = FindNextObjOfType(s, kObjRLogic, 0);
  if (logic < 0) return 1;
  int32_t n = 0;
  QELGlobalHandle table = GetRLogicTable(s, logic, &n);
  if (!table || n <= 0) return 1;
  const auto* e = static_cast<const uint8_t*>(QELGlobalLock(table));
  int ok = 1;
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t* row = e + k * kRLogicEntrySize;
    char occurrence[61];
    std::memcpy(occurrence, row + kRLogicOccurrence, 60);
    // Ends the text at 59 characters at most, even when the 60 bytes of the table field hold no
    // terminator.
    occurrence[59] = 0;
    // One entry per line, hence the fixed count 1. Number 1, zeros and the text ">0" give "M  LOG
    // 1   1   0   0   >0".
    ok &= WriteTextLine(f, FormatLine("M  LOG%3d %3d %3d %3d   %s", 1, voka::GetLE32s(row + kRLogicNumber),
                                      voka::GetLE32s(row + kRLogicIfThen), voka::GetLE32s(row + kRLogicRestH),
                                      occurrence)
                               .c_str());
  }
  QELGlobalUnlock(table);
  return ok;
}

namespace {

bool InChain(Sketch* s, int32_t i) { return GetObjLink(s, i, 1) >= 0 || GetObjLink(s, i, 2) >= 0; }

}  // namespace

// tm_mon counts from 0 and tm_year from 1900, so month 2, day 5, year 124 at 14:07 ends the line
// with 0305241407.
std::string FormatRGfileHeaderLine(const std::tm& at) {
  return FormatLine("$QEL  REV  1 %02d%02d%02d%02d%02d", at.tm_mon + 1, at.tm_mday, at.tm_year % 100, at.tm_hour,
                    at.tm_min);
}

// Works on the caller's sketch and changes it: chain groups are dissolved, loose fragments
// grouped, and an R-logic item may be added. The tables themselves are written from flat copies.
// Answers 0 without writing when there is no root.
int WriteRGfile(Sketch* s, FILE* f) {
  if (!s) return 0;
  DissolveChainGroups(s);
  // Loose atoms and bonds belong to the root.
  if (FindNextObjOfType(s, kObjAtom, 0) >= 0) GroupSketchFragments(s);
  // The root: the molecule groups outside every chain, as one table.
  Sketch* root = nullptr;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjMolGroup || InChain(s, i) || GetMolType(s, i) == kMolTypeChain)
      continue;
    Sketch* copy = FlatTableCopy(s, i);
    if (!copy) continue;
    if (!root) {
      root = copy;
    } else {
      MergeSketch(root, copy, 0);
      DisposeSketch(copy);
    }
  }
  if (!root) return 0;
  SketchObjOp(root, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1, 0);
  SortAtomsBondsFirst(root);
  // Members of each R-group along link position 2.
  struct Group {
    int32_t number;
    std::vector<Sketch*> members;
  };
  std::vector<Group> groups;
  bool extended = NeedsExtendedCtab(root) != 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjRGroupLabel) continue;
    Group g{GetRGroupNo(s, i), {}};
    int32_t cur = i;
    // The guard ends the walk after itemCount + 1 steps, so links running in a circle cannot hang
    // it. Items of other types are stepped over; an invalid or deleted one ends the chain.
    for (int32_t guard = 0; guard <= s->itemCount; ++guard) {
      cur = GetObjLink(s, cur, 2);
      if (!SkValidItem(s, cur) || !Live(s, cur)) break;
      if (s->items[cur].type != kObjMolGroup) continue;
      if (Sketch* m = FlatTableCopy(s, cur)) {
        extended = extended || NeedsExtendedCtab(m);
        g.members.push_back(m);
      }
    }
    // A label without members is kept too and gives an empty "$RGP" block, which the reader skips.
    // The list holds plain pointers, freed only by dispose below.
    groups.push_back(g);
  }
  auto dispose = [&] {
    DisposeSketch(root);
    for (Group& g : groups)
      for (Sketch* m : g.members) DisposeSketch(m);
  };
  int ok = 1;
  // One table that needs the extended form, root or member, switches the whole file: the sketch
  // itself goes out as V3000, without RG-file markers, and the copies are dropped unused.
  if (extended) {
    ok = WriteMolfileHeader(s, f) && WriteSketchV3000(s, f);
    dispose();
    return ok;
  }
  // The &= does not stop at a failure: later lines are still attempted and the answer stays 0. It
  // needs success to be answered as 1.
  ok &= WriteTextLine(f, FormatRGfileHeaderLine(MolfileStampTime()).c_str());
  for (const char* marker : {"$MOL", "$HDR"}) ok &= WriteTextLine(f, marker);
  ok &= WriteMolfileHeader(root, f);
  ok &= WriteTextLine(f, "$END HDR");
  ok &= WriteTextLine(f, "$CTAB");
  // The sketch gains an R-logic item made from its R-groups when it has
  // none; the root's copy carries its lines.
  int32_t logic = FindNextObjOfType(s, kObjRLogic, 0);
  if (logic < 0) {
    int32_t n = 0;
    QELGlobalHandle table = BuildRLogicTable(s, &n);
    // The table passes to the new item; when the item cannot be made, the handle is still ours and
    // is freed.
    if (table && (logic = AddRLogicObj(s, 100, 500, n, table)) < 0) qelGlobalFree(table);
  }
  if (logic >= 0) CopyObjToSketch(root, s, logic);
  // On for the root's table only, and off again before the member tables are written.
  SetRLogicOutput(1);
  ok &= WriteCtabV2000(root, f);
  SetRLogicOutput(0);
  ok &= WriteTextLine(f, "$END CTAB");
  for (Group& g : groups) {
    ok &= WriteTextLine(f, "$RGP");
    ok &= WriteTextLine(f, FormatLine("%4d", g.number).c_str());
    for (Sketch* m : g.members) {
      // Members get no header block of their own, matching the reader, which goes from "$CTAB"
      // straight to the table.
      ok &= WriteTextLine(f, "$CTAB");
      ok &= WriteCtabV2000(m, f);
      ok &= WriteTextLine(f, "$END CTAB");
    }
    ok &= WriteTextLine(f, "$END RGP");
  }
  ok &= WriteTextLine(f, "$END MOL");
  dispose();
  return ok;
}
