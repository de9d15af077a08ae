// The tag tables, the tag reader and writer and the loops that turn one
// sketch into tagged records and back.
#include "core/files/resource_data.h"
#include "core/printing/printing.h"
#include "platform/byte_order.h"
#include "sketch/tools/current_attributes.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/model/reindex.h"
#include "sketch/residues/bracket_rects.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/model/sketch.h"
#include "sketch/file/sketch_file_context.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/query3d/feature3d_check.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"
#include "sketch/molfile/molfile_io_state.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kTagVersion = 1;
constexpr int32_t kTagBegsketch = 19;
constexpr int32_t kTagEndsketch = 20;
constexpr int32_t kTagSettingsVersion = 122;
constexpr int32_t kTagPageSetup = 258;
constexpr int32_t kMaxUnknownRecords = 101;
constexpr int32_t kPropRowBytes = 6;

SkPackContext g_ctx;
HGLOBAL g_resProps = 0;
HGLOBAL g_resPropSyms = 0;
HGLOBAL g_resTypeSyms = 0;

SkPropHandler HandlerOf(int32_t group) {
  switch (group) {
    case 0: return PackObjProp;
    case 1: return PackAtomProp;
    case 2: return PackBondProp;
    case 3: return PackSgroupProp;
    case 4: return PackSettingsProp;
    case 5: return Pack3DObjectTag;
    default: return nullptr;
  }
}

// S-groups of old files hold a flat list of item numbers: a crossing bond
// followed by its inner atom becomes one entry, an atom alone a member
// entry.
void ConvertOldSgroupAttachments(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjSgroup || !s->items[i].rec) continue;
    auto* g = SkRec<SkSgroup>(s, i);
    if (!(g->reserved1 & 1)) continue;
    g->reserved1 &= ~1;
    int32_t n = g->natch < SkSgroupCapacity(g) ? g->natch : SkSgroupCapacity(g);
    SkSgroupSlot* e = SkSgroupSlots(g);
    int32_t w = 0, crossing = 0;
    for (int32_t k = 0; k < n; ++k) {
      int32_t item = e[k].bond;
      bool bond = SkValidItem(s, item) && s->items[item].type == kObjBond;
      bool atom = SkValidItem(s, item) && s->items[item].type == kObjAtom;
      SkSgroupSlot out{};
      if (bond && k + 1 < n && SkValidItem(s, e[k + 1].bond) && s->items[e[k + 1].bond].type == kObjAtom) {
        out.bond = item;
        out.atom = e[k + 1].bond;
        ++k;
        ++crossing;
      } else if (atom) {
        out.bond = -1;
        out.atom = item;
        out.slotFlags = kSlotMemberEntry;
      } else {
        continue;
      }
      e[w++] = out;
    }
    // Crossing-bond entries stand first, as every S-group keeps them.
    g->natch = w;
    g->numXBonds = crossing;
  }
}

int UpdateHydrogensOfAtom(Sketch* s, int32_t item) { return UpdateAtomHydrogens(s, item); }

void FinishReadSketch(Sketch* s, int groupFragments) {
  // Features whose basis names the wrong kind of object, is too short or
  // loops back to the feature cannot be laid out: they are dropped and
  // counted for the caller to report.
  if (int32_t dropped = Drop3DFeaturesWithBadBasis(s)) {
    g_ctx.dropped3D += dropped;
    CompactSketch(s, 0);
  }
  if (g_ctx.sgroupConversion) ConvertOldSgroupAttachments(s);
  ConvertBracketRects(s);
  DropOrphanExtObjs(s);
  ReindexSketch(s, 0, 1);
  PerceiveRings(s, 0);
  ForEachObj(s, UpdateHydrogensOfAtom, 0, 1);
  // A file may hold atoms over their valence; that is no error of reading.
  s->flags &= ~kSketchValenceExceeded;
  // Grouping computes bounds, which needs a drawing context.
  const bool open = !IsVirtualDrawing();
  if (open) BeginSketchDrawing();
  DissolveChainGroups(s);
  if (groupFragments) {
    GroupSketchFragments(s);
    GroupRGroupChains(s);
  }
  if (open) EndSketchDrawing();
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemChanged;
}

// Skips a settings block met inside a sketch stream, up to and including
// its end record.
void SkipSettingsBlock() {
  SkPackContext& c = g_ctx;
  if (!PackSkipData()) c.failed = 1;
  while (!c.failed && !UnpackAtEnd()) {
    int32_t tag = UnpackTag();
    if (!PackSkipData()) c.failed = 1;
    if (tag == kTagEndsketch) break;
  }
}

}  // namespace

SkPackContext& PackContext() { return g_ctx; }

int32_t PropRowCount() {
  if (!g_ctx.propTable) return 0;
  int32_t n = 0;
  while (voka::GetLE16s(g_ctx.propTable + n * kPropRowBytes) >= 0) ++n;
  return n;
}
int32_t PropRowTag(int32_t row) { return voka::GetLE16s(g_ctx.propTable + row * kPropRowBytes); }
int32_t PropRowKind(int32_t row) {
  return voka::GetLE16s(g_ctx.propTable + row * kPropRowBytes + 2);
}
int32_t PropRowGroup(int32_t row) {
  return voka::GetLE16s(g_ctx.propTable + row * kPropRowBytes + 4);
}

int32_t FindPackPropRow(int32_t tag) {
  if (!g_ctx.propTable) return -1;
  for (int32_t r = 0; PropRowTag(r) >= 0; ++r)
    if (PropRowTag(r) == tag) return r;
  return -1;
}

bool CurrentIs(Sketch* s, int32_t item, int32_t type) {
  return SkValidItem(s, item) && s->items[item].rec && s->items[item].type == type;
}

int LockSkPackTables(int withSymbols) {
  SkPackContext& c = g_ctx;
  if (c.lockCount > 0) {
    // A nested lock asking for symbols loads them when the first did not.
    if (withSymbols && !c.propSymbols) {
      c.propSymbols = QELLoadLockedUserData(6001, &g_resPropSyms);
      c.typeSymbols = QELLoadLockedUserData(6002, &g_resTypeSyms);
      if (!c.propSymbols || !c.typeSymbols) return 0;
    }
    ++c.lockCount;
    return 1;
  }
  c.propTable = QELLoadLockedUserData(6003, &g_resProps);
  if (!c.propTable) return 0;
  if (withSymbols) {
    c.propSymbols = QELLoadLockedUserData(6001, &g_resPropSyms);
    c.typeSymbols = QELLoadLockedUserData(6002, &g_resTypeSyms);
    if (!c.propSymbols || !c.typeSymbols) {
      QELFreeLockedUserData(&g_resProps);
      QELFreeLockedUserData(&g_resPropSyms);
      QELFreeLockedUserData(&g_resTypeSyms);
      c.propTable = c.propSymbols = c.typeSymbols = nullptr;
      return 0;
    }
  }
  int32_t largest = 0;
  for (int32_t r = 0; PropRowTag(r) >= 0; ++r)
    if (PropRowTag(r) > largest) largest = PropRowTag(r);
  c.tagIndex = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(largest + 1)));
  if (!c.tagIndex) {
    QELFreeLockedUserData(&g_resProps);
    QELFreeLockedUserData(&g_resPropSyms);
    QELFreeLockedUserData(&g_resTypeSyms);
    c.propTable = c.propSymbols = c.typeSymbols = nullptr;
    return 0;
  }
  c.tagIndexSize = largest + 1;
  for (int32_t t = 0; t <= largest; ++t) c.tagIndex[t] = -1;
  for (int32_t r = PropRowCount() - 1; r >= 0; --r) c.tagIndex[PropRowTag(r)] = r;
  c.depth = 0;
  c.lockCount = 1;
  return 1;
}

void UnlockSkPackTables() {
  SkPackContext& c = g_ctx;
  if (c.lockCount <= 0) return;
  if (--c.lockCount > 0) return;
  QELFreeLockedUserData(&g_resProps);
  QELFreeLockedUserData(&g_resPropSyms);
  QELFreeLockedUserData(&g_resTypeSyms);
  c.propTable = c.propSymbols = c.typeSymbols = nullptr;
  std::free(c.tagIndex);
  c.tagIndex = nullptr;
  c.tagIndexSize = 0;
}

void PackTag(int32_t tag) {
  PackDataLength();
  if (!IsAsciiPackMode() && tag >= 255) {
    PackByte(255);
    PackByte(tag - 254);
  } else {
    PackNumberOrSymbol(tag, 1, g_ctx.propSymbols);
  }
  PackMarkDataLength();
}

int32_t UnpackTag() {
  int32_t tag = UnpackNumberOrSymbol(1, IsAsciiPackMode() ? g_ctx.propSymbols : nullptr);
  if (!IsAsciiPackMode() && tag == 255) tag = UnpackByte() + 254;
  if (tag == kPackNoSymbol) tag = -1;
  int32_t payload = UnpackDataLength();
  if (payload != 0 && (tag == kTagVersion || tag == kTagSettingsVersion) && payload != 1) return -2;
  return tag;
}

void SetSketchReadFailed() { g_ctx.failed = 1; }
int32_t GetSketchReadError() { return g_ctx.error; }
int GetSketchReadDamaged() { return g_ctx.damaged; }
void SetPackKeepChainLinks(int on) { g_ctx.keepChainLinks = on; }
void SetWritePageSetup(int on) { g_ctx.writePageSetup = on; }
int GetWritePageSetup() { return g_ctx.writePageSetup; }
int GetReadPageSetup() { return g_ctx.readPageSetup; }
const uint8_t* GetPageSetupCode() { return g_ctx.pageSetup; }
void ClearReadPageSetup() { g_ctx.readPageSetup = 0; }
int32_t GetSketchTextLostCountForTest() { return g_ctx.textLost; }
int32_t GetSketch3DDroppedCountForTest() { return g_ctx.dropped3D; }

void DropOrphanExtObjs(Sketch* s) {
  if (!s) return;
  bool any = false;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if ((t == kObjMeta || t == kObjOle) && !(s->items[i].flags & kItemDeleted) &&
        !GetObjExtHandle(s, i)) {
      DeleteObjDeferred(s, i);
      any = true;
    }
    if (Sketch* child = GetObjChildSketch(s, i)) DropOrphanExtObjs(child);
  }
  if (any) CompactSketch(s, 1);
}

int PackSketchRecords(Sketch* s) {
  SkPackContext& c = g_ctx;
  if (c.depth == 0) c.defaultFont = -1;
  GetCurrentFileAttributes(&c.attrs);
  int32_t rows = PropRowCount();
  for (int32_t p = -1; p < s->itemCount; ++p) {
    if (p >= 0 && (s->items[p].flags & kItemDeleted)) continue;
    for (int32_t r = 0; r < rows; ++r) {
      int32_t kind = PropRowKind(r);
      if (kind == -2) continue;
      if (kind != -1 && (p < 0 || !IsObjOfKind(s, p, kind))) continue;
      if (SkPropHandler h = HandlerOf(PropRowGroup(r))) h(s, p, PropRowTag(r), 0);
    }
  }
  if (c.writePageSetup && c.depth == 0) {
    // The page the document is laid out on: the printer's paper and
    // orientation as they are now.
    uint8_t code[4] = {0, 0, 0, 0};
    QELGetPrintSettingsToStruct(code);
    PackTag(kTagPageSetup);
    PackWord(4);
    PackPtr(code, 4);
    c.writePageSetup = 0;
  }
  PackTag(kTagEndsketch);
  return PackDataLength();
}

int PackSketchBody(Sketch* s) {
  // Brackets are stored where they are drawn: a pending layout runs first.
  if (GetWindowSketch(GetSketchWindow()) == s)
    UpdateDocumentBrackets(0);
  else
    RebuildSgroupsFromBrackets(s, 0);
  int r = PackSketchRecords(s);
  g_ctx.keepChainLinks = 0;
  return r;
}

Sketch* UnpackSketchRecords(int groupFragments) {
  SkPackContext& c = g_ctx;
  if (c.depth == 0) {
    c.attrs = SkFileAttributes{kAttrPenStyle | kAttrFillStyle | kAttrOpacity, 0, 1, 1, 0, 0};
    c.defaultFont = -1;
    c.sgroupConversion = 0;
    c.versionWarned = 0;
    c.dropped3D = 0;
    c.damaged = 0;
    SetMolfileName("");
    SetMolfileComment("");
  }
  c.failed = c.aborted = 0;
  c.error = 0;
  c.current = -1;
  Sketch* s = nullptr;
  int32_t unknown = 0;
  bool first = true;
  bool ended = false;
  const bool binary = !IsAsciiPackMode();
  while (!UnpackAtEnd() && !c.aborted && !c.failed) {
    int32_t tag = UnpackTag();
    if (tag == -2) {
      c.damaged = 1;
      return s;
    }
    if (tag == kTagSettingsVersion) {
      SkipSettingsBlock();
      continue;
    }
    if (c.depth == 0 && first && tag != kTagVersion) {
      c.failed = 1;
      c.error = kSkErrBadProperty;
      break;
    }
    first = false;
    if (tag == kTagPageSetup) {
      int32_t n = UnpackWord();
      if (n < 0 || n > UnpackBytesLeft()) {
        c.failed = 1;
        c.error = kSkErrBadProperty;
        break;
      }
      uint8_t code[4] = {0, 0, 0, 0};
      UnpackPtr(code, n < 4 ? n : 4);
      if (n > 4) UnpackPtrSkip(n - 4);
      std::memcpy(c.pageSetup, code, 4);
      c.readPageSetup = 1;
      continue;
    }
    if (tag == kTagEndsketch) {
      ended = true;
      break;
    }
    int32_t row = (tag >= 0 && tag < c.tagIndexSize) ? c.tagIndex[tag] : -1;
    if (row >= 0) {
      SkPropHandler h = HandlerOf(PropRowGroup(row));
      Sketch* before = s;
      const int32_t payload = UnpackPayloadSize();
      const int64_t start = binary ? UnpackPosition() : 0;
      Sketch* after = h ? h(s, c.current, tag, 1) : s;
      // Every handler reads its record by its own counts; a record that
      // took another length than its length word (low 16 bits, as the
      // writer keeps them) gave, was not written by the writer. A child
      // sketch follows its own record and is checked record by record.
      if (binary && tag != kTagBegsketch) {
        const int64_t taken = UnpackPosition() - start;
        // A length word of 0 or 1 is a payload of 65534 or 65535 wrapped.
        const bool fits = ((taken - payload) & 0xFFFF) == 0 || (payload == 0 && ((taken + 2) & 0xFFFF) < 2);
        if (!fits) c.damaged = 1;
      }
      if (before && !after) {
        c.failed = c.aborted = 1;
      } else {
        s = after;
      }
      continue;
    }
    if (UnpackAtEnd()) continue;
    if (++unknown > kMaxUnknownRecords) {
      c.failed = c.aborted = 1;
      break;
    }
    if (!PackSkipData()) c.failed = 1;
  }
  if (!ended || UnpackRanPastEnd()) c.damaged = 1;
  // A failed read keeps nothing of what it built; an early end keeps it.
  if ((c.aborted || c.failed) && s) {
    DisposeSketch(s);
    return nullptr;
  }
  if (s) FinishReadSketch(s, groupFragments);
  return s;
}
