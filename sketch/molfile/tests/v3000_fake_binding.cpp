/*
 * Fills a table of V3000 callbacks that record what they are handed in plain vectors, maps and
 * strings, so a test can inspect a read or write without a real sketch. Read loads the input lines
 * and passes the table to ReadCtabV3000, which is served lines by ReadLine and reports through the
 * other callbacks. The New callbacks append a record and return its zero-based index; the setters
 * use that index unchecked, so a record must exist before it is set. Structural events go as text,
 * in order, into one call log that Called searches.
 */
#include "sketch/molfile/tests/v3000_fake_binding.h"

#include <algorithm>
#include <sstream>
#include <strings.h>

namespace {

// The callbacks capture nothing, so each finds its records through the ops pointer it receives.
FakeBinding* B(CtabV3000Ops* o) { return FakeBinding::Of(o); }

// The key is a template argument, so one body yields a separate function per property, each with
// the signature its table slot needs. SetAtomValue<kChg> called with atom 0 and value -1 stores -1
// under "CHG"; a repeated call overwrites it.
template <const char* Key>
int SetAtomValue(CtabV3000Ops* o, int32_t a, int32_t v) {
  B(o)->atoms[a].values[Key] = v;
  return 1;
}
template <const char* Key>
int SetBondValue(CtabV3000Ops* o, int32_t b, int32_t v) {
  B(o)->bonds[b].values[Key] = v;
  return 1;
}
// The text is copied into a string, so t must not be null and need not outlive the call.
template <const char* Key>
int SetSgroupText(CtabV3000Ops* o, int32_t s, const char* t) {
  B(o)->sgroups[s].texts[Key] = t;
  return 1;
}
// Replaces the whole list. With n = 0 the key still appears, holding an empty list, which differs
// from a setter that was never called.
template <const char* Key>
int SetSgroupList(CtabV3000Ops* o, int32_t s, int32_t n, const int32_t* v) {
  B(o)->sgroups[s].lists[Key] = std::vector<int32_t>(v, v + n);
  return 1;
}

// Named arrays because a string literal cannot be a template argument. Tests find recorded values
// by this text, so changing a string changes the lookup key.
constexpr char kMap[] = "MAP", kVal[] = "VAL", kChg[] = "CHG", kRad[] = "RAD", kExa[] = "EXACHG",
               kHcount[] = "HCOUNT", kInv[] = "INVRET", kMass[] = "MASS", kStbox[] = "STBOX", kSubst[] = "SUBST",
               kUnsat[] = "UNSAT", kRb[] = "RBCNT", kAtt[] = "ATTCHPT", kType[] = "TYPE", kCfg[] = "CFG",
               kTopo[] = "TOPO", kRx[] = "RXCTR", kExt[] = "EXT", kCompno[] = "COMPNO";
constexpr char kSub[] = "SUBTYPE", kCon[] = "CONNECT", kLabel[] = "LABEL", kEstate[] = "ESTATE",
               kFname[] = "FIELDNAME", kFinfo[] = "FIELDINFO", kFdisp[] = "FIELDDISP", kQt[] = "QUERYTYPE",
               kQo[] = "QUERYOP", kFdata[] = "FIELDDATA", kClass[] = "CLASS";
constexpr char kAtoms[] = "ATOMS", kXb[] = "XBONDS", kCb[] = "CBONDS", kPa[] = "PATOMS";

}  // namespace

// The table keeps this object's address; a plain copy of ops would go on recording into the
// original binding.
FakeBinding::FakeBinding() {
  ops.binding = this;
  ops.ReadLine = [](CtabV3000Ops* o, char* buffer, int32_t size) -> int {
    FakeBinding* b = B(o);
    if (o->endFlag || b->next >= b->input.size()) return 0;
    const std::string& line = b->input[b->next++];
    // The size must cover the terminator: a buffer of 80 takes a line of 79 characters and refuses
    // one of 80. A refused line is already consumed, since next has moved on.
    if (static_cast<int32_t>(line.size()) >= size) return 0;
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    // The flag is set after the copy, so the end line itself is delivered and the following call
    // returns 0. Only the first six characters count, in either case.
    if (strncasecmp(line.c_str(), "M  END", 6) == 0) o->endFlag = 1;
    return 1;
  };
  // Logged as one string, for example "BeginCtab 3 2 0 0"; tests match it exactly, so spacing and
  // number order matter.
  ops.BeginCtab = [](CtabV3000Ops* o, int32_t na, int32_t nb, int32_t nsg, int32_t n3d) {
    B(o)->calls.push_back("BeginCtab " + std::to_string(na) + " " + std::to_string(nb) + " " +
                          std::to_string(nsg) + " " + std::to_string(n3d));
    return 1;
  };
  ops.EndCtab = [](CtabV3000Ops* o) {
    B(o)->calls.push_back("EndCtab");
    return 1;
  };
  ops.SetChiral = [](CtabV3000Ops* o, int32_t c) {
    B(o)->calls.push_back("Chiral " + std::to_string(c));
    return 1;
  };
  ops.SetRegNo = [](CtabV3000Ops* o, int32_t r) {
    B(o)->calls.push_back("RegNo " + std::to_string(r));
    return 1;
  };
  ops.NewAtom = [](CtabV3000Ops* o) -> int32_t {
    B(o)->atoms.emplace_back();
    return static_cast<int32_t>(B(o)->atoms.size() - 1);
  };
  ops.NewBond = [](CtabV3000Ops* o, int32_t a1, int32_t a2) -> int32_t {
    B(o)->bonds.push_back({a1, a2, {}});
    return static_cast<int32_t>(B(o)->bonds.size() - 1);
  };
  ops.New3DFeature = [](CtabV3000Ops* o, int32_t type, int32_t) -> int32_t {
    B(o)->features.push_back({type, {}, {}, {}, {}, 0, 0});
    return static_cast<int32_t>(B(o)->features.size() - 1);
  };
  // Two integers are read per bond, so nbonds = 2 copies four. The values are recorded even when
  // the result is 0, which happens for any minrep other than 1.
  ops.AddLinkNode = [](CtabV3000Ops* o, int32_t minrep, int32_t, int32_t nbonds, const int32_t* pairs) {
    B(o)->linkMinrep = minrep;
    B(o)->linkNbonds = nbonds;
    B(o)->linkPairs.assign(pairs, pairs + 2 * nbonds);
    return minrep == 1 ? 1 : 0;
  };
  ops.EndAtoms = [](CtabV3000Ops* o) {
    B(o)->calls.push_back("EndAtoms");
    return 1;
  };
  ops.EndBonds = [](CtabV3000Ops* o) {
    B(o)->calls.push_back("EndBonds");
    return 1;
  };
  ops.EndSgroups = [](CtabV3000Ops* o) {
    B(o)->calls.push_back("EndSgroups");
    return 1;
  };
  ops.BeginRgroup = [](CtabV3000Ops* o, int32_t r, int32_t*) {
    B(o)->calls.push_back("BeginRgroup " + std::to_string(r));
    return 1;
  };
  ops.EndRgroup = [](CtabV3000Ops* o, int32_t r) {
    B(o)->calls.push_back("EndRgroup " + std::to_string(r));
    return 1;
  };
  // The brackets keep an empty occurrence text visible as "[]" in the log.
  ops.SetRLogic = [](CtabV3000Ops* o, int32_t r, int32_t t, int32_t h, const char* occ) {
    B(o)->calls.push_back("RLogic " + std::to_string(r) + " " + std::to_string(t) + " " + std::to_string(h) + " [" +
                          occ + "]");
    return 1;
  };
  ops.BeginRgroupMember = [](CtabV3000Ops* o, int32_t r, int32_t m) {
    B(o)->calls.push_back("BeginMember " + std::to_string(r) + " " + std::to_string(m));
    return 1;
  };
  ops.EndRgroupMember = [](CtabV3000Ops* o, int32_t r, int32_t m) {
    B(o)->calls.push_back("EndMember " + std::to_string(r) + " " + std::to_string(m));
    return 1;
  };
  ops.SetAtomMap = SetAtomValue<kMap>;
  ops.SetAtomValence = SetAtomValue<kVal>;
  ops.SetAtomCharge = SetAtomValue<kChg>;
  ops.SetAtomRadical = SetAtomValue<kRad>;
  ops.SetAtomCoords = [](CtabV3000Ops* o, int32_t a, double x, double y, double z) {
    FakeAtom& at = B(o)->atoms[a];
    at.x = x;
    at.y = y;
    at.z = z;
    return 1;
  };
  ops.SetAtomExactChange = SetAtomValue<kExa>;
  ops.SetAtomHCount = SetAtomValue<kHcount>;
  ops.SetAtomInvRet = SetAtomValue<kInv>;
  ops.SetAtomMass = SetAtomValue<kMass>;
  ops.SetAtomStereoBox = SetAtomValue<kStbox>;
  ops.SetAtomSubst = SetAtomValue<kSubst>;
  ops.SetAtomUnsat = SetAtomValue<kUnsat>;
  ops.SetAtomRingBonds = SetAtomValue<kRb>;
  ops.SetAtomType = [](CtabV3000Ops* o, int32_t a, const char* t) {
    B(o)->atoms[a].type = t;
    return 1;
  };
  ops.SetAtomAttachPoint = SetAtomValue<kAtt>;
  ops.SetAtomRgroups = [](CtabV3000Ops* o, int32_t a, int32_t n, const int32_t* v) {
    B(o)->atoms[a].rgroups.assign(v, v + n);
    return 1;
  };
  ops.SetAtomAttachOrder = [](CtabV3000Ops* o, int32_t a, int32_t n, const int32_t* v) {
    B(o)->atoms[a].order.assign(v, v + n);
    return 1;
  };
  ops.SetBondReactingCenter = SetBondValue<kRx>;
  ops.SetBondConfig = SetBondValue<kCfg>;
  ops.SetBondTopology = SetBondValue<kTopo>;
  ops.SetBondType = SetBondValue<kType>;
  ops.Set3DBasis = [](CtabV3000Ops* o, int32_t f, int32_t n, const int32_t* v) {
    B(o)->features[f].basis.assign(v, v + n);
    return 1;
  };
  // Accepts the value without keeping it, so a test cannot observe this call.
  ops.Set3DAngleDir = [](CtabV3000Ops*, int32_t, int32_t) { return 1; };
  ops.Set3DColor = [](CtabV3000Ops*, int32_t, int32_t) { return 1; };
  ops.Set3DData = [](CtabV3000Ops* o, int32_t f, const char* t) {
    B(o)->features[f].data = t;
    return 1;
  };
  ops.Set3DDataName = [](CtabV3000Ops*, int32_t, const char*) { return 1; };
  ops.Set3DAllow = [](CtabV3000Ops* o, int32_t f, int32_t n, const int32_t* v) {
    B(o)->features[f].allow.assign(v, v + n);
    return 1;
  };
  // Radius, range, point value and tolerance share v1, so the last one set on a feature wins; only
  // the range also fills v2.
  ops.Set3DRadius = [](CtabV3000Ops* o, int32_t f, double r) {
    B(o)->features[f].v1 = r;
    return 1;
  };
  ops.Set3DRange = [](CtabV3000Ops* o, int32_t f, double a, double b) {
    B(o)->features[f].v1 = a;
    B(o)->features[f].v2 = b;
    return 1;
  };
  ops.Set3DName = [](CtabV3000Ops* o, int32_t f, const char* t) {
    B(o)->features[f].name = t;
    return 1;
  };
  ops.Set3DPointDir = [](CtabV3000Ops*, int32_t, int32_t) { return 1; };
  ops.Set3DPointValue = [](CtabV3000Ops* o, int32_t f, int32_t, double v) {
    B(o)->features[f].v1 = v;
    return 1;
  };
  ops.Set3DTolerance = [](CtabV3000Ops* o, int32_t f, double v) {
    B(o)->features[f].v1 = v;
    return 1;
  };
  ops.Set3DUnconnOK = [](CtabV3000Ops*, int32_t, int32_t) { return 1; };
  ops.NewSgroup = [](CtabV3000Ops* o, const char* type) -> int32_t {
    B(o)->sgroups.emplace_back();
    B(o)->sgroups.back().type = type;
    return static_cast<int32_t>(B(o)->sgroups.size() - 1);
  };
  ops.SetSgroupParent = [](CtabV3000Ops* o, int32_t s, int32_t p) {
    B(o)->sgroups[s].parent = p;
    return 1;
  };
  ops.SetSgroupExtIndex = [](CtabV3000Ops*, int32_t, int32_t) { return 1; };
  ops.SetSgroupSubtype = SetSgroupText<kSub>;
  ops.SetSgroupConnect = SetSgroupText<kCon>;
  ops.SetSgroupAtoms = SetSgroupList<kAtoms>;
  ops.SetSgroupXBonds = SetSgroupList<kXb>;
  ops.SetSgroupCBonds = SetSgroupList<kCb>;
  ops.SetSgroupPAtoms = SetSgroupList<kPa>;
  ops.SetSgroupMult = [](CtabV3000Ops* o, int32_t s, int32_t m) {
    B(o)->sgroups[s].mult = m;
    return 1;
  };
  // Kept as a one-element list under "COMPNO", not among the texts.
  ops.SetSgroupCompNo = [](CtabV3000Ops* o, int32_t s, int32_t c) {
    B(o)->sgroups[s].lists[kCompno] = {c};
    return 1;
  };
  ops.SetSgroupXBHeadCorr = [](CtabV3000Ops* o, int32_t s, int32_t hn, const int32_t* h, int32_t cn,
                               const int32_t* c) {
    B(o)->sgroups[s].lists["XBHEAD"].assign(h, h + hn);
    B(o)->sgroups[s].lists["XBCORR"].assign(c, c + cn);
    return 1;
  };
  ops.SetSgroupLabel = SetSgroupText<kLabel>;
  // Each bracket takes nine doubles, so n = 2 copies 18.
  ops.SetSgroupBrackets = [](CtabV3000Ops* o, int32_t s, int32_t n, const double* v) {
    B(o)->sgroups[s].brackets.assign(v, v + 9 * n);
    return 1;
  };
  ops.SetSgroupEState = SetSgroupText<kEstate>;
  // Only the integers are kept; the doubles that come with them are ignored.
  ops.SetSgroupCStates = [](CtabV3000Ops* o, int32_t s, int32_t n, const int32_t* b, const double*) {
    B(o)->sgroups[s].lists["CSTATE"].assign(b, b + n);
    return 1;
  };
  ops.SetSgroupFieldName = SetSgroupText<kFname>;
  ops.SetSgroupFieldInfo = SetSgroupText<kFinfo>;
  ops.SetSgroupFieldDisp = SetSgroupText<kFdisp>;
  ops.SetSgroupQueryType = SetSgroupText<kQt>;
  ops.SetSgroupQueryOp = SetSgroupText<kQo>;
  ops.SetSgroupFieldData = SetSgroupText<kFdata>;
  // The test picks the result through finishResult, so it can also play a failing finish.
  ops.FinishRead = [](CtabV3000Ops* o) { return B(o)->finishResult; };
  ops.SetSgroupClass = SetSgroupText<kClass>;
  // ids holds n terminated strings back to back. With a = {3, 5}, l = {4, 0} and ids "Al", "Br",
  // the list becomes 3 4 5 0 and the text "Al;Br;". Both are appended to, so a second call extends
  // them.
  ops.SetSgroupAttachPoints = [](CtabV3000Ops* o, int32_t s, int32_t n, const int32_t* a, const int32_t* l,
                                 const char* ids) {
    std::vector<int32_t>& v = B(o)->sgroups[s].lists["SAP"];
    std::string& t = B(o)->sgroups[s].texts["SAP"];
    for (int32_t k = 0; k < n; ++k) {
      v.push_back(a[k]);
      v.push_back(l[k]);
      t += ids;
      t += ';';
      // Steps over the terminator to the next id.
      ids += std::strlen(ids) + 1;
    }
    return 1;
  };
  ops.SetSgroupBracketStyle = [](CtabV3000Ops* o, int32_t s, int32_t style) {
    B(o)->sgroups[s].style = style;
    return 1;
  };
  ops.WriteLine = [](CtabV3000Ops* o, const char* text) {
    B(o)->output.push_back(text);
    return 1;
  };
  ops.HasRgroups = [](CtabV3000Ops* o) { return B(o)->hasRgroups; };
  // Counts the calls and ignores which table was selected.
  ops.SelectCtab = [](CtabV3000Ops* o, int32_t, int32_t) {
    ++B(o)->selectCalls;
    return 1;
  };
}

// Rewinds the input but leaves earlier records and log entries in place, so new indexes continue
// after them. The result is the error code the reader stored, 0 if it stored none; dropped may be
// null.
int FakeBinding::Read(const std::vector<std::string>& lines, int options, int* dropped) {
  input = lines;
  next = 0;
  int error = 0, d = 0;
  ReadCtabV3000(options, &ops, &error, &d);
  if (dropped) *dropped = d;
  return error;
}

// Splits at newlines, which are removed; a final newline adds no empty line, so "a\nb\n" gives two
// lines.
int FakeBinding::Read(const std::string& text, int options, int* dropped) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return Read(lines, options, dropped);
}

// Compares whole entries, so "BeginCtab 3 2" does not find "BeginCtab 3 2 0 0". It tells nothing
// about order or repetition; for those, look at calls directly.
bool FakeBinding::Called(const std::string& what) const {
  return std::find(calls.begin(), calls.end(), what) != calls.end();
}
