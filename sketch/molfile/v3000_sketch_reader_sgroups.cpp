// S-groups of the V3000 reading binding. They go into the same staging
// table as the S-group lines of the V2000 form, as the lines that say the
// same, so both forms build their S-groups alike once the block is read.
// Staged numbers are the three-digit numbers of those lines, and atom and
// bond numbers the four-digit ones: S-groups and members beyond them are
// not staged.
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/molfile/v3000_sketch_reader_state.h"

#include "sketch/molfile/sgroup_lines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int32_t kMaxV3000Staged = 999;
constexpr int32_t kLargestLineNumber = 9999;
constexpr int32_t kTypeMul = 16;

V30ReadState* S(CtabV3000Ops* o) { return static_cast<V30ReadState*>(o->binding); }

// Hands one line to the staging table of the current table.
void Stage(CtabV3000Ops* o, const std::string& line) {
  V30ReadState* s = S(o);
  int unknown = 0;
  ReadSgroupLine(s->table, line.c_str(), s->atomCounter + 1, s->bondCounter + 1, &unknown);
}

std::string Format(const char* fmt, int32_t a, int32_t b = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, fmt, a, b);
  return buffer;
}

// An entry line such as "M  SPL": one S-group number and a value.
void StageEntry(CtabV3000Ops* o, const char* prefix, int32_t sgroup, int32_t value) {
  Stage(o, prefix + Format("  1 %4d%3d", sgroup, value));
}

void StageName(CtabV3000Ops* o, const char* prefix, int32_t sgroup, const char* name) {
  Stage(o, prefix + Format("  1 %4d", sgroup) + std::string(name).substr(0, 3));
}

// A number list ("M  SAL", "M  SPA", "M  SBL") of 0-based indices, 15 to
// a line.
void StageList(CtabV3000Ops* o, const char* prefix, int32_t sgroup, int32_t n, const int32_t* v) {
  std::string line;
  int32_t inLine = 0;
  auto flush = [&]() {
    if (inLine) Stage(o, prefix + Format(" %3d%3d", sgroup, inLine) + line);
    line.clear();
    inLine = 0;
  };
  for (int32_t k = 0; k < n; ++k) {
    if (v[k] < 0 || v[k] >= kLargestLineNumber) continue;
    line += Format(" %3d", v[k] + 1);
    if (++inLine == 15) flush();
  }
  flush();
}

int32_t NewSgroup(CtabV3000Ops* o, const char* type) {
  V30ReadState* s = S(o);
  if (LookupSgroupKeyword(type, 1) <= 0 || s->stagedSgroups >= kMaxV3000Staged) {
    s->missing |= kV30MissingSgroupType;
    return 0;
  }
  int32_t n = ++s->stagedSgroups;
  StageName(o, "M  STY", n, type);
  s->stagedTypes.resize(static_cast<size_t>(n) + 1, 0);
  s->stagedTypes[static_cast<size_t>(n)] = LookupSgroupKeyword(type, 1);
  return n;
}

int32_t TypeOf(CtabV3000Ops* o, int32_t sgroup) {
  const auto& t = S(o)->stagedTypes;
  return sgroup > 0 && static_cast<size_t>(sgroup) < t.size() ? t[static_cast<size_t>(sgroup)] : 0;
}

int SetParent(CtabV3000Ops* o, int32_t sgroup, int32_t parent) {
  if (sgroup > 0 && parent > 0) StageEntry(o, "M  SPL", sgroup, parent);
  return 1;
}

int SetSubtype(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  if (sgroup > 0) StageName(o, "M  SST", sgroup, text);
  return 1;
}

int SetConnect(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  if (sgroup > 0) StageName(o, "M  SCN", sgroup, text);
  return 1;
}

int SetAtoms(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* v) {
  if (sgroup > 0) StageList(o, "M  SAL", sgroup, n, v);
  return 1;
}

int SetPAtoms(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* v) {
  if (sgroup > 0) StageList(o, "M  SPA", sgroup, n, v);
  return 1;
}

int SetCBonds(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* v) {
  if (sgroup > 0) StageList(o, "M  SBL", sgroup, n, v);
  return 1;
}

int SetMult(CtabV3000Ops* o, int32_t sgroup, int32_t mult) {
  if (sgroup > 0 && TypeOf(o, sgroup) == kTypeMul) Stage(o, Format("M  SMT %3d %d", sgroup, mult));
  return 1;
}

int SetCompNo(CtabV3000Ops* o, int32_t sgroup, int32_t n) {
  if (sgroup > 0 && n <= 999) StageEntry(o, "M  SNC", sgroup, n);
  return 1;
}

int SetLabel(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  if (sgroup > 0 && TypeOf(o, sgroup) != kTypeMul)
    Stage(o, Format("M  SMT %3d ", sgroup) + std::string(text).substr(0, 80));
  return 1;
}

int SetBrackets(CtabV3000Ops* o, int32_t sgroup, int32_t n, const double* v) {
  if (sgroup <= 0) return 1;
  // The first two points of each bracket, as the bracket lines carry them;
  // the staging table keeps as many as it has room for.
  auto clamp = [](double x) { return std::max(-9999.0, std::min(9999.0, x)); };
  for (int32_t k = 0; k < n; ++k) {
    const double* b = v + 9 * k;
    char line[96];
    std::snprintf(line, sizeof line, "M  SDI %3d  4 %9.4f %9.4f %9.4f %9.4f", sgroup, clamp(b[0]), clamp(b[1]),
                  clamp(b[3]), clamp(b[4]));
    Stage(o, line);
  }
  return 1;
}

int SetEState(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  if (sgroup > 0 && (text[0] == 'E' || text[0] == 'e')) Stage(o, Format("M  SDS EXP  1 %4d", sgroup));
  return 1;
}

int SetBracketStyle(CtabV3000Ops* o, int32_t sgroup, int32_t style) {
  if (sgroup > 0) StageEntry(o, "M  SBT", sgroup, style & 3);
  return 1;
}

int SetFieldName(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  V30ReadState* s = S(o);
  if (sgroup > 0) s->fieldNames[sgroup] = text;
  return 1;
}

// The field type letter and the units, staged with the name in one line.
int SetFieldInfo(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  V30ReadState* s = S(o);
  if (sgroup <= 0) return 1;
  std::string info = text;
  char type = info.empty() ? ' ' : info[0];
  std::string units = info.size() > 2 ? info.substr(2, 20) : "";
  char line[128];
  std::snprintf(line, sizeof line, "M  SDT %3d %-30.30s%c %s", sgroup, s->fieldNames[sgroup].c_str(), type,
                units.c_str());
  Stage(o, line);
  s->fieldNames.erase(sgroup);
  return 1;
}

int SetFieldDisp(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  if (sgroup > 0) Stage(o, Format("M  SDD %3d ", sgroup) + std::string(text).substr(0, 100));
  return 1;
}

// The value in pieces that the staging table joins again; a piece never
// ends in a blank or line end, which a line would lose.
int SetFieldData(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  if (sgroup <= 0) return 1;
  std::string value = text;
  size_t start = 0;
  while (start < value.size()) {
    size_t n = std::min<size_t>(150, value.size() - start);
    while (n > 1 && start + n < value.size() && std::strchr(" \r\n", value[start + n - 1])) --n;
    Stage(o, Format("M  SCD %3d ", sgroup) + value.substr(start, n));
    start += n;
  }
  return 1;
}

int SetClass(CtabV3000Ops* o, int32_t sgroup, const char* text) {
  if (sgroup > 0) Stage(o, Format("M  SCL %3d ", sgroup) + std::string(text).substr(0, 69));
  return 1;
}

int SetAttachPoints(CtabV3000Ops* o, int32_t sgroup, int32_t n, const int32_t* atoms, const int32_t* leaving,
                    const char* ids) {
  if (sgroup <= 0) return 1;
  std::string entries;
  int32_t count = 0;
  for (int32_t k = 0; k < n; ++k) {
    size_t len = std::strlen(ids);
    char id = len > 0 ? ids[0] : ' ', side = len > 1 ? ids[1] : ' ';
    ids += len + 1;
    if (atoms[k] < 0 || atoms[k] >= kLargestLineNumber || leaving[k] >= kLargestLineNumber || count == 6) continue;
    char entry[32];
    std::snprintf(entry, sizeof entry, "%4d%4d%c%c ", atoms[k] + 1, leaving[k] < 0 ? 0 : leaving[k] + 1,
                  id ? id : ' ', side ? side : ' ');
    entries += entry;
    ++count;
  }
  if (count) Stage(o, Format("M  SAP %3d%3d ", sgroup, count) + entries);
  return 1;
}

int Ignore(CtabV3000Ops*, int32_t, int32_t) { return 1; }
int IgnoreText(CtabV3000Ops*, int32_t, const char*) { return 1; }
int IgnoreList(CtabV3000Ops*, int32_t, int32_t, const int32_t*) { return 1; }

int EndSgroups(CtabV3000Ops* o) {
  V30ReadState* s = S(o);
  // A name given without field information still names the field.
  for (const auto& f : s->fieldNames) SetFieldInfo(o, f.first, "");
  BuildStagedSgroups(s->table);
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
  ops->SetSgroupXBonds = IgnoreList;
  ops->SetSgroupCBonds = SetCBonds;
  ops->SetSgroupPAtoms = SetPAtoms;
  ops->SetSgroupMult = SetMult;
  ops->SetSgroupCompNo = SetCompNo;
  ops->SetSgroupXBHeadCorr = [](CtabV3000Ops*, int32_t, int32_t, const int32_t*, int32_t, const int32_t*) {
    return 1;
  };
  ops->SetSgroupLabel = SetLabel;
  ops->SetSgroupBrackets = SetBrackets;
  ops->SetSgroupEState = SetEState;
  ops->SetSgroupCStates = [](CtabV3000Ops*, int32_t, int32_t, const int32_t*, const double*) { return 1; };
  ops->SetSgroupFieldName = SetFieldName;
  ops->SetSgroupFieldInfo = SetFieldInfo;
  ops->SetSgroupFieldDisp = SetFieldDisp;
  ops->SetSgroupQueryType = IgnoreText;
  ops->SetSgroupQueryOp = IgnoreText;
  ops->SetSgroupFieldData = SetFieldData;
  ops->SetSgroupClass = SetClass;
  ops->SetSgroupAttachPoints = SetAttachPoints;
  ops->SetSgroupBracketStyle = SetBracketStyle;
}
