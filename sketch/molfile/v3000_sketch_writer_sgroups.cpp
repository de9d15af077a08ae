// S-groups of the V3000 writing binding: the S-groups of the table (not
// link nodes, which are LINKNODE lines), then its data S-groups, in the
// order the S-group lines of the V2000 form take them. The V2000 form
// carries leaving groups on lines of their own; this form has none, so a
// leaving group goes out as a superatom of its class, which reads back as
// the cap it was.
// An S-group's index is its item index.
#include "sketch/molfile/v3000_sketch_writer_state.h"

#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/residues/residue_attach_edit.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/residue_record.h"
#include "sketch/model/item_texts.h"
#include "sketch/view/display_units.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// These codes are compared with what TypeOf returns, so they have to match the numbering of
// SkGetSgroupType.
constexpr int32_t kTypeSuperatom = 2;
constexpr int32_t kTypeSru = 3;
constexpr int32_t kTypeComponent = 13;
constexpr int32_t kTypeMul = 16;

// The ops table passes its state as an untyped pointer; each getter here casts it back, so binding
// has to hold a V30WriteState before one of them runs.
V30WriteState* S(CtabV3000Ops* o) { return static_cast<V30WriteState*>(o->binding); }

bool IsData(V30WriteState* s, int32_t item) { return SkType(s->table, item) == kObjDataSgroup; }
// Data S-groups are items of their own kind with a different record, so they get a fixed code
// instead of a lookup. 19 equals none of the constants above, which lets getters that test for one
// exact type skip the IsData check. A range test, as in GetBrackets, still needs it.
int32_t TypeOf(V30WriteState* s, int32_t item) { return IsData(s, item) ? 19 : SkGetSgroupType(s->table, item); }

// Walks the list made by CollectWrittenSgroups. A negative previous asks for the first entry, and
// -1 ends the walk. With the list {14, 15, 20}, -1 gives 14, 15 gives 20 and 20 gives -1; an item
// that is not in the list also gives -1.
int32_t NextSgroup(CtabV3000Ops* o, int32_t previous) {
  V30WriteState* s = S(o);
  auto it = previous < 0 ? s->sgroups.begin() : std::find(s->sgroups.begin(), s->sgroups.end(), previous);
  if (previous >= 0 && it != s->sgroups.end()) ++it;
  return it == s->sgroups.end() ? -1 : *it;
}

// The engine passes a buffer of four bytes, so snprintf keeps at most three letters and the
// terminator.
void GetType(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size) {
  std::snprintf(buffer, static_cast<size_t>(size), "%s", SgroupTypeName(TypeOf(S(o), sg)));
}

// A parent is named only if it is itself in the written list. Otherwise the PARENT value would
// point to an S-group that has no line in the block, for example one that was deleted or has no
// entries.
int GetParent(CtabV3000Ops* o, int32_t sg) {
  V30WriteState* s = S(o);
  if (IsData(s, sg)) return -1;
  // This record cast is valid only because data S-groups have already returned; their record has
  // another layout.
  int32_t parent = SkRec<SkSgroup>(s->table, sg)->parentSgroup;
  return std::find(s->sgroups.begin(), s->sgroups.end(), parent) != s->sgroups.end() ? parent : -1;
}

void GetSubtype(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size) {
  std::snprintf(buffer, static_cast<size_t>(size), "%s", SgroupSubtypeName(TypeOf(S(o), sg)));
}

// Every type that takes a connectivity writes it, head-to-tail too: a
// reader takes a missing one as either-unknown.
void GetConnect(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size) {
  V30WriteState* s = S(o);
  const char* name = "";
  if (!IsData(s, sg) && SgroupTypeListedFor(TypeOf(s, sg), 1)) {
    // The low two bits hold the connectivity: 0 is HT, 1 is HH, and both 2 and 3 come out as EU.
    // The next two bits of the same word are the bracket style read by GetBracketStyle.
    uint32_t c = SkRec<SkSgroup>(s->table, sg)->stateWord & 3;
    name = c == 0 ? "HT" : c == 1 ? "HH" : "EU";
  }
  std::snprintf(buffer, static_cast<size_t>(size), "%s", name);
}

// Members of one kind, turned from item indexes into atom or bond indexes. Atoms fill the first
// atomCount items and bonds follow, so with 10 atoms item 12 is bond 2. Invalid items and members
// of the other kind are dropped, and at most 512 members are read.
std::vector<int32_t> DataMembers(V30WriteState* s, int32_t sg, int32_t type) {
  int32_t members[512];
  int32_t n = GetDataSgroupMembers(s->table, sg, members, 512);
  std::vector<int32_t> v;
  for (int32_t k = 0; k < n; ++k) {
    int32_t m = members[k];
    if (!SkValidItem(s->table, m) || SkType(s->table, m) != type) continue;
    if (type == kObjAtom && m < s->atomCount) v.push_back(m);
    if (type == kObjBond && m >= s->atomCount && m < s->atomCount + s->bondCount) v.push_back(m - s->atomCount);
  }
  return v;
}

int GetAtoms(CtabV3000Ops* o, int32_t sg, int32_t* count, int32_t* buffer, int32_t capacity, int32_t** out,
             int32_t* allocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> v;
  if (IsData(s, sg)) {
    v = DataMembers(s, sg, kObjAtom);
  } else if (uint32_t mark = AllocTempFlagBit()) {
    MarkSgroupObjects(s->table, sg, mark);
    for (int32_t a = 0; a < s->atomCount; ++a)
      if (s->table->items[a].flags & mark) v.push_back(a);
    // The bit has to be cleared from the sketch before it is handed back, or the next borrower
    // would find these objects already marked.
    SketchFlagsOp(s->table, kOpAndFlags, 0, ~mark);
    FreeTempFlagBit(mark);
  }
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

int GetXBonds(CtabV3000Ops* o, int32_t sg, int32_t* count, int32_t* buffer, int32_t capacity, int32_t** out,
              int32_t* allocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> v;
  if (!IsData(s, sg)) {
    // A multiple group's third crossing bond (to its first copy) lies
    // inside the group.
    int32_t n = SkGetSgroupXBondCount(s->table, sg);
    if (TypeOf(s, sg) == kTypeMul && n == 3) n = 2;
    for (int32_t k = 0; k < n; ++k) {
      // Entry bonds are item indexes, so atomCount is taken off and whatever falls outside the
      // bond range is skipped.
      int32_t b = SkGetSgroupEntryBond(s->table, sg, k) - s->atomCount;
      if (b >= 0 && b < s->bondCount) v.push_back(b);
    }
  }
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

// Only data S-groups list bonds here. For the other kinds the list is empty and the engine leaves
// the keyword out; their crossing bonds go through GetXBonds.
int GetCBonds(CtabV3000Ops* o, int32_t sg, int32_t* count, int32_t* buffer, int32_t capacity, int32_t** out,
              int32_t* allocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> v;
  if (IsData(s, sg)) v = DataMembers(s, sg, kObjBond);
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

int GetPAtoms(CtabV3000Ops* o, int32_t sg, int32_t* count, int32_t* buffer, int32_t capacity, int32_t** out,
              int32_t* allocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> v;
  // Atoms of the repeating unit, for multiple groups only. The full set of atoms, with the copies,
  // comes from GetAtoms.
  if (TypeOf(s, sg) == kTypeMul)
    for (int32_t a : MulUnitAtoms(s->table, sg))
      if (a < s->atomCount) v.push_back(a);
  return V30PutList(v, count, buffer, capacity, out, allocated);
}

// 0 means no multiplier, and the engine writes MULT only for values above 0.
int GetMult(CtabV3000Ops* o, int32_t sg) {
  V30WriteState* s = S(o);
  return TypeOf(s, sg) == kTypeMul ? SkRec<SkSgroup>(s->table, sg)->repeatCount : 0;
}

// Both lists come from the same four bonds, so they are present or absent together. The head list
// is the first two; the correspondence list pairs each of them with its partner. Bonds {3, 7, 4,
// 8} give the heads {3, 7} and the pairs {3, 4, 7, 8}.
int GetXBHeadCorr(CtabV3000Ops* o, int32_t sg, int32_t* headCount, int32_t* headBuffer, int32_t headCapacity,
                  int32_t** head, int32_t* headAllocated, int32_t* corrCount, int32_t* corrBuffer,
                  int32_t corrCapacity, int32_t** corr, int32_t* corrAllocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> h, c;
  int32_t b[4] = {-1, -1, -1, -1};
  if (!IsData(s, sg) && SkGetSgroupCorrespondence(s->table, sg, &b[0], &b[1], &b[2], &b[3])) {
    for (int32_t& x : b) x = x >= s->atomCount && x < s->atomCount + s->bondCount ? x - s->atomCount : -1;
    // Without both head bonds neither list can be formed, and both stay empty.
    if (b[0] >= 0 && b[1] >= 0) {
      h = {b[0], b[1]};
      c = {b[0], b[2], b[1], b[3]};
    }
  }
  return V30PutList(h, headCount, headBuffer, headCapacity, head, headAllocated) &&
         V30PutList(c, corrCount, corrBuffer, corrCapacity, corr, corrAllocated);
}

int GetLabel(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  std::string text;
  int32_t type = TypeOf(s, sg);
  if (type == kTypeSuperatom) {
    char label[96] = {};
    if (SkGetSgroupLabel(s->table, sg, label, 81)) text = label;
  } else if (type == kTypeSru) {
    // A repeating unit's label is a single character. Non-letters and a plain 'n' give an empty
    // text, so no LABEL is written for them. The cast to unsigned char is needed because isalpha
    // is undefined for negative values other than EOF.
    int8_t l = SkRec<SkSgroup>(s->table, sg)->sruLabel;
    if (std::isalpha(static_cast<unsigned char>(l)) && l != 'n') text = std::string(1, static_cast<char>(l));
  }
  return V30PutText(text, buffer, size, out, allocated);
}

// The brackets of polymer-like S-groups: second corner, then first, in
// molfile units, z and the third point zero.
int GetBrackets(CtabV3000Ops* o, int32_t sg, int32_t* count, double* buffer, int32_t capacity, double** out,
                int32_t* allocated) {
  V30WriteState* s = S(o);
  std::vector<double> v;
  // Data S-groups are excluded by name because their code 19 would pass the comparison.
  if (!IsData(s, sg) && TypeOf(s, sg) > kTypeSuperatom) {
    for (int32_t k = 0, n = SkGetSgroupBracketCount(s->table, sg); k < n; ++k) {
      SkRect b;
      SkGetSgroupBracket(s->table, sg, k, &b);
      SkPoint p[2] = {{b.right, b.bottom}, {b.left, b.top}};
      // The conversion works in place on both corners and leaves hundredths, hence the division by
      // 100.0: 1250 becomes 12.5.
      SegmentToMolfileHundredths(p);
      v.insert(v.end(), {p[0].x / 100.0, p[0].y / 100.0, 0, p[1].x / 100.0, p[1].y / 100.0, 0, 0, 0, 0});
    }
  }
  *count = static_cast<int32_t>(v.size() / 9);
  *allocated = 0;
  double* dst = buffer;
  // Capacity and count are in brackets of nine doubles, not in doubles. A longer result goes into
  // a block of its own, and a nonzero allocated tells the caller to free it.
  if (*count > capacity) {
    dst = static_cast<double*>(qelmalloc(static_cast<int32_t>(v.size() * sizeof(double))));
    if (!dst) return 0;
    *allocated = *count;
  }
  std::copy(v.begin(), v.end(), dst);
  *out = dst;
  return 1;
}

int GetEState(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  // Only an expanded superatom gets a state. A contracted one writes nothing, so the absence of
  // ESTATE carries the meaning.
  bool expanded = TypeOf(s, sg) == kTypeSuperatom && SkIsSgroupExpanded(s->table, sg);
  return V30PutText(expanded ? "E" : "", buffer, size, out, allocated);
}

// Bits 2 and 3 of the state word. The engine writes nothing for 0, PAREN for 1 and BRACKET for
// other values.
int GetBracketStyle(CtabV3000Ops* o, int32_t sg, int32_t* style) {
  V30WriteState* s = S(o);
  *style = IsData(s, sg) ? 0 : static_cast<int32_t>((SkRec<SkSgroup>(s->table, sg)->stateWord >> 2) & 3);
  return 1;
}

int GetFieldName(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  std::string text = IsData(s, sg) ? SkRec<SkDataSgroup>(s->table, sg)->fieldName : "";
  // At most 33 characters of the name are written.
  return V30PutText(text.substr(0, 33), buffer, size, out, allocated);
}

int GetFieldInfo(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  std::string text;
  if (IsData(s, sg)) {
    auto* d = SkRec<SkDataSgroup>(s->table, sg);
    static const char kTypes[] = " NFT";
    char info[32];
    // The type letter is picked by index, with a blank for 0 and for values out of range. The
    // units are padded or cut to 20 characters, then blanks at both ends are trimmed: type 1 with
    // units "mg" gives "N mg", type 0 gives "mg", and type 2 without units gives "F".
    std::snprintf(info, sizeof info, "%c %-20.20s", kTypes[d->fieldType >= 0 && d->fieldType <= 3 ? d->fieldType : 0],
                  d->units);
    text = info;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  }
  return V30PutText(text, buffer, size, out, allocated);
}

int GetFieldData(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  std::string text;
  if (IsData(s, sg)) {
    // The value is an edit text whose handle lies in the first type word of the record header. A
    // zero handle means no value, and the text stays empty. Line feeds are kept here, since the
    // engine splits the value at them.
    auto text32 = static_cast<EditTextHandle>(SkRec<SkDataSgroup>(s->table, sg)->hdr.typeWords[0]);
    if (text32) {
      std::vector<char> value(4096, 0);
      EditTextToStr(text32, value.data(), static_cast<int32_t>(value.size()));
      text = value.data();
    }
  }
  return V30PutText(text, buffer, size, out, allocated);
}

// A superatom's crossing bonds with the vector from the inner atom to the
// outer one, in molfile units.
int GetCStates(CtabV3000Ops* o, int32_t sg, int32_t* count, int32_t* bondBuffer, int32_t bondCapacity,
               int32_t** bonds, int32_t* bondsAllocated, double* vectorBuffer, int32_t vectorCapacity,
               double** vectors, int32_t* vectorsAllocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> b;
  std::vector<double> v;
  if (TypeOf(s, sg) == kTypeSuperatom) {
    for (int32_t k = 0, n = SkGetSgroupXBondCount(s->table, sg); k < n; ++k) {
      int32_t bond = SkGetSgroupEntryBond(s->table, sg, k) - s->atomCount;
      int32_t inner = SkGetSgroupEntryAtom(s->table, sg, k), outer = SkGetSgroupEntryOuterAtom(s->table, sg, k);
      double p[3] = {}, q[3] = {};
      // Both atoms have to be in range before coordinates are read. If either is not, p and q stay
      // zero and so does the vector.
      if (inner >= 0 && inner < s->atomCount && outer >= 0 && outer < s->atomCount) {
        SkGetAtomMolfileXYZ(p, s->table, inner);
        SkGetAtomMolfileXYZ(q, s->table, outer);
      }
      // A bond out of range is kept as -1 rather than skipped, so that bond k and vector k stay
      // paired.
      b.push_back(bond >= 0 && bond < s->bondCount ? bond : -1);
      // An inner atom at (1, 2) and an outer one at (2.5, 2) give (1.5, 0, 0); z is written as
      // zero whatever the atoms hold.
      v.insert(v.end(), {q[0] - p[0], q[1] - p[1], 0.0});
    }
  }
  *vectorsAllocated = 0;
  double* dst = vectorBuffer;
  // The capacity counts vectors of three doubles, so it is compared with the number of bonds and
  // not with v.size().
  if (static_cast<int32_t>(b.size()) > vectorCapacity) {
    dst = static_cast<double*>(qelmalloc(static_cast<int32_t>(v.size() * sizeof(double))));
    if (!dst) return 0;
    *vectorsAllocated = static_cast<int32_t>(b.size());
  }
  std::copy(v.begin(), v.end(), dst);
  *vectors = dst;
  return V30PutList(b, count, bondBuffer, bondCapacity, bonds, bondsAllocated);
}

// Entries with an attachment character or side, of S-groups that are no
// leaving group: the atom, the outer atom of its crossing bond and the
// character and side ('l', 'r' or 'x').
int GetAttachPoints(CtabV3000Ops* o, int32_t sg, int32_t* count, int32_t* atomBuffer, int32_t atomCapacity,
                    int32_t** atoms, int32_t* atomsAllocated, int32_t* leavingBuffer, int32_t leavingCapacity,
                    int32_t** leaving, int32_t* leavingAllocated, char* idBuffer, int32_t idSize, char** ids,
                    int32_t* idsAllocated) {
  V30WriteState* s = S(o);
  std::vector<int32_t> a, l;
  std::string text;
  if (!IsData(s, sg) && !IsLeavingGroup(s->table, sg)) {
    auto* g = SkRec<SkSgroup>(s->table, sg);
    for (int32_t k = 0, n = SkGetSgroupEntryCount(s->table, sg); k < n; ++k) {
      const SkSgroupSlot& e = SkSgroupSlots(g)[k];
      int32_t atom = SkGetSgroupEntryAtom(s->table, sg, k);
      if ((e.attachLabel <= ' ' && e.attachSide == 0) || atom < 0 || atom >= s->atomCount) continue;
      // Crossing bonds take the first entries. Entries after them have no outer atom and get -1,
      // which the engine writes as 0.
      int32_t outer = k < SkGetSgroupXBondCount(s->table, sg) ? SkGetSgroupEntryOuterAtom(s->table, sg, k) : -1;
      a.push_back(atom);
      l.push_back(outer >= 0 && outer < s->atomCount ? outer : -1);
      // Each identifier takes three bytes: character, side and a NUL. Character 'A' on the left
      // gives "Al"; no character on the right gives a blank and 'r'. The engine steps from one to
      // the next by the NUL, so the order must match the atom list.
      text += e.attachLabel > ' ' ? static_cast<char>(e.attachLabel) : ' ';
      text += e.attachSide < 0 ? 'l' : e.attachSide > 0 ? 'r' : 'x';
      text += '\0';
    }
  }
  *idsAllocated = 0;
  char* dst = idBuffer;
  if (static_cast<int32_t>(text.size()) > idSize) {
    dst = static_cast<char*>(qelmalloc(static_cast<int32_t>(text.size()) + 1));
    if (!dst) return 0;
    *idsAllocated = static_cast<int32_t>(text.size()) + 1;
  }
  // The text has NULs inside, so it is copied by length; a string copy would stop after the first
  // identifier.
  std::copy(text.begin(), text.end(), dst);
  *ids = dst;
  return V30PutList(a, count, atomBuffer, atomCapacity, atoms, atomsAllocated) &&
         V30PutList(l, count, leavingBuffer, leavingCapacity, leaving, leavingAllocated);
}

int GetFieldDisp(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  char text[112] = {};
  if (IsData(s, sg)) FormatDataDisplayFields(s->table, sg, text, sizeof text);
  return V30PutText(text, buffer, size, out, allocated);
}

// Only a data S-group whose query operator is above 0 is marked as a query; GetQueryOp then
// supplies the operator's name.
int GetQueryType(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  bool query = IsData(s, sg) && SkGetDataSgroupQueryOp(s->table, sg) > 0;
  return V30PutText(query ? "IQ" : "", buffer, size, out, allocated);
}

int GetQueryOp(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  char name[16] = {};
  if (IsData(s, sg)) GetQueryOpName(SkGetDataSgroupQueryOp(s->table, sg), name, sizeof name);
  return V30PutText(name, buffer, size, out, allocated);
}

// -1 means no component number, because the engine writes COMPNO for 0 and above. An order of 0 or
// less counts as unset.
int GetCompNo(CtabV3000Ops* o, int32_t sg) {
  V30WriteState* s = S(o);
  if (TypeOf(s, sg) != kTypeComponent) return -1;
  int32_t n = SkRec<SkSgroup>(s->table, sg)->componentOrder;
  return n > 0 ? n : -1;
}

int GetClass(CtabV3000Ops* o, int32_t sg, char* buffer, int32_t size, char** out, int32_t* allocated) {
  V30WriteState* s = S(o);
  char name[72] = {};
  if (TypeOf(s, sg) == kTypeSuperatom) GetSgroupClassName(s->table, sg, name, sizeof name);
  return V30PutText(name, buffer, size, out, allocated);
}


}  // namespace

// Rebuilds the list for the current table, so it has to run again after another table is selected
// and before NextSgroup or GetParent is used. The first pass takes S-groups and the second data
// S-groups, which puts all data S-groups last whatever their item order. A null table leaves the
// list empty.
void CollectWrittenSgroups(V30WriteState* s) {
  s->sgroups.clear();
  Sketch* t = s->table;
  for (int pass = 0; t && pass < 2; ++pass) {
    for (int32_t i = 0; i < t->itemCount; ++i) {
      if (!t->items[i].rec || (t->items[i].flags & kItemDeleted)) continue;
      if (pass == 0 && SkType(t, i) == kObjSgroup) {
        int32_t type = SkGetSgroupType(t, i);
        // A group without entries has nothing to list, so it is left out along with the link
        // nodes.
        if (type == kSgroupLinkNode || SkGetSgroupEntryCount(t, i) == 0) continue;
        s->sgroups.push_back(i);
      } else if (pass == 1 && SkType(t, i) == kObjDataSgroup) {
        s->sgroups.push_back(i);
      }
    }
  }
}

// Counting also refreshes the list, so the number returned and the items NextSgroup then walks
// agree.
int32_t CountWrittenSgroups(V30WriteState* s) {
  CollectWrittenSgroups(s);
  return static_cast<int32_t>(s->sgroups.size());
}

// Sets the S-group slots only; the other slots of the table keep what they had.
void FillV30WriteSgroupOps(CtabV3000Ops* ops) {
  ops->NextSgroup = NextSgroup;
  ops->GetSgroupType = GetType;
  ops->GetSgroupParent = GetParent;
  // The external index is a required field of the S-group line, so 0 is supplied rather than
  // leaving it out.
  ops->GetSgroupExtIndex = [](CtabV3000Ops*, int32_t) { return 0; };
  ops->GetSgroupSubtype = GetSubtype;
  ops->GetSgroupConnect = GetConnect;
  ops->GetSgroupAtoms = GetAtoms;
  ops->GetSgroupXBonds = GetXBonds;
  ops->GetSgroupCBonds = GetCBonds;
  ops->GetSgroupPAtoms = GetPAtoms;
  ops->GetSgroupMult = GetMult;
  ops->GetSgroupCompNo = GetCompNo;
  ops->GetSgroupXBHeadCorr = GetXBHeadCorr;
  ops->GetSgroupLabel = GetLabel;
  ops->GetSgroupBrackets = GetBrackets;
  ops->GetSgroupEState = GetEState;
  ops->GetSgroupBracketStyle = GetBracketStyle;
  ops->GetSgroupFieldName = GetFieldName;
  ops->GetSgroupFieldInfo = GetFieldInfo;
  ops->GetSgroupFieldDisp = GetFieldDisp;
  ops->GetSgroupQueryType = GetQueryType;
  ops->GetSgroupQueryOp = GetQueryOp;
  ops->GetSgroupFieldData = GetFieldData;
  ops->GetSgroupClass = GetClass;
  ops->GetSgroupCStates = GetCStates;
  ops->GetSgroupAttachPoints = GetAttachPoints;
}
