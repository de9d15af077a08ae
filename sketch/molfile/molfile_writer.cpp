// The V2000 molfile writer.
#include "sketch/molfile/molfile_writer.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/ring_perception.h"
#include "sketch/chem/perception/stereo_perception.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/file/item_ordering.h"
#include "sketch/geometry/model_coords.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/molfile/rgfile.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/records/bracket_edit.h"
#include "sketch/chem/records/bracket_edit_steps.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/residues/residue_record.h"
#include "sketch/query3d/molfile3d.h"
#include "sketch/model/item_texts.h"
#include "sketch/view/display_units.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

int g_rlogicOutput = 0;
constexpr int32_t kV2000Limit = 1000;

bool IsLive(Sketch* s, int32_t i) { return s->items[i].rec && !(s->items[i].flags & kItemDeleted); }

// The atoms and bonds of a table in file order, and each atom item's
// number.
struct Table {
  std::vector<int32_t> atoms, bonds;
  std::vector<int32_t> number;  // item -> atom number (0 none)
};

Table Collect(Sketch* s) {
  Table t;
  t.number.assign(static_cast<size_t>(s->itemCount), 0);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLive(s, i) || s->items[i].type != kObjAtom) continue;
    t.atoms.push_back(i);
    t.number[static_cast<size_t>(i)] = static_cast<int32_t>(t.atoms.size());
  }
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLive(s, i) || s->items[i].type != kObjBond) continue;
    auto* b = SkRec<SkBond>(s, i);
    if (SkValidItem(s, b->atom1) && SkValidItem(s, b->atom2) && t.number[static_cast<size_t>(b->atom1)] &&
        t.number[static_cast<size_t>(b->atom2)])
      t.bonds.push_back(i);
  }
  return t;
}

int Put(FILE* f, const std::string& line) { return WriteTextLine(f, line.c_str()); }


int ChargeCode(const SkAtom* a) {
  if (a->chg != 0 && a->rad == 0) {
    int c = 4 - a->chg;
    return c >= 0 && c <= 7 ? c : 0;
  }
  return a->rad == 2 && a->chg == 0 ? 4 : 0;
}

void ModelCoords(Sketch* s, int32_t a, double m[3]) {
  if (s->modelState == kModel || s->modelState == kModelRotated) {
    for (int k = 0; k < 3; ++k) m[k] = SkRec<SkAtom>(s, a)->origCoords[k];
    return;
  }
  double v[3];
  SkGetAtomXYZ(s, a, v);
  SketchToModelCoords(m, v);
}

// One atom-value list kind: the atoms that carry it and their values,
// eight to a line.
int PutValueLists(FILE* f, const char* name, const std::vector<std::pair<int32_t, int32_t>>& entries) {
  int ok = 1;
  for (size_t k = 0; k < entries.size(); k += 8) {
    size_t n = entries.size() - k < 8 ? entries.size() - k : 8;
    std::string line = FormatLine("M  %s%3d", name, static_cast<int>(n));
    for (size_t e = k; e < k + n; ++e) line += FormatLine("%4d%4d", entries[e].first, entries[e].second);
    ok &= Put(f, line);
  }
  return ok;
}

// The superatoms that stand as abbreviations: not leaving groups, and
// joined to the rest by at most one bond.
std::vector<int32_t> AbbreviationGroups(Sketch* s) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (IsLive(s, i) && s->items[i].type == kObjSgroup && SkGetSgroupType(s, i) == kSgroupSuperatom &&
        !IsLeavingGroup(s, i) && SkGetSgroupXBondCount(s, i) <= 1 && SkGetSgroupEntryCount(s, i) > 0)
      out.push_back(i);
  }
  return out;
}

uint32_t FirstNoStructureRegistry(Sketch* s) {
  return s->itemCount > 0 && s->items[0].type == kObjNoStruct ? GetNoStructureRegistryNumber(s, 0) : 0;
}

}  // namespace

void SetRLogicOutput(int on) { g_rlogicOutput = on ? 1 : 0; }

void FormatMolfileProgramLine(char* out, int32_t size, const std::tm& at) {
  std::snprintf(out, static_cast<size_t>(size), "  -VOKA-  %02d%02d%02d%02d%02d", at.tm_mon + 1, at.tm_mday,
                at.tm_year % 100, at.tm_hour, at.tm_min);
}

namespace {
// Whether the short form cannot carry the table with lists of up to
// longestList members.
int ExceedsShortForm(Sketch* s, int32_t longestList) {
  if (!s) return 0;
  int32_t atoms = 0, bonds = 0, features = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLive(s, i)) continue;
    int32_t t = s->items[i].type;
    if (t == kObjAtom) {
      ++atoms;
      auto* a = SkRec<SkAtom>(s, i);
      if ((a->element == kElemList || a->element == kElemNotList) && SkGetAtomListCount(s, i) > longestList)
        return 1;
    }
    if (t == kObjBond) ++bonds;
    if (t >= kObjFirst3D && t <= kObjLast3D) ++features;
    if (t == kObjSgroup && SkGetSgroupType(s, i) == kSgroupLinkNode && SkGetSgroupLinkValue(s, i) >= kV2000Limit)
      return 1;
  }
  return atoms >= kV2000Limit || bonds >= kV2000Limit || atoms + features >= kV2000Limit ? 1 : 0;
}
}  // namespace

// A list of six or more goes out extended where that is allowed, though the
// atom-list line alone could carry up to 16.
int NeedsExtendedCtab(Sketch* s) { return ExceedsShortForm(s, 5); }

int FitsShortForm(Sketch* s) { return ExceedsShortForm(s, kAtomListLineMembers) ? 0 : 1; }

int WriteMolfileHeader(Sketch* s, FILE* f) {
  int ok = Put(f, GetMolfileName());
  char line[96];
  FormatMolfileProgramLine(line, sizeof line, MolfileStampTime());
  std::string second = line;
  uint32_t reg = s ? FirstNoStructureRegistry(s) : 0;
  if (s && SkHasNonZeroZ(s)) {
    second += "3D";
  } else {
    second += "2D";
    if (reg > 0 && reg < 1000000) second += FormatLine(" 0   0.00000     0.00000%6u", reg);
  }
  ok &= Put(f, second);
  ok &= Put(f, GetMolfileComment());
  return ok;
}

int WriteCtabV2000(Sketch* s, FILE* f) {
  if (!s) return 1;
  Table t = Collect(s);
  // The count columns hold three digits.
  if (t.atoms.size() >= kV2000Limit || t.bonds.size() >= kV2000Limit) return 0;
  std::vector<int32_t> lists;
  std::vector<std::pair<int32_t, int32_t>> chg, rad, iso, rbc, sub, uns, rgp, apo;
  bool aliases = false, values = false, chiral = false;
  for (int32_t a : t.atoms) {
    auto* r = SkRec<SkAtom>(s, a);
    int32_t n = t.number[static_cast<size_t>(a)];
    if (r->element == kElemList || r->element == kElemNotList) lists.push_back(a);
    if (r->chg) chg.push_back({n, r->chg});
    if (r->rad) rad.push_back({n, r->rad});
    if (r->msdif) iso.push_back({n, GetElementNominalMass(r->element) + (r->msdif == -19 ? 0 : r->msdif)});
    if (r->rbcount) rbc.push_back({n, r->rbcount});
    if (r->substcount) sub.push_back({n, r->substcount});
    if (r->flags & kAtomUnsat) uns.push_back({n, 1});
    if (r->element == kElemRGroup)
      for (int32_t k = 1, c = SkGetAtomListCount(s, a); k <= c; ++k) rgp.push_back({n, SkGetAtomListElement(s, a, k)});
    if (uint32_t p = SkAtomField(r->flags, kAtomShiftRGroupAtch, 3)) apo.push_back({n, static_cast<int32_t>(p)});
    if (SkAtomHasAlias(s, a)) aliases = true;
    if (r->value) values = true;
  }
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsLive(s, i) && s->items[i].type == kObjChiral) chiral = true;
  int32_t components = s->reactantCount + s->productCount > 0 ? s->reactantCount + s->productCount + 1 : 0;
  int ok = Put(f, FormatLine("%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d V2000", static_cast<int>(t.atoms.size()),
                         static_cast<int>(t.bonds.size()), static_cast<int>(lists.size()), 0, chiral ? 1 : 0, 0,
                         components, s->reactantCount, s->productCount, 0, 999));
  for (int32_t a : t.atoms) {
    auto* r = SkRec<SkAtom>(s, a);
    double m[3];
    ModelCoords(s, a, m);
    char symbol[8] = {};
    if (!*AtomicNumberToSymbol(r->element, symbol)) std::strcpy(symbol, "*");
    int h0 = (r->flags & kAtomH0) ? 1 : 0;
    int number = components && SkAtomComponentNumber(r) > 0 ? SkAtomComponentNumber(r) - 1 : 0;
    std::string line =
        FormatLine("%10.4f%10.4f%10.4f %-3s%2d%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d", m[0], m[1], m[2], symbol,
               r->msdif >= -3 && r->msdif <= 4 ? r->msdif : 0, ChargeCode(r), GetMolfileAtomParity(s, a), h0,
               (r->flags & kAtomStereoCare) ? 1 : 0, r->valence, h0, 0, number, r->aamapNum > 0 ? r->aamapNum : 0,
               static_cast<int>(SkAtomField(r->flags, kAtomShiftRxnStereo, 3)), (r->flags & kAtomExactChange) ? 1 : 0);
    // The atom block stops at its first failed line.
    if (!Put(f, line)) return 0;
  }
  for (int32_t b : t.bonds) {
    auto* r = SkRec<SkBond>(s, b);
    int32_t centre = SkBondRxnCenter(r);
    ok &= Put(f, FormatLine("%3d%3d%3d%3d%3d%3d%3d", t.number[static_cast<size_t>(r->atom1)],
                        t.number[static_cast<size_t>(r->atom2)], SkBondType(r), SkBondStereo(r), 0,
                        static_cast<int>((r->typeWord >> kBondShiftQueryTopology) & 7), centre == 15 ? -1 : centre));
  }
  for (int32_t a : lists) {
    int32_t n = SkGetAtomListCount(s, a);
    int32_t shown = n < 5 ? n : 5;
    std::string line = FormatLine("%3d %c %4d", t.number[static_cast<size_t>(a)],
                              SkRec<SkAtom>(s, a)->element == kElemNotList ? 'T' : 'F', shown);
    for (int32_t k = 1; k <= shown; ++k) line += FormatLine("%4d", SkGetAtomListElement(s, a, k));
    ok &= Put(f, line);
  }
  // Line k names the connector before component k: kind 2 for an arrow
  // or a line, 1 for anything else (a plus sign), 0 and no box for none.
  for (int32_t k = 0; k < components; ++k) {
    int32_t c = GetComponentConnector(s, k);
    if (c < 0 || !IsLive(s, c)) {
      ok &= Put(f, FormatLine("%3d%10.4f%10.4f%10.4f%10.4f", 0, 0.0, 0.0, 0.0, 0.0));
      continue;
    }
    int32_t type = s->items[c].type;
    bool line = type == kObjLine || type == kObjRxnArrow;
    // An arrow or a line by its end points, a plus sign by its box.
    SkRect b = SkHeader(s, c)->bounds;
    if (line) GetObjBounds(s, c, &b);
    SkPoint p[2] = {{b.left, b.top}, {b.right, b.bottom}};
    SegmentToMolfileHundredths(p);
    ok &= Put(f, FormatLine("%3d%10.4f%10.4f%10.4f%10.4f", line ? 2 : 1,
                            p[0].x / 100.0, p[0].y / 100.0, p[1].x / 100.0, p[1].y / 100.0));
  }
  std::vector<int32_t> abbreviations = AbbreviationGroups(s);
  if (aliases || values || !abbreviations.empty()) {
    char text[kMolfileLineSize + 1];
    for (int32_t a : t.atoms) {
      if (SkAtomHasAlias(s, a) && SkGetAtomAlias(s, a, text, sizeof text)) {
        ok &= Put(f, FormatLine("A  %3d", t.number[static_cast<size_t>(a)]));
        ok &= Put(f, text);
      }
    }
    // An abbreviation by the atom it hangs on and the atom outside it (its
    // first atom and 0 when nothing crosses into it), then its label. The
    // S-group lines carry the same group in full; these serve older readers.
    for (int32_t g : abbreviations) {
      bool crossed = SkGetSgroupXBondCount(s, g) == 1;
      int32_t inner = SkGetSgroupEntryAtom(s, g, 0), outer = crossed ? SkGetSgroupEntryOuterAtom(s, g, 0) : -1;
      auto number = [&](int32_t a) { return SkValidItem(s, a) ? t.number[static_cast<size_t>(a)] : 0; };
      char label[kMolfileLineSize + 1] = {};
      SkGetSgroupLabel(s, g, label, sizeof label);
      ok &= Put(f, FormatLine("G  %3d%3d", number(inner), number(outer)));
      ok &= Put(f, label);
    }
    for (int32_t a : t.atoms) {
      if (SkRec<SkAtom>(s, a)->value && SkGetAtomValueText(s, a, text, sizeof text - 8))
        ok &= Put(f, FormatLine("V  %3d ", t.number[static_cast<size_t>(a)]) + text);
    }
  }
  ok &= PutValueLists(f, "CHG", chg);
  ok &= PutValueLists(f, "RAD", rad);
  ok &= PutValueLists(f, "ISO", iso);
  ok &= PutValueLists(f, "RBC", rbc);
  ok &= PutValueLists(f, "SUB", sub);
  ok &= PutValueLists(f, "UNS", uns);
  ok &= PutValueLists(f, "RGP", rgp);
  ok &= PutValueLists(f, "APO", apo);
  if (g_rlogicOutput) ok &= WriteRLogicLines(s, f);
  for (int32_t a : lists) {
    int32_t n = SkGetAtomListCount(s, a);
    std::string line = FormatLine("M  ALS %3d%3d %c ", t.number[static_cast<size_t>(a)], n,
                              SkRec<SkAtom>(s, a)->element == kElemNotList ? 'T' : 'F');
    for (int32_t k = 1; k <= n; ++k) {
      char symbol[8] = {};
      AtomicNumberToSymbol(SkGetAtomListElement(s, a, k), symbol);
      line += FormatLine("%-4s", symbol);
    }
    ok &= Put(f, line);
  }
  for (int32_t a : t.atoms) {
    auto* r = SkRec<SkAtom>(s, a);
    if (!(r->flags & kAtomAtchOrder) || r->bondCount != 2) continue;
    int32_t n1 = t.number[static_cast<size_t>(SkGetAtomNeighbor(s, a, 0))];
    int32_t n2 = t.number[static_cast<size_t>(SkGetAtomNeighbor(s, a, 1))];
    int32_t high = n1 > n2 ? n1 : n2, low = n1 > n2 ? n2 : n1;
    ok &= Put(f, FormatLine("M  AAL %3d%3d %3d %3d %3d %3d", t.number[static_cast<size_t>(a)], 2, high, 1, low, 2));
  }
  ok &= Write3DMolfileLines(s, f);
  ok &= WriteSgroupLines(f, s, static_cast<int32_t>(t.atoms.size()));
  uint32_t reg = FirstNoStructureRegistry(s);
  if (reg > 999999) ok &= Put(f, FormatLine("M  REG %u", reg));
  ok &= Put(f, "M  END");
  return ok;
}

int WriteMolfileRecord(Sketch* s, FILE* f, int allowV3000) {
  int ok = WriteMolfileHeader(s, f);
  if (allowV3000 && NeedsExtendedCtab(s)) return WriteSketchV3000(s, f) && ok;
  return WriteCtabV2000(s, f) && ok;
}

namespace {
bool HoldsRGroup(Sketch* s) {
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!IsLive(s, i)) continue;
    if (s->items[i].type == kObjRGroupLabel) return true;
    // An R-group item is a molecule group of the chain kind; other molecule
    // groups hold plain structures.
    bool container = s->items[i].type != kObjMolGroup || GetMolType(s, i) == kMolTypeChain;
    if (container && HoldsRGroup(GetObjChildSketch(s, i))) return true;
  }
  return false;
}
}  // namespace

int WriteCtfileRecord(Sketch* s, FILE* f, int allowV3000) {
  if (!s) return 0;
  if (HoldsRGroup(s)) return WriteRGfile(s, f);
  return WriteMolfileRecord(s, f, allowV3000);
}

namespace {

// A rotated 3D model goes out as it is drawn: its drawn coordinates become
// its file coordinates before the table takes them.
void WriteBackRotatedModels(Sketch* s) {
  if (!s) return;
  WriteBackModelCoords(s);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(s, i)) WriteBackRotatedModels(c);
}

}  // namespace

Sketch* FlatTableCopy(Sketch* s, int32_t group) {
  Sketch* c = GetObjChildSketch(s, group);
  Sketch* copy = c ? DuplicateSketch(c) : nullptr;
  if (!copy) return nullptr;
  WriteBackRotatedModels(copy);
  UngroupSketchTree(copy);
  ExpandMulSgroups(copy, 0);
  SortAtomsBondsFirst(copy);
  return copy;
}

int WriteMolfileStream(Sketch* s, FILE* f, int prepare) {
  NoteReactionWriteRefused(0);
  if (!s) return 0;
  if (prepare) RebuildSgroupsFromBrackets(s, 0);
  WriteBackRotatedModels(s);
  // An R-group query keeps its groups: the RG-file writer takes its root
  // and members from them.
  if (HoldsRGroup(s)) return WriteCtfileRecord(s, f, 1);
  UngroupSketchTree(s);
  // Connection tables carry multiple groups expanded; the sketch keeps
  // them as they were.
  uint32_t expanded = ExpandMulSgroupsForWriting(s);
  SortSketchForExport(s);
  // A reaction kept in one molfile has its component lines only in the
  // short form: it never goes out extended, where the reaction would be
  // lost, and is refused when the short form cannot carry it.
  bool reaction = s->reactantCount + s->productCount > 0;
  NoteReactionWriteRefused(reaction && !FitsShortForm(s));
  int ok = ReactionWriteRefused() ? 0 : WriteCtfileRecord(s, f, reaction ? 0 : 1);
  RestoreMulSgroups(s, expanded);
  return ok;
}

namespace {
int g_reactionRefused = 0;
}  // namespace

int ReactionWriteRefused() { return g_reactionRefused; }
void NoteReactionWriteRefused(int refused) { g_reactionRefused = refused ? 1 : 0; }

