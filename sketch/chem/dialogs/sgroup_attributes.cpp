/*
 * Moves bracket and data S-group attributes between sketch items and a SgroupAttributes record,
 * and keeps two program-wide records. The defaults are built on first use from fixed values
 * overlaid with the drawing settings; the create record is copied from them once and kept
 * separately after that. GetSgroupAttributes fills a record from an item and SetSgroupAttributes
 * writes one back, each for the bracket half, the data half or both. The bracket type table
 * translates between list positions and type numbers.
 */
#include "sketch/chem/dialogs/sgroup_attributes.h"

#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_ops.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/grid.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Where each flag number is stored.
constexpr int32_t kFlagSlot[9] = {0, 1, 2, 3, 4, 6, 7, 8, 5};

SgroupAttributes g_defaults{};
bool g_defaultsMade = false;
SgroupAttributes g_create{};
bool g_createMade = false;

struct TypeEntry {
  const char* name;
  int32_t type;
};
// Each type from 3 to 18 appears once, so a position converts to a type and back without loss;
// type 3, the built-in default, sits at position 15. The lookups at the end carry the 16 as a
// literal and must change along with the table.
const TypeEntry kTypes[16] = {
    {"anypolymer (anyp)", 18}, {"component (c)", 13},
    {"copolymer (co)", 6},     {"copolymer, alternating (alt)", 7},
    {"copolymer, block (blk)", 9}, {"copolymer, random (ran)", 8},
    {"crosslink (xl)", 10},    {"generic ( )", 17},
    {"graft (grf)", 11},       {"mer (mer)", 5},
    {"mixture, ordered (f)", 15}, {"mixture, unordered (mix)", 14},
    {"modification (mod)", 12}, {"monomer (mon)", 4},
    {"multiple group (#)", 16}, {"SRU (n)", 3},
};

void BuiltInDefaults(BracketAttributes* b) {
  *b = BracketAttributes{};
  b->sgroupType = 3;
  b->repeatCount = 1;
  std::snprintf(b->sruLabel, sizeof b->sruLabel, "n");
  b->correspondence = 1;
  b->bracketHeight = GetStdBondLength();
  b->heightUnits = 1;
  b->bracketWidth = 10.0;
}

}  // namespace

int32_t GetBracketSetFlag(const BracketAttributes* r, int32_t flag) {
  if (!r || flag < 0 || flag > 8) return -1;
  // The count flag is number 8 but lies in slot 5, which moves height, units and width (flags 5, 6
  // and 7) to slots 6, 7 and 8. Indexing set directly with a flag number would therefore reach the
  // wrong value from 5 on.
  return r->set[kFlagSlot[flag]];
}

int32_t SetBracketSetFlag(BracketAttributes* r, int32_t flag, int32_t value) {
  if (!r || flag < 0 || flag > 8) return -1;
  r->set[kFlagSlot[flag]] = value;
  return value;
}

void SetAllBracketFlags(BracketAttributes* r) {
  if (r)
    for (int32_t& f : r->set) f = 1;
}

int32_t GetDataSetFlag(const DataAttributes* r, int32_t flag) {
  if (!r || flag < 0 || flag > 4) return -1;
  return r->set[flag];
}

int32_t SetDataSetFlag(DataAttributes* r, int32_t flag, int32_t value) {
  if (!r || flag < 0 || flag > 4) return -1;
  r->set[flag] = value;
  return value;
}

int ApplyBracketSettings(SgroupAttributes* r) {
  const SkDrawSettings* d = GetDrawSettings();
  if (!d || !r) return 0;
  r->bracket.bracketHeight = d->bracketHeight;
  r->bracket.heightUnits = d->bracketHeightUnits;
  r->bracket.bracketWidth = d->bracketWidth;
  return 1;
}

void InitDefaultBracketAttributes() {
  if (g_defaultsMade) return;
  g_defaults = SgroupAttributes{};
  BuiltInDefaults(&g_defaults.bracket);
  // Has to follow BuiltInDefaults, which clears the whole bracket half. Without drawing settings
  // the built-in height, units and width stay in place.
  ApplyBracketSettings(&g_defaults);
  g_defaultsMade = true;
}

void SetDefaultBracketAttributes(const SgroupAttributes* r) {
  if (r) {
    InitDefaultBracketAttributes();
    // The data half of the defaults is left as it was.
    g_defaults.bracket = r->bracket;
    return;
  }
  // Dropping the mark makes the next call rebuild the record; with the mark still set it would
  // return at once.
  g_defaultsMade = false;
  InitDefaultBracketAttributes();
}

void ResetBracketAttributes(const SgroupAttributes* source, SgroupAttributes* dest) {
  if (!dest) return;
  if (source) {
    *dest = *source;
    return;
  }
  // This rebuilds the shared defaults themselves, not just the copy handed out: values stored in
  // them earlier are lost, and they keep all bracket flags set afterwards.
  SetDefaultBracketAttributes(nullptr);
  SetAllBracketFlags(&g_defaults.bracket);
  *dest = g_defaults;
}

SgroupAttributes* GetDefaultBracketAttributes() {
  InitDefaultBracketAttributes();
  return &g_defaults;
}

SgroupAttributes* GetCreateBracketsAttributes() {
  // The copy is taken at the first call only, so later changes to the defaults do not reach this
  // record, and edits made through the returned pointer last.
  if (!g_createMade) {
    InitDefaultBracketAttributes();
    g_create = g_defaults;
    SetAllBracketFlags(&g_create.bracket);
    g_createMade = true;
  }
  return &g_create;
}

// The set flags are not consulted: the values of the chosen part are written even where a flag is
// 0. The result 1 means the arguments were accepted, not that the item was an S-group.
int SetSgroupAttributes(Sketch* s, int32_t item, const SgroupAttributes* r, int32_t part) {
  if (!r || part < 0 || part > 2) return 0;
  if (part != kAttrData) {
    SkSgroup* g = SkSgroupItem(s, item);
    if (g) {
      const BracketAttributes& b = r->bracket;
      SkSgroupSetType(g, b.sgroupType & 0xFF);
      g->sruLabel = static_cast<int8_t>(b.sruLabel[0]);
      // Bits 0-1 hold the connectivity and bits 2-3 the style, with the higher bits kept.
      // Connectivity 2 with style 1 gives 2 | (1 << 2) = 6.
      g->stateWord = (g->stateWord & ~0xFu) | (static_cast<uint32_t>(b.connectivity) & 3) |
                     ((static_cast<uint32_t>(b.bracketStyle) & 3) << 2);
      // The fraction is cut off, so 12.7 is stored as 12.
      g->bracketWidth = static_cast<int32_t>(b.bracketWidth);
      g->repeatCount = b.repeatCount;
      g->componentOrder = b.componentOrder;
      MarkObjChanged(s, item);
    }
  }
  if (part != kAttrBracket && SkDataSgroupItem(s, item)) {
    const DataAttributes& d = r->data;
    SkSetDataSgroupFieldName(s, item, d.fieldName);
    SkSetDataSgroupFieldType(s, item, d.fieldType);
    // A null value text leaves the data S-group's present text alone.
    if (d.valueText) SkSetDataSgroupValueText(s, item, d.valueText);
    SkSetDataSgroupDisplayRect(s, item, d.displayRect);
    MarkObjChanged(s, item);
  }
  return 1;
}

int GetSgroupAttributes(Sketch* s, int32_t item, SgroupAttributes* r, int32_t part) {
  if (!r || part < 0 || part > 2) return 0;
  int read = 0;
  if (part != kAttrData) {
    SgroupProps p{};
    if (SkGetSgroupProps(s, item, &p)) {
      BracketAttributes& b = r->bracket;
      b.sgroupType = p.type;
      b.sruLabel[0] = static_cast<char>(p.sruLabel);
      b.sruLabel[1] = 0;
      b.connectivity = p.configuration;
      b.bracketStyle = p.bracketStyle;
      b.bracketWidth = p.bracketWidth;
      b.repeatCount = p.repeatCount;
      b.componentOrder = p.componentOrder;
      b.correspondence = SkGetSgroupCorrespondenceMode(s, item);
      // The height flag is carried across SetAllBracketFlags, so a 0 already in the record
      // survives this read; the other bracket flags become 1.
      int32_t heightFlag = GetBracketSetFlag(&b, kBracketFlagHeight);
      SetAllBracketFlags(&b);
      SetBracketSetFlag(&b, kBracketFlagHeight, heightFlag);
      int32_t n = SkGetSgroupBracketCount(s, item);
      auto length = [&](int32_t i) {
        SkRect br;
        SkGetSgroupBracket(s, item, i, &br);
        return static_cast<int32_t>(CoordDistance(br.left, br.top, br.right, br.bottom));
      };
      if (n > 0) {
        int32_t first = length(0);
        // The first bracket's length stands for the height, and a bracket more than 2 units longer
        // clears the flag. With a first length of 100, a second of 102 keeps the flag and one of
        // 103 clears it.
        b.bracketHeight = first;
        for (int32_t i = 1; i < n; ++i)
          if (length(i) > first + 2) SetBracketSetFlag(&b, kBracketFlagHeight, 0);
      }
      read = 1;
    }
  }
  if (part != kAttrBracket && SkDataSgroupItem(s, item)) {
    DataAttributes& d = r->data;
    const SkDataSgroup* rec = SkDataSgroupItem(s, item);
    SkGetDataSgroupFieldName(s, item, d.fieldName, 32);
    SkGetDataSgroupFieldType(s, item, &d.fieldType);
    SkGetDataSgroupValueText(s, item, &d.valueText);
    d.tagText[0] = static_cast<char>(rec->tagChar);
    d.tagText[1] = 0;
    SkGetDataSgroupTagAlign(s, item, &d.tagPosition);
    d.bracketRef = rec->bracketRef;
    d.queryOp = SkGetDataSgroupQueryOp(s, item);
    SkGetDataSgroupDisplayRect(s, item, &d.displayRect);
    read = 1;
  }
  return read;
}

int32_t BracketTypeCount() { return 16; }

const char* BracketTypeName(int32_t pos) { return pos >= 0 && pos < 16 ? kTypes[pos].name : nullptr; }

int32_t BracketTypeFromListPos(int32_t pos) { return pos >= 0 && pos < 16 ? kTypes[pos].type : -1; }

int32_t BracketTypeListPos(int32_t type) {
  for (int32_t k = 0; k < 16; ++k)
    if (kTypes[k].type == type) return k;
  return -1;
}
