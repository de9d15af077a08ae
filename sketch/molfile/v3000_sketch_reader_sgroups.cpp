// S-groups of the V3000 reading binding. They go into the same staging
// table as the S-group lines of the V2000 form, record by record, so both
// forms build their S-groups alike once the block is read. V3000 numbers
// its S-groups one after another, so neither their count nor the atom and
// bond numbers they name meet the column widths of the V2000 lines.
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/molfile/v3000_sketch_reader_state.h"

#include "sketch/chem/records/data_value_text.h"
#include "sketch/molfile/sgroup_lines.h"
#include "sketch/molfile/sgroup_staging.h"
#include "sketch/residues/residue_record.h"
#include "sketch/view/display_units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kTypeCop = 6;
constexpr int32_t kTypeData = 19;
constexpr int32_t kTypeMul = 16;

V30ReadState* S(CtabV3000Ops* o) { return static_cast<V30ReadState*>(o->binding); }

StagedSgroup* R(int32_t sgroup) { return GetStagedSgroup(sgroup); }

bool IsData(int32_t sgroup) {
  StagedSgroup* r = R(sgroup);
  return r && r->type == kTypeData;
}

std::string TrimmedEnd(const char* text, size_t max) {
  std::string t(text, strnlen(text, max));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\n')) t.pop_back();
  return t;
}

int32_t NewSgroup(CtabV3000Ops* o, const char* type) {
  V30ReadState* s = S(o);
  int32_t code = LookupSgroupKeyword(type, 1);
  if (code <= 0 || s->stagedSgroups >= kMaxV3000StagedSgroup) {
    s->missing |= kV30MissingSgroupType;
    return 0;
  }
  int32_t n = s->stagedSgroups + 1;
  if (!DefineStagedSgroup(n, code)) return 0;
  s->stagedSgroups = n;
  return n;
}

int SetParent(CtabV3000Ops*, int32_t sgroup, int32_t parent) {
  if (StagedSgroup* r = R(sgroup)) r->parent = parent;
  return 1;
}

int SetSubtype(CtabV3000Ops*, int32_t sgroup, const char* text) {
  StagedSgroup* r = R(sgroup);
  int32_t sub = LookupSgroupKeyword(text, 2);
  if (r && r->type == kTypeCop && sub > 0) r->type += sub;
  return 1;
}

int SetConnect(CtabV3000Ops*, int32_t sgroup, const char* text) {
  StagedSgroup* r = R(sgroup);
  int32_t c = LookupSgroupKeyword(text, 5);
  if (r && c >= 0) r->flags = (r->flags & ~0xCu) | (static_cast<uint32_t>(c + 1) & 3) << 2;
  return 1;
}

// Lists name atoms and bonds the table has; others are dropped, never
// indexed.
int SetAtoms(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* v) {
  for (int32_t k = 0; k < n; ++k)
    if (v[k] >= 0 && v[k] <= S(o)->atomCounter) AddStagedAtom(sgroup, v[k]);
  return 1;
}

int SetPAtoms(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* v) {
  for (int32_t k = 0; k < n; ++k)
    if (v[k] >= 0 && v[k] <= S(o)->atomCounter) AddStagedParentAtom(sgroup, v[k]);
  return 1;
}

int SetCBonds(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* v) {
  if (!IsData(sgroup)) return 1;
  for (int32_t k = 0; k < n; ++k)
    if (v[k] >= 0 && v[k] <= S(o)->bondCounter) AddStagedBond(sgroup, v[k]);
  return 1;
}

int SetMult(CtabV3000Ops*, int32_t sgroup, int32_t mult) {
  if (StagedSgroup* r = R(sgroup)) r->multiplier = mult;
  return 1;
}

int SetCompNo(CtabV3000Ops*, int32_t sgroup, int32_t n) {
  if (StagedSgroup* r = R(sgroup)) r->component = n;
  return 1;
}

// XBCORR pairs each head bond with its tail bond; the correspondence is
// its first, third and second bond.
int SetXBHeadCorr(CtabV3000Ops* o, int32_t sgroup, int32_t, const int32_t*, int32_t corrCount, const int32_t* corr) {
  StagedSgroup* r = R(sgroup);
  if (!r || corrCount <= 3) return 1;
  V30ReadState* s = S(o);
  for (int32_t k : {0, 2, 1})
    if (corr[k] < 0 || corr[k] > s->bondCounter) return 1;
  r->correspondence = {s->bondBase + corr[0], s->bondBase + corr[2], s->bondBase + corr[1]};
  return 1;
}

int SetLabel(CtabV3000Ops*, int32_t sgroup, const char* text) {
  StagedSgroup* r = R(sgroup);
  if (r && r->type != kTypeMul) r->label = std::string(text, strnlen(text, 80));
  return 1;
}

// The first two points of each bracket, in whole hundredths, the second
// point first as the bracket lines give them.
int SetBrackets(CtabV3000Ops*, int32_t sgroup, int32_t n, const double* v) {
  StagedSgroup* r = R(sgroup);
  if (!r || r->type <= 2) return 1;
  auto hundredths = [](double x) {
    double h = std::trunc(x * 100);
    return static_cast<int32_t>(std::max(-1e9, std::min(1e9, std::isfinite(h) ? h : 0.0)));
  };
  for (int32_t k = 0; k < n; ++k) {
    const double* b = v + 9 * k;
    SkPoint p[2] = {{hundredths(b[0]), hundredths(b[1])}, {hundredths(b[3]), hundredths(b[4])}};
    SegmentFromMolfileHundredths(p);
    AddStagedBracket(r, {p[1].x, p[1].y, p[0].x, p[0].y});
  }
  return 1;
}

int SetEState(CtabV3000Ops*, int32_t sgroup, const char* text) {
  StagedSgroup* r = R(sgroup);
  if (r && (text[0] == 'E' || text[0] == 'e')) r->flags |= kStagedExpanded;
  return 1;
}

int SetBracketStyle(CtabV3000Ops*, int32_t sgroup, int32_t style) {
  if (StagedSgroup* r = R(sgroup)) r->flags = (r->flags & ~0x30u) | (static_cast<uint32_t>(style) & 3) << 4;
  return 1;
}

int SetFieldName(CtabV3000Ops*, int32_t sgroup, const char* text) {
  if (IsData(sgroup)) R(sgroup)->fieldName = TrimmedEnd(text, 33);
  return 1;
}

// The field type letter, then from the third character the units.
int SetFieldInfo(CtabV3000Ops*, int32_t sgroup, const char* text) {
  if (!IsData(sgroup)) return 1;
  StagedSgroup* r = R(sgroup);
  char type[2] = {text[0], 0};
  r->fieldType = std::max<int32_t>(0, LookupSgroupKeyword(type, 9));
  if (std::strlen(text) > 2) r->units = TrimmedEnd(text + 2, 20);
  return 1;
}

int SetFieldDisp(CtabV3000Ops*, int32_t sgroup, const char* text) {
  if (IsData(sgroup)) ReadDataDisplayFields(R(sgroup), text);
  return 1;
}

int SetQueryOp(CtabV3000Ops*, int32_t sgroup, const char* text) {
  int32_t length = 0;
  if (IsData(sgroup)) R(sgroup)->queryOp = FindQueryOp(text, &length, 1);
  return 1;
}

int SetFieldData(CtabV3000Ops*, int32_t sgroup, const char* text) {
  if (IsData(sgroup)) R(sgroup)->value = text;
  return 1;
}

int SetClass(CtabV3000Ops*, int32_t sgroup, const char* text) {
  if (StagedSgroup* r = R(sgroup)) r->className = std::string(text, strnlen(text, 69));
  return 1;
}

// Each identifier is two characters: the attachment character and the
// side ('l' left, 'r' right). They replace what was staged.
int SetAttachPoints(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* atoms, const int32_t* leaving,
                    const char* ids) {
  StagedSgroup* r = R(sgroup);
  if (!r) return 1;
  r->attach.clear();
  int32_t last = S(o)->atomCounter;
  for (int32_t k = 0; k < n; ++k) {
    size_t len = std::strlen(ids);
    char id = len > 0 ? ids[0] : ' ', side = len > 1 ? ids[1] : ' ';
    ids += len + 1;
    if (atoms[k] < 0 || atoms[k] > last || leaving[k] > last ||
        r->attach.size() >= static_cast<size_t>(kStagedAttachPoints))
      continue;
    r->attach.push_back({atoms[k], leaving[k] < 0 ? -1 : leaving[k], id == ' ' ? 0 : id,
                         side == 'l' ? -1 : side == 'r' ? 1 : 0});
  }
  return 1;
}

int Ignore(CtabV3000Ops*, int32_t, int32_t) { return 1; }
int IgnoreText(CtabV3000Ops*, int32_t, const char*) { return 1; }
int IgnoreList(CtabV3000Ops*, int32_t, int32_t, const int32_t*) { return 1; }

int EndSgroups(CtabV3000Ops* o) {
  BuildStagedSgroups(S(o)->table);
  return 1;
}

}  // namespace

void FillV30ReadSgroupOps(CtabV3000Ops* ops) {
  ops->NewSgroup = NewSgroup;
  ops->EndSgroups = EndSgroups;
  ops->SetSgroupParent = SetParent;
  ops->SetSgroupExtIndex = Ignore;
  ops->SetSgroupSubtype = SetSubtype;
  ops->SetSgroupConnect = SetConnect;
  ops->SetSgroupAtoms = SetAtoms;
  // Crossing bonds follow from the atoms; their states from the drawing.
  ops->SetSgroupXBonds = IgnoreList;
  ops->SetSgroupCBonds = SetCBonds;
  ops->SetSgroupPAtoms = SetPAtoms;
  ops->SetSgroupMult = SetMult;
  ops->SetSgroupCompNo = SetCompNo;
  ops->SetSgroupXBHeadCorr = SetXBHeadCorr;
  ops->SetSgroupLabel = SetLabel;
  ops->SetSgroupBrackets = SetBrackets;
  ops->SetSgroupEState = SetEState;
  ops->SetSgroupCStates = [](CtabV3000Ops*, int32_t, int32_t, const int32_t*, const double*) { return 1; };
  ops->SetSgroupFieldName = SetFieldName;
  ops->SetSgroupFieldInfo = SetFieldInfo;
  ops->SetSgroupFieldDisp = SetFieldDisp;
  ops->SetSgroupQueryType = IgnoreText;
  ops->SetSgroupQueryOp = SetQueryOp;
  ops->SetSgroupFieldData = SetFieldData;
  ops->SetSgroupClass = SetClass;
  ops->SetSgroupAttachPoints = SetAttachPoints;
  ops->SetSgroupBracketStyle = SetBracketStyle;
}
