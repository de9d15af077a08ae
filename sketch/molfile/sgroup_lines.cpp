// S-group property lines. Every line only records what it says about an
// S-group number; after "M  END" the staged S-groups are built in number
// order. S-group numbers are four-digit fields, so the table never passes
// 10,000 records; atom and bond numbers the table does not have are
// dropped from the staged lists, and brackets beyond a record's room are
// refused. S-group lines never fail a read.
#include "sketch/molfile/sgroup_lines.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_factory.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/chem/records/sgroup_nesting.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_output.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/residue_record.h"
#include "sketch/model/item_texts.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/grid.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/display_units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kPrefixes[] = {"M  STY", "M  SST", "M  SLB", "M  SCN", "M  SDS", "M  SAL", "M  SPA", "M  SBL",
                                 "M  SMT", "M  SDI", "M  SBV", "M  SAP", "M  SCL", "M  PXA", "M  CRS", "M  SPL",
                                 "M  SNC", "M  SBT", "M  SDT", "M  SDD", "M  SCD", "M  SED"};

const char* const kTypeNames[] = {"",    "",    "SUP", "SRU", "MON", "MER", "COP", "COP", "COP", "COP",
                                  "CRO", "GRA", "MOD", "COM", "MIX", "FOR", "MUL", "GEN", "ANY", "DAT"};
const char* const kSubtypes[] = {"", "ALT", "RAN", "BLO"};
const char* const kConnectivities[] = {"HT", "HH", "EU"};
const char* const kFieldTypes[] = {" ", "N", "F", "T"};

constexpr int32_t kTypeSuperatom = 2;
constexpr int32_t kTypeSru = 3;
constexpr int32_t kTypeCop = 6;
constexpr int32_t kTypeCom = 13;
constexpr int32_t kTypeMul = 16;
constexpr int32_t kTypeData = 19;
int32_t Field(const char* line, int32_t column, int32_t width) {
  return static_cast<int32_t>(std::strlen(line)) > column ? ReadIntField(line + column, width) : 0;
}

std::string Text(const char* line, int32_t column, size_t maxLength) {
  if (static_cast<int32_t>(std::strlen(line)) <= column) return "";
  std::string t(line + column, strnlen(line + column, maxLength));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
  return t;
}

// The text from a column to the end of the line, without its line end.
std::string LineText(const char* line, int32_t column, size_t maxLength) {
  if (static_cast<int32_t>(std::strlen(line)) <= column) return "";
  std::string t(line + column, strnlen(line + column, maxLength));
  while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.pop_back();
  return t;
}

// The entries of a keyword line: count at columns 6-8 (1 to 8), entry k's
// number at 10 + 8k and the three characters from 14 + 8k.
template <typename F>
void ForEntries(const char* t, F apply) {
  int32_t n = Field(t, 6, 3);
  if (n < 1 || n > 8) return;
  for (int32_t k = 0; k < n; ++k) {
    int32_t number = Field(t, 10 + 8 * k, 4);
    char name[4] = {};
    if (static_cast<int32_t>(std::strlen(t)) > 14 + 8 * k) std::strncpy(name, t + 14 + 8 * k, 3);
    apply(number, name, Field(t, 14 + 8 * k, 3));
  }
}

// A number list ("M  SAL", "M  SPA", "M  SBL"): the record at 7-9, the
// count at 10-12 (1 to 15), the numbers from 14 + 4k; numbers outside
// 1..limit are dropped.
void ReadList(const char* t, std::vector<int32_t>* (*pick)(StagedSgroup*), int32_t limit) {
  StagedSgroup* r = StagedRecord(Field(t, 7, 3), false);
  int32_t n = Field(t, 10, 3);
  if (!r || n < 1 || n > 15) return;
  std::vector<int32_t>* list = pick(r);
  if (!list) return;
  for (int32_t k = 0; k < n; ++k) {
    int32_t v = Field(t, 14 + 4 * k, 4);
    if (v >= 1 && v <= limit) list->push_back(v - 1);
  }
}


// "M  PXA": a leaving hydrogen on the atom at columns 7-9, at the line's
// molfile point, made a superatom of the leaving-group class with the
// label from column 45. A hydrogen already bonded to the atom at that
// point (a file that lists it in its atom block too) is taken rather
// than doubled.
void BuildLeavingAtom(Sketch* s, const char* t, int32_t atoms) {
  int32_t atom = Field(t, 7, 3) - 1;
  if (!s || atom < 0 || atom >= atoms || !SkAtomItem(s, atom)) return;
  size_t len = std::strlen(t);
  double m[3] = {len > 10 ? std::atof(std::string(t + 10, strnlen(t + 10, 10)).c_str()) : 0,
                 len > 20 ? std::atof(std::string(t + 20, strnlen(t + 20, 10)).c_str()) : 0,
                 len > 30 ? std::atof(std::string(t + 30, strnlen(t + 30, 10)).c_str()) : 0};
  std::string label = Text(t, 45, 80);
  int32_t h = -1, bond = -1;
  for (int32_t k = 0; k < 32 && h < 0; ++k) {
    int32_t n = SkGetAtomNeighbor(s, atom, k);
    if (n < 0) break;
    if (SkAtomItem(s, n)->element != kElemHydrogen) continue;
    double at[3];
    SkGetAtomMolfileXYZ(at, s, n);
    if (std::fabs(at[0] - m[0]) < 1e-3 && std::fabs(at[1] - m[1]) < 1e-3 && std::fabs(at[2] - m[2]) < 1e-3) {
      h = n;
      bond = SkGetBondBetweenAtoms(s, atom, n);
    }
  }
  if (h < 0) {
    h = AddAtomObj(s, {100, 100});
    if (h < 0) return;
    SkAtomItem(s, h)->element = kElemHydrogen;
    SkSetAtomMolfileXYZ(s, h, m);
    bond = AddBondObj(s, 1, atom, h);
    if (bond < 0) {
      DeleteObj(s, h);
      CompactSketch(s, 1);
      return;
    }
  }
  SketchObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1, 0);
  s->items[h].flags |= kItemSelected;
  int32_t g = CreateSgroupFromSelection(s, label.c_str(), kTypeSuperatom);
  SketchObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1, 0);
  if (g < 0) return;
  SkRec<SkSgroup>(s, g)->bracketWidth = static_cast<int32_t>(GetStdBondLength() / 2);
  SetSgroupClassName(s, g, "LGRP");
  bond = SkGetBondBetweenAtoms(s, atom, h);
  if (bond >= 0) SkSetBondEndLink(s, bond, h, g);
}

}  // namespace

int32_t LookupSgroupKeyword(const char* text, int32_t table) {
  if (!text) return -1;
  const char* const* names = nullptr;
  int32_t n = 0;
  switch (table) {
    case 1: names = kTypeNames; n = 20; break;
    case 2: names = kSubtypes; n = 4; break;
    case 5: names = kConnectivities; n = 3; break;
    case 9: names = kFieldTypes; n = 4; break;
    default: return -1;
  }
  for (int32_t k = 0; k < n; ++k)
    if (names[k][0] && std::strcmp(names[k], text) == 0) return k;
  return -1;
}

const char* SgroupTypeName(int32_t type) { return type >= 2 && type <= 19 ? kTypeNames[type] : ""; }
const char* SgroupSubtypeName(int32_t type) { return type >= 7 && type <= 9 ? kSubtypes[type - 6] : ""; }

void FormatDataDisplayFields(Sketch* s, int32_t item, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  SkDataSgroup* d = SkDataSgroupItem(s, item);
  if (!d) return;
  SkRect r = d->displayRect;
  int32_t height = r.bottom - r.top;
  SkPoint p = SketchToMolfileHundredths({r.left, r.top + height * 3 / 4});
  std::string text = FormatLine("%10.4f%10.4f    DA    ALL  1    ", p.x / 100.0, p.y / 100.0);
  if (d->tagChar) {
    text += static_cast<char>(d->tagChar);
    if (d->tagAlign >= 2 && d->tagAlign <= 10) text += FormatLine("  %d", d->tagAlign - 1);
  } else {
    text += "   5";
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

int ReadSgroupLine(Sketch* sketch, const char* t, int32_t atoms, int32_t bonds, int* unknownType, size_t length) {
  const char* prefix = nullptr;
  for (const char* p : kPrefixes)
    if (StartsWithNoCase(t, p)) prefix = p;
  if (!prefix) return 0;
  MarkStagingUsed();
  std::string kind = prefix + 3;
  if (kind == "STY") {
    ForEntries(t, [&](int32_t number, const char* name, int32_t) {
      int32_t type = LookupSgroupKeyword(name, 1);
      if (type <= 0) {
        if (unknownType) *unknownType = 1;
        return;
      }
      if (StagedSgroup* r = StagedRecord(number, true)) {
        r->flags |= kStagedDefined;
        r->type = type;
      }
    });
  } else if (kind == "SST") {
    ForEntries(t, [&](int32_t number, const char* name, int32_t) {
      StagedSgroup* r = StagedRecord(number, false);
      int32_t sub = LookupSgroupKeyword(name, 2);
      if (r && r->type == kTypeCop && sub > 0) r->type += sub;
    });
  } else if (kind == "SCN") {
    ForEntries(t, [&](int32_t number, const char* name, int32_t) {
      StagedSgroup* r = StagedRecord(number, false);
      if (!r) return;
      char two[3] = {name[0], name[1], 0};
      int32_t c = LookupSgroupKeyword(two, 5);
      r->flags = (r->flags & ~0xCu) | (static_cast<uint32_t>(c + 1) & 3) << 2;
    });
  } else if (kind == "SPL" || kind == "SNC" || kind == "SBT") {
    ForEntries(t, [&](int32_t number, const char*, int32_t value) {
      StagedSgroup* r = StagedRecord(number, false);
      if (!r) return;
      if (kind == "SPL") r->parent = value;
      else if (kind == "SNC") r->component = value;
      else r->flags = (r->flags & ~0x30u) | (static_cast<uint32_t>(value) & 3) << 4;
    });
  } else if (kind == "SDS") {
    int32_t n = Field(t, 10, 3);
    if (n >= 1 && n <= 15)
      for (int32_t k = 0; k < n; ++k)
        if (StagedSgroup* r = StagedRecord(Field(t, 14 + 4 * k, 4), false)) r->flags |= kStagedExpanded;
  } else if (kind == "SAL") {
    ReadList(t, [](StagedSgroup* r) { return &r->atoms; }, atoms);
  } else if (kind == "SPA") {
    ReadList(t, [](StagedSgroup* r) { return &r->parentAtoms; }, atoms);
  } else if (kind == "SBL") {
    ReadList(t, [](StagedSgroup* r) { return r->type == kTypeData ? &r->bonds : nullptr; }, bonds);
  } else if (kind == "SMT") {
    if (StagedSgroup* r = StagedRecord(Field(t, 7, 3), false)) {
      std::string text = Text(t, 11, 80);
      if (r->type == kTypeMul) r->multiplier = std::atoi(text.c_str());
      else r->label = text;
    }
  } else if (kind == "SDI") {
    StagedSgroup* r = StagedRecord(Field(t, 7, 3), false);
    // Room for five brackets; further ones are refused.
    if (r && r->type >= kTypeSru && r->brackets.size() < kStagedBrackets && std::strlen(t) > 14) {
      SkPoint p[2] = {{ReadHundredthsField(t + 14), std::strlen(t) > 24 ? ReadHundredthsField(t + 24) : 0},
                      {std::strlen(t) > 34 ? ReadHundredthsField(t + 34) : 0,
                       std::strlen(t) > 44 ? ReadHundredthsField(t + 44) : 0}};
      SegmentFromMolfileHundredths(p);
      r->brackets.push_back({p[1].x, p[1].y, p[0].x, p[0].y});
    }
  } else if (kind == "SAP") {
    StagedSgroup* r = StagedRecord(Field(t, 7, 3), false);
    int32_t n = Field(t, 10, 3);
    if (r && n >= 1 && n <= kStagedAttachPoints) {
      size_t len = std::strlen(t);
      for (int32_t k = 0; k < n && r->attach.size() < kStagedAttachPoints; ++k) {
        int32_t c = 14 + 11 * k;
        int32_t atom = Field(t, c, 4), leaving = Field(t, c + 4, 4);
        if (atom < 1 || atom > atoms || leaving < 0 || leaving > atoms) continue;
        char id = len > static_cast<size_t>(c + 8) ? t[c + 8] : ' ';
        char side = len > static_cast<size_t>(c + 9) ? t[c + 9] : ' ';
        r->attach.push_back({atom - 1, leaving - 1, id == ' ' ? 0 : id, side == 'l' ? -1 : side == 'r' ? 1 : 0});
      }
    }
  } else if (kind == "SCL") {
    if (StagedSgroup* r = StagedRecord(Field(t, 7, 3), false)) r->className = Text(t, 11, 69);
  } else if (kind == "SDT") {
    if (StagedSgroup* r = StagedRecord(Field(t, 7, 3), false)) {
      size_t len = std::strlen(t);
      r->fieldName = Text(t, 11, 30);
      if (len > 41) r->fieldType = std::max<int32_t>(0, LookupSgroupKeyword(std::string(1, t[41]).c_str(), 9));
      if (len > 43) {
        r->units = Text(t, 43, 20);
        TrimSpaces(r->units.data());
        r->units.resize(std::strlen(r->units.c_str()));
      }
      if (len > 65 && t[63] == 'I' && t[64] == 'Q') {
        int32_t n = 0;
        r->queryOp = FindQueryOp(t + 65, &n, 1);
      }
    }
  } else if (kind == "SDD") {
    if (StagedSgroup* r = StagedRecord(Field(t, 7, 3), false))
      if (std::strlen(t) > 11) ReadDataDisplayFields(r, t + 11);
  } else if (kind == "SCD" || kind == "SED") {
    // The value runs to the end of the line, blanks included: a value cut
    // into pieces may have a blank at either side of a cut.
    if (StagedSgroup* r = StagedRecord(Field(t, 7, 3), false)) {
      size_t given = length != 0 ? std::min(length, std::strlen(t)) : std::strlen(t);
      if (given > 11) r->value += LineText(t, 11, given - 11);
    }
  } else if (kind == "CRS") {
    StagedSgroup* r = StagedRecord(Field(t, 7, 3), false);
    if (r && r->type >= kTypeSru) {
      std::vector<int32_t> b;
      for (int32_t c : {14, 18, 22}) {
        int32_t v = Field(t, c, 3);
        if (v >= 1 && v <= bonds) b.push_back(v + atoms - 1);
      }
      if (b.size() == 3) r->correspondence = b;
    }
  } else if (kind == "PXA") {
    BuildLeavingAtom(sketch, t, atoms);
  }
  // "M  SLB" and "M  SBV" are taken and not kept: labels are the numbers
  // and bond vectors follow from the atoms.
  return 1;
}

namespace {

int32_t BuiltAtomCount(Sketch* s) {
  int32_t n = 0;
  while (n < s->itemCount && s->items[n].type == kObjAtom) ++n;
  return n;
}

void SelectStaged(Sketch* s, const StagedSgroup& r, int32_t atomCount) {
  SketchObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1, 0);
  for (int32_t a : r.atoms)
    if (a < s->itemCount) s->items[a].flags |= kItemSelected;
  for (int32_t b : r.bonds)
    if (b + atomCount < s->itemCount) s->items[b + atomCount].flags |= kItemSelected;
}

// The centre of the listed atoms.
SkPoint AtomsCentre(Sketch* s, const StagedSgroup& r) {
  double x = 0, y = 0;
  int32_t n = 0;
  for (int32_t a : r.atoms) {
    if (!SkAtomItem(s, a)) continue;
    SkRealPoint p = SkGetAtomXY(s, a);
    x += p.x;
    y += p.y;
    ++n;
  }
  if (!n) return {0, 0};
  return {static_cast<int32_t>(std::lround(x / n)), static_cast<int32_t>(std::lround(y / n))};
}

// The centre of an S-group's brackets; false without brackets.
bool BracketsCentre(Sketch* s, int32_t g, SkPoint* out) {
  int32_t n = SkGetSgroupBracketCount(s, g);
  if (n <= 0) return false;
  SkRect box;
  for (int32_t k = 0; k < n; ++k) {
    SkRect b;
    SkGetSgroupBracket(s, g, k, &b);
    SkRect nb = SkNormalRect(b);
    box = k == 0 ? nb : SkUnionRect(box, nb);
  }
  *out = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  return true;
}

// Where the data text goes. With an attach position it is placed beside
// its anchor (the parent S-group, the one atom, or the one bond) or, with
// none, at the centre of its atoms; otherwise the file's display point,
// three quarters of the text's height below the top of its rectangle,
// taken from the centre of the parent's brackets or of the atoms when the
// file marks it relative.
SkRect DataRect(Sketch* s, const StagedSgroup& r, int32_t parentItem) {
  constexpr int32_t kTextHeight = 120;
  int32_t width = 60 * static_cast<int32_t>(r.value.size());
  int32_t anchor = -1;
  if (parentItem >= 0 && r.atoms.empty()) anchor = parentItem;
  else if (r.atoms.size() == 1 && r.bonds.empty()) anchor = r.atoms[0];
  else if (r.atoms.size() == 2 && r.bonds.size() == 1) anchor = r.bonds[0] + BuiltAtomCount(s);
  if (r.attachPosition > 0) {
    SkRect rect = {0, 0, width, kTextHeight};
    if (anchor >= 0 && SkValidItem(s, anchor)) {
      // A freshly read atom has no box yet (none is measured without a
      // drawing target): its point stands in for the placement.
      SkRect kept = SkHeader(s, anchor)->bounds;
      bool standIn = false;
      if (s->items[anchor].type == kObjAtom) {
        standIn = true;
        RefreshObjectBounds(s, anchor);
        SkRect& box = SkHeader(s, anchor)->bounds;
        if (box.left == box.right && box.top == box.bottom) {
          SkRealPoint p = SkGetAtomXY(s, anchor);
          int32_t x = static_cast<int32_t>(std::lround(p.x)), y = static_cast<int32_t>(std::lround(p.y));
          box = {x, y, x, y};
        }
      } else if (s->items[anchor].type == kObjSgroup && SkGetSgroupType(s, anchor) < kTypeSru &&
                 kept.left == kept.right && kept.top == kept.bottom) {
        // A superatom placed from its own box (it has no brackets) has
        // none yet either: the points of its atoms stand in.
        standIn = true;
        bool any = false;
        SkRect box = kept;
        for (int32_t k = 0, n = SkGetSgroupEntryCount(s, anchor); k < n; ++k) {
          int32_t a = SkGetSgroupEntryAtom(s, anchor, k);
          if (!SkValidItem(s, a) || s->items[a].type != kObjAtom) continue;
          SkRealPoint p = SkGetAtomXY(s, a);
          int32_t x = static_cast<int32_t>(std::lround(p.x)), y = static_cast<int32_t>(std::lround(p.y));
          box = any ? SkRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)}
                    : SkRect{x, y, x, y};
          any = true;
        }
        SkHeader(s, anchor)->bounds = box;
      }
      PlaceDataTagRect(s, anchor, r.attachPosition + 1, 0, &rect);
      if (standIn) SkHeader(s, anchor)->bounds = kept;
    } else {
      SkPoint c = AtomsCentre(s, r);
      rect = {c.x - width / 2, c.y - kTextHeight / 2, c.x - width / 2 + width, c.y - kTextHeight / 2 + kTextHeight};
    }
    return rect;
  }
  SkPoint p = r.display;
  if (r.flags & kStagedRelative) {
    SkPoint origin = MolfileHundredthsToSketch({0, 0});
    SkPoint centre = AtomsCentre(s, r);
    if (parentItem >= 0) BracketsCentre(s, parentItem, &centre);
    p = {centre.x + p.x - origin.x, centre.y + p.y - origin.y};
  }
  int32_t top = p.y - kTextHeight * 3 / 4;
  return {p.x, top, p.x + width, top + kTextHeight};
}

int32_t BuildData(Sketch* s, StagedSgroup& r, int32_t parentItem) {
  SkRect rect = DataRect(s, r, parentItem);
  // "like %v%" reads back as "contains v".
  std::string value = r.value;
  DataValueParts parts;
  ParseDataValue(value.c_str(), &parts);
  // An operator given apart from the value goes in front of it.
  if (r.queryOp > 0 && parts.op < 0) {
    char name[16] = {};
    GetQueryOpName(r.queryOp, name, sizeof name);
    size_t at = parts.value >= 0 ? static_cast<size_t>(parts.value) : value.size();
    value.insert(std::min(at, value.size()), std::string(name) + " ");
    ParseDataValue(value.c_str(), &parts);
  }
  if (parts.opCode == kQueryOpLike && parts.op >= 0 && parts.value >= 0) {
    std::string v = value.substr(static_cast<size_t>(parts.value));
    int32_t code = parts.opCode;
    std::vector<char> buffer(v.begin(), v.end());
    buffer.push_back(0);
    LikeToContains(&code, buffer.data());
    if (code == kQueryOpContains) {
      char name[16] = {};
      GetQueryOpName(kQueryOpContains, name, sizeof name);
      value = value.substr(0, static_cast<size_t>(parts.op)) + name + " " + buffer.data();
    }
  }
  EditTextHandle text = EditTextFromStr(value.c_str());
  Sketch* out = nullptr;
  int32_t d = AttachDataSgroup(s, kItemSelected, r.fieldName.c_str(), r.fieldType, r.units.c_str(), text, rect,
                               r.placement, &out, 0);
  if (d < 0) {
    if (text) EditTextDelete(text);
    return -1;
  }
  if (r.tag) SkRec<SkDataSgroup>(s, d)->tagChar = static_cast<int8_t>(r.tag);
  return d;
}

int32_t BuildSgroup(Sketch* s, StagedSgroup& r) {
  int32_t g = CreateSgroupFromSelection(s, r.type == kTypeSuperatom ? r.label.c_str() : nullptr,
                                        r.type < kTypeSru ? kTypeSuperatom : r.type);
  if (g < 0) return -1;
  auto* sg = SkRec<SkSgroup>(s, g);
  sg->bracketWidth = static_cast<int32_t>(GetStdBondLength() / 2);
  if (r.type <= kTypeSuperatom) {
    if (r.flags & kStagedExpanded) SkSetSgroupExpanded(s, g, 1);
    if (!r.className.empty()) SetSgroupClassName(s, g, r.className.c_str());
    for (const StagedAttachPoint& p : r.attach) {
      // One atom may carry several attachments: the leaving atom tells
      // its crossing bonds apart.
      int32_t k = -1;
      for (int32_t i = 0; p.leaving >= 0 && k < 0 && i < SkGetSgroupXBondCount(s, g); ++i)
        if (SkGetSgroupEntryAtom(s, g, i) == p.atom && SkGetSgroupEntryOuterAtom(s, g, i) == p.leaving) k = i;
      if (k < 0) k = SkFindSgroupEntry(s, g, p.atom);
      // An open attachment point (no leaving atom) on a member atom that
      // no crossing bond names becomes the member entry that carries it.
      if (k < 0 && p.leaving < 0 && std::find(r.atoms.begin(), r.atoms.end(), p.atom) != r.atoms.end())
        k = SkAddSgroupMemberAtom(s, g, p.atom);
      if (k < 0) continue;
      SkSetSgroupEntryAttachLabel(s, g, k, p.identifier);
      SkSetSgroupEntryAttachSide(s, g, k, p.side);
    }
    return g;
  }
  for (const SkRect& b : r.brackets) SkAddSgroupBracket(s, g, b);
  if (r.correspondence.size() == 3)
    SkSetSgroupCorrespondenceFromTriple(s, g, r.correspondence[0], r.correspondence[1], r.correspondence[2]);
  sg = SkRec<SkSgroup>(s, g);
  uint32_t style = (r.flags >> 4) & 3;
  uint32_t connectivity = (r.flags >> 2) & 3;
  uint32_t config = connectivity ? connectivity - 1 : 2;  // EU when not given
  if (!SgroupTypeListedFor(r.type, 1)) config = 0;
  sg->stateWord = (sg->stateWord & ~0xFu) | config | style << 2;
  if (r.component > 0) sg->componentOrder = r.component;
  if (r.type == kTypeSru) {
    char c = r.label.empty() ? 'n' : r.label[0];
    sg->sruLabel = static_cast<int8_t>(std::isalpha(static_cast<unsigned char>(c)) ? c : 'n');
  }
  if (r.type == kTypeMul) {
    sg->repeatCount = r.multiplier;
    ApplyMulParentAtoms(s, g, r.parentAtoms);
  }
  return g;
}

}  // namespace

namespace {

SkSgroup* SgroupAt(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].type == kObjSgroup && s->items[i].rec ? SkRec<SkSgroup>(s, i) : nullptr;
}

// Whether the S-group `of` lies, through its parents, below `top`.
bool IsBelow(Sketch* s, int32_t of, int32_t top) {
  int32_t steps = 0;
  for (SkSgroup* g = SgroupAt(s, of); g && steps <= s->itemCount; ++steps) {
    if (g->parentSgroup == top) return true;
    g = SgroupAt(s, g->parentSgroup);
  }
  return false;
}

// Puts the S-group under the parent the file names. Where the build put
// that parent below the S-group (both over the same objects), the parent
// takes the S-group's place in the chain first; answers whether it did.
bool SetFileParent(Sketch* s, int32_t item, int32_t parent) {
  SkSgroup* g = SgroupAt(s, item);
  SkSgroup* p = SgroupAt(s, parent);
  if (!g || !p || item == parent) return false;
  bool swapped = IsBelow(s, parent, item);
  if (swapped) {
    int32_t above = g->parentSgroup;
    for (int32_t i = 0; i < s->itemCount; ++i)
      if (SkSgroup* other = SgroupAt(s, i); other && i != parent && other->parentSgroup == item) other->parentSgroup = parent;
    p->parentSgroup = above;
  }
  g->parentSgroup = parent;
  return swapped;
}

// Nest levels from the parent chains, for the rebuild to tell apart
// S-groups over the same objects.
void SetChainNestLevels(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkSgroup* g = SgroupAt(s, i);
    if (!g) continue;
    uint32_t level = 0;
    for (SkSgroup* up = SgroupAt(s, g->parentSgroup); up && level <= static_cast<uint32_t>(s->itemCount) && level < 255;
         up = SgroupAt(s, up->parentSgroup))
      ++level;
    g->typeWord = (g->typeWord & ~0xFFu) | level;
  }
}

}  // namespace

void BuildStagedSgroups(Sketch* s) {
  if (!s || StagedTable().empty()) {
    ResetSgroupStaging();
    return;
  }
  int32_t atomCount = 0;
  for (int32_t i = 0; i < s->itemCount && s->items[i].type == kObjAtom; ++i) ++atomCount;
  for (size_t n = 1; n < StagedTable().size(); ++n) {
    StagedSgroup& r = StagedTable()[n];
    if (!(r.flags & kStagedDefined)) continue;
    if (r.atoms.empty() && !(r.type == kTypeData && r.parent)) continue;
    SelectStaged(s, r, atomCount);
    int32_t item = -1;
    if (r.type == kTypeData) {
      StagedSgroup* parent = GetStagedSgroup(r.parent);
      int32_t parentItem = parent && parent->built > 0 ? parent->built - 1 : -1;
      if (parentItem >= 0 && r.atoms.empty()) s->items[parentItem].flags |= kItemSelected;
      item = BuildData(s, r, parentItem);
    } else {
      item = BuildSgroup(s, r);
    }
    r.built = item + 1;
  }
  // Nesting: each S-group's parent, as built.
  bool reordered = false;
  for (size_t n = 1; n < StagedTable().size(); ++n) {
    StagedSgroup& r = StagedTable()[n];
    if (r.built <= 0 || r.type == kTypeData || !r.parent) continue;
    StagedSgroup* parent = GetStagedSgroup(r.parent);
    if (parent && parent->built > 0 && s->items[r.built - 1].type == kObjSgroup)
      reordered |= SetFileParent(s, r.built - 1, parent->built - 1);
  }
  // Groups over the same objects were nested by build order; with the
  // file's order their links and levels are made again.
  if (reordered) {
    SetChainNestLevels(s);
    RebuildSgroupNesting(s, 0);
  }
  SketchObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~kItemSelected & 0xFFFFFFFFu), 1, 0);
  ResetSgroupStaging();
}



namespace {


struct Written {
  int32_t item;
  int32_t number;
  bool data;
};

// Keyword lines over all written S-groups, `perLine` entries to a line.
int PutKeywordLines(FILE* f, const char* name, const std::vector<std::string>& entries, size_t perLine) {
  int ok = 1;
  for (size_t k = 0; k < entries.size(); k += perLine) {
    size_t n = entries.size() - k < perLine ? entries.size() - k : perLine;
    std::string line = FormatLine("M  %s%3d", name, static_cast<int>(n));
    for (size_t e = k; e < k + n; ++e) line += entries[e];
    ok &= WriteTextLine(f, line.c_str());
  }
  return ok;
}

int PutNumberList(FILE* f, const char* name, int32_t number, const std::vector<int32_t>& values) {
  int ok = 1;
  for (size_t k = 0; k < values.size(); k += 15) {
    size_t n = values.size() - k < 15 ? values.size() - k : 15;
    std::string line = FormatLine("M  %s %3d%3d", name, number, static_cast<int>(n));
    for (size_t e = k; e < k + n; ++e) line += FormatLine("%4d", values[e]);
    ok &= WriteTextLine(f, line.c_str());
  }
  return ok;
}

bool Live(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// "M  SAP": every entry with an identifier or a side, used or open: its
// inner atom with the outer atom (0 for an open one or one outside the
// table), identifier and side, four to a line. The outer atom tells apart
// the attachments of an atom that has several; an open attachment point
// written with outer atom 0 is read back as one.
int PutAttachPoints(FILE* f, Sketch* s, int32_t g, int32_t number, int32_t atomCount) {
  std::vector<std::string> entries;
  for (int32_t k = 0, n = SkGetSgroupEntryCount(s, g); k < n; ++k) {
    int32_t atom = -1, outer = -1;
    char id = ' ', side = 'x';
    if (!GetResidueAttachInfo(s, g, k, &atom, &outer, &id, &side) || atom < 0 || atom >= atomCount) continue;
    if (static_cast<unsigned char>(id) <= ' ') id = ' ';
    entries.push_back(FormatLine("%4d%4d %c%c", atom + 1, outer >= 0 && outer < atomCount ? outer + 1 : 0, id, side));
  }
  int ok = 1;
  for (size_t k = 0; k < entries.size(); k += 4) {
    size_t n = entries.size() - k < 4 ? entries.size() - k : 4;
    std::string line = FormatLine("M  SAP %3d%3d", number, static_cast<int>(n));
    for (size_t e = k; e < k + n; ++e) line += entries[e];
    ok &= WriteTextLine(f, line.c_str());
  }
  return ok;
}

// "M  SBV": per crossing bond whose outer end is an atom, the outer atom's
// place seen from the inner atom, in molfile units.
int PutBondVectors(FILE* f, Sketch* s, int32_t g, int32_t number, int32_t atomCount) {
  int ok = 1;
  for (int32_t k = 0, n = SkGetSgroupXBondCount(s, g); k < n; ++k) {
    int32_t b = SkGetSgroupEntryBond(s, g, k), inner = SkGetSgroupEntryAtom(s, g, k);
    int32_t outer = SkGetSgroupEntryOuterAtom(s, g, k);
    if (b < atomCount || b >= s->itemCount || !SkAtomItem(s, inner) || !SkAtomItem(s, outer)) continue;
    double p[3], q[3];
    SkGetAtomMolfileXYZ(p, s, inner);
    SkGetAtomMolfileXYZ(q, s, outer);
    ok &= WriteTextLine(f, FormatLine("M  SBV %3d %3d%10.4f%10.4f", number, b - atomCount + 1, q[0] - p[0], q[1] - p[1])
                               .c_str());
  }
  return ok;
}

// "M  PXA" for every leaving-group superatom: the atom it leaves (the
// outer atom of its first crossing bond), its own atom's place and label.
int PutLeavingAtoms(FILE* f, Sketch* s, int32_t atomCount) {
  int ok = 1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjSgroup || SkGetSgroupType(s, i) != kTypeSuperatom ||
        !IsLeavingGroup(s, i) || SkGetSgroupXBondCount(s, i) < 1)
      continue;
    int32_t inner = SkGetSgroupEntryAtom(s, i, 0), outer = SkGetSgroupEntryOuterAtom(s, i, 0);
    if (!SkAtomItem(s, inner) || outer < 0 || outer >= atomCount) continue;
    double m[3];
    SkGetAtomMolfileXYZ(m, s, inner);
    char label[96] = {};
    SkGetSgroupLabel(s, i, label, 81);
    ok &= WriteTextLine(f, FormatLine("M  PXA %3d%10.4f%10.4f%10.4f H   %s", outer + 1, m[0], m[1], m[2], label).c_str());
  }
  return ok;
}

// The value as the file carries it: a query operator leaves the value for
// the "M  SDT" line (*op, 0 when none), and "contains v" goes out as
// "like" with the value "%v%" (the sketch itself keeps its text).
std::string ValueText(Sketch* s, int32_t d, int32_t* op) {
  *op = 0;
  char buffer[4096];
  EditTextHandle text = static_cast<EditTextHandle>(SkRec<SkDataSgroup>(s, d)->hdr.typeWords[0]);
  if (!text) return "";
  EditTextToStr(text, buffer, sizeof buffer);
  std::string value = buffer;
  DataValueParts p;
  ParseDataValue(value.c_str(), &p);
  if (p.op < 0 || p.value < 0) return value;
  std::string rest = value.substr(static_cast<size_t>(p.value));
  *op = p.opCode;
  if (p.opCode == kQueryOpContains) {
    *op = kQueryOpLike;
    rest = "%" + rest + "%";
  }
  return value.substr(0, static_cast<size_t>(p.op)) + rest;
}

// "M  SDI" of one bracket, its second point first.
int PutBracket(FILE* f, Sketch* s, int32_t g, int32_t bracket, int32_t number) {
  SkRect b;
  SkGetSgroupBracket(s, g, bracket, &b);
  SkPoint p[2] = {{b.right, b.bottom}, {b.left, b.top}};
  SegmentToMolfileHundredths(p);
  return WriteTextLine(f, FormatLine("M  SDI %3d%3d%10.4f%10.4f%10.4f%10.4f", number, 4, p[0].x / 100.0, p[0].y / 100.0,
                                     p[1].x / 100.0, p[1].y / 100.0)
                              .c_str());
}

}  // namespace

namespace {
// "M  LIN": per link node its atom, repeat count and the two neighbours
// its repeated unit is joined through; four entries a line.
int WriteLinkNodeLines(FILE* f, Sketch* s, int32_t atomCount) {
  std::vector<std::string> entries;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!Live(s, i) || s->items[i].type != kObjSgroup || SkGetSgroupType(s, i) != kSgroupLinkNode) continue;
    int32_t atom = SkGetSgroupEntryAtom(s, i, 0);
    if (SkGetSgroupXBondCount(s, i) < 2 || atom < 0 || atom >= atomCount) continue;
    int32_t n1 = SkGetBondOtherAtom(s, SkGetSgroupEntryBond(s, i, 0), atom);
    int32_t n2 = SkGetBondOtherAtom(s, SkGetSgroupEntryBond(s, i, 1), atom);
    if (n1 < 0 || n2 < 0 || n1 >= atomCount || n2 >= atomCount) continue;
    entries.push_back(FormatLine("%4d%4d%4d%4d", atom + 1, SkGetSgroupLinkValue(s, i), n1 + 1, n2 + 1));
  }
  int ok = 1;
  for (size_t k = 0; k < entries.size(); k += 4) {
    size_t n = std::min<size_t>(4, entries.size() - k);
    std::string line = FormatLine("M  LIN%3d", static_cast<int>(n));
    for (size_t j = 0; j < n; ++j) line += entries[k + j];
    ok &= WriteTextLine(f, line.c_str());
  }
  return ok;
}
}  // namespace

int WriteSgroupLines(FILE* f, Sketch* s, int32_t atomCount) {
  if (!s) return 1;
  if (!WriteLinkNodeLines(f, s, atomCount)) return 0;
  std::vector<Written> list;
  for (int pass = 0; pass < 2; ++pass)
    for (int32_t i = 0; i < s->itemCount; ++i) {
      if (!Live(s, i)) continue;
      if (pass == 0 && s->items[i].type == kObjSgroup) {
        int32_t type = SkGetSgroupType(s, i);
        if (type == kSgroupLinkNode || IsLeavingGroup(s, i) || SkGetSgroupEntryCount(s, i) == 0) continue;
        list.push_back({i, 0, false});
      } else if (pass == 1 && s->items[i].type == kObjDataSgroup) {
        list.push_back({i, 0, true});
      }
    }
  if (list.empty()) return PutLeavingAtoms(f, s, atomCount);
  for (size_t k = 0; k < list.size(); ++k) list[k].number = static_cast<int32_t>(k + 1);
  auto numberOf = [&](int32_t item) {
    for (const Written& w : list)
      if (w.item == item) return w.number;
    return 0;
  };
  std::vector<std::string> sty, slb, sst, scn, spl, snc, sbt;
  for (const Written& w : list) {
    int32_t type = w.data ? kTypeData : SkGetSgroupType(s, w.item);
    sty.push_back(FormatLine("%4d %s", w.number, SgroupTypeName(type)));
    slb.push_back(FormatLine("%4d %3d", w.number, w.number));
    if (w.data) {
      // Data on an S-group names no atoms: the S-group is its parent.
      int32_t members[2];
      if (GetDataSgroupMembers(s, w.item, members, 2) == 1 && SkValidItem(s, members[0]) &&
          s->items[members[0]].type == kObjSgroup && numberOf(members[0]))
        spl.push_back(FormatLine("%4d%4d", w.number, numberOf(members[0])));
      continue;
    }
    auto* sg = SkRec<SkSgroup>(s, w.item);
    if (type >= 7 && type <= 9) sst.push_back(FormatLine("%4d %s", w.number, SgroupSubtypeName(type)));
    if (SgroupTypeListedFor(type, 1))
      scn.push_back(FormatLine("%4d %s ", w.number, kConnectivities[(sg->stateWord & 3) < 3 ? sg->stateWord & 3 : 2]));
    if (sg->parentSgroup >= 0 && numberOf(sg->parentSgroup))
      spl.push_back(FormatLine("%4d%4d", w.number, numberOf(sg->parentSgroup)));
    if (type == kTypeCom && sg->componentOrder > 0)
      snc.push_back(FormatLine("%4d%4d", w.number, static_cast<int>(sg->componentOrder)));
    if ((sg->stateWord >> 2) & 3) sbt.push_back(FormatLine("%4d%4d", w.number, static_cast<int>((sg->stateWord >> 2) & 3)));
  }
  int ok = PutKeywordLines(f, "STY", sty, 8);
  ok &= PutKeywordLines(f, "SLB", slb, 8);
  ok &= PutKeywordLines(f, "SST", sst, 8);
  ok &= PutKeywordLines(f, "SCN", scn, 8);
  ok &= PutKeywordLines(f, "SPL", spl, 8);
  ok &= PutKeywordLines(f, "SNC", snc, 8);
  ok &= PutKeywordLines(f, "SBT", sbt, 8);
  uint32_t mark = AllocTempFlagBit();
  std::vector<int32_t> expanded;
  for (const Written& w : list) {
    int line = 1;
    if (w.data) {
      int32_t members[512];
      int32_t n = GetDataSgroupMembers(s, w.item, members, 512);
      std::vector<int32_t> atoms, bonds;
      for (int32_t k = 0; k < n; ++k) {
        int32_t m = members[k];
        if (!SkValidItem(s, m)) continue;
        if (s->items[m].type == kObjAtom && m < atomCount) atoms.push_back(m + 1);
        if (s->items[m].type == kObjBond) bonds.push_back(m - atomCount + 1);
      }
      line &= PutNumberList(f, "SAL", w.number, atoms);
      line &= PutNumberList(f, "SBL", w.number, bonds);
      auto* d = SkRec<SkDataSgroup>(s, w.item);
      char type[2] = {kFieldTypes[d->fieldType >= 0 && d->fieldType <= 3 ? d->fieldType : 0][0], 0};
      int32_t op = 0;
      std::string value = ValueText(s, w.item, &op);
      std::string sdt = FormatLine("M  SDT %3d %-30.30s%1s %-20.20s", w.number, d->fieldName, type, d->units);
      if (op > 0) {
        char name[16] = {};
        GetQueryOpName(op, name, sizeof name);
        sdt += std::string("IQ") + name;
      }
      line &= WriteTextLine(f, sdt.c_str());
      char display[112];
      FormatDataDisplayFields(s, w.item, display, sizeof display);
      line &= WriteTextLine(f, (FormatLine("M  SDD %3d ", w.number) + display).c_str());
      for (size_t k = 0; k < value.size(); k += 69) {
        bool last = k + 69 >= value.size();
        line &= WriteTextLine(
            f, FormatLine("M  %s %3d %.69s", last ? "SED" : "SCD", w.number, value.substr(k, 69).c_str()).c_str());
      }
    } else {
      int32_t type = SkGetSgroupType(s, w.item);
      std::vector<int32_t> atoms, bonds;
      if (mark) {
        MarkSgroupObjects(s, w.item, mark);
        for (int32_t a = 0; a < atomCount; ++a)
          if (s->items[a].flags & mark) atoms.push_back(a + 1);
      }
      // A multiple group's third crossing bond (to its first copy) lies
      // inside the group.
      int32_t xbonds = SkGetSgroupXBondCount(s, w.item);
      if (type == kTypeMul && xbonds == 3) xbonds = 2;
      for (int32_t k = 0; k < xbonds; ++k) {
        int32_t b = SkGetSgroupEntryBond(s, w.item, k);
        if (SkValidItem(s, b) && s->items[b].type == kObjBond) bonds.push_back(b - atomCount + 1);
      }
      line &= PutNumberList(f, "SAL", w.number, atoms);
      line &= PutNumberList(f, "SBL", w.number, bonds);
      if (type == kTypeMul) {
        std::vector<int32_t> unit;
        for (int32_t a : MulUnitAtoms(s, w.item))
          if (a < atomCount) unit.push_back(a + 1);
        line &= PutNumberList(f, "SPA", w.number, unit);
      }
      int32_t brackets = SkGetSgroupBracketCount(s, w.item);
      if (type > kTypeSuperatom) {
        for (int32_t k = 0; k < brackets; ++k) line &= PutBracket(f, s, w.item, k, w.number);
      } else {
        // A superatom keeps its bracket points per crossing bond.
        for (int32_t k = 0, n = SkGetSgroupXBondCount(s, w.item); k < n; ++k) {
          int32_t b = SkGetSgroupXBondBracket(s, w.item, k);
          if (b >= 0 && b < brackets) line &= PutBracket(f, s, w.item, b, w.number);
        }
      }
      int32_t corr[4];
      if (type > kTypeSuperatom && SkGetSgroupCorrespondence(s, w.item, &corr[0], &corr[1], &corr[2], &corr[3])) {
        bool fits = true;
        for (int32_t k = 0; k < 3; ++k) fits = fits && corr[k] >= atomCount && corr[k] < s->itemCount;
        if (fits)
          line &= WriteTextLine(f, FormatLine("M  CRS %3d%3d %3d %3d %3d", w.number, 3, corr[0] - atomCount + 1,
                                              corr[1] - atomCount + 1, corr[2] - atomCount + 1)
                                       .c_str());
      }
      auto* sg = SkRec<SkSgroup>(s, w.item);
      char label[96] = {};
      if (type == kTypeMul) {
        line &= WriteTextLine(f, FormatLine("M  SMT %3d %d", w.number, sg->repeatCount).c_str());
      } else if (type == kTypeSru) {
        line &= WriteTextLine(f, FormatLine("M  SMT %3d %c", w.number, sg->sruLabel ? sg->sruLabel : 'n').c_str());
      } else if (SkGetSgroupLabel(s, w.item, label, 81) && label[0]) {
        line &= WriteTextLine(f, FormatLine("M  SMT %3d %.80s", w.number, label).c_str());
      }
      if (type == kTypeSuperatom) line &= PutBondVectors(f, s, w.item, w.number, atomCount);
      if (type == kTypeSuperatom) {
        char cls[72] = {};
        int32_t hasClass = GetSgroupClassName(s, w.item, cls, sizeof cls) > 0 && cls[0];
        if (!hasClass || std::strcmp(cls, "LGRP") != 0) line &= PutAttachPoints(f, s, w.item, w.number, atomCount);
        if (hasClass) line &= WriteTextLine(f, FormatLine("M  SCL %3d %.69s", w.number, cls).c_str());
        if (SkIsSgroupExpanded(s, w.item)) expanded.push_back(w.number);
      }
    }
    ok &= line;
    if (!line) break;
  }
  if (mark) {
    SketchObjOp(s, kOpAndFlags, 0, static_cast<intptr_t>(~mark & 0xFFFFFFFFu), 1, 0);
    FreeTempFlagBit(mark);
  }
  for (size_t k = 0; k < expanded.size(); k += 15) {
    size_t n = expanded.size() - k < 15 ? expanded.size() - k : 15;
    std::string line = FormatLine("M  SDS EXP%3d", static_cast<int>(n));
    for (size_t e = k; e < k + n; ++e) line += FormatLine("%4d", expanded[e]);
    ok &= WriteTextLine(f, line.c_str());
  }
  return ok & PutLeavingAtoms(f, s, atomCount);
}
