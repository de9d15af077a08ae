// The V3000 writing engine: asks the writing operations of the table for
// every value, builds each body line whole as a logical line and hands it
// to the line sink cut into physical lines of at most 80 characters.
#include "core/memory/small_alloc.h"
#include "sketch/molfile/v3000_format.h"
#include "sketch/molfile/v3000_ops.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A block a getter allocated instead of filling the inline buffer.
struct GetterBlock {
  // Set only for a result that is not the caller's inline buffer, since qelfree must not be given
  // stack or vector memory. Copying a filled GetterBlock would free the block twice.
  void* block = nullptr;
  ~GetterBlock() {
    if (block) qelfree(block);
  }
};

// Each line is built in line_ by the Put methods and sent by Flush, which empties it for the next.
// The object-line methods fetch what they need from the getters before their first Put, so a
// failing getter leaves no half-built line behind. The current table is state of the ops, changed
// through SelectCtab.
class V30Writer {
 public:
  V30Writer(CtabV3000Ops* ops, int options, int* error) : ops_(ops), options_(options), error_(error) {
    line_.reserve(kV30LineSize);
  }

  bool WriteBody();

 private:
  // The first code is kept, so an outer caller that fails in turn does not hide the original
  // cause. It returns false so that callers can return the call itself.
  bool Fail(int code) {
    if (*error_ == 0) *error_ = code;
    return false;
  }

  // Token output.
  void Separator() {
    if (!line_.empty()) line_ += ' ';
  }
  // A null keyword writes a positional value. The separator comes before a token and is skipped on
  // an empty line, so a line neither starts nor ends with an extra blank.
  void PutValue(const char* keyword, const char* text) {
    Separator();
    if (keyword) {
      line_ += keyword;
      line_ += '=';
    }
    AppendV30Value(line_, text);
  }
  void PutInt(const char* keyword, int64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
    PutValue(keyword, b);
  }
  void PutReal(const char* keyword, double v) {
    char b[40];
    // %g keeps six significant digits and drops trailing zeros: 1.5000 is written as 1.5 and
    // 12.3456789 as 12.3457.
    std::snprintf(b, sizeof b, "%g", v);
    PutValue(keyword, b);
  }
  // For optional keywords, where absence means zero. Positional fields must use PutInt, because a
  // skipped one would shift those after it.
  void PutIntIfSet(const char* keyword, int64_t v) {
    if (v != 0) PutInt(keyword, v);
  }
  void PutTextIfSet(const char* keyword, const std::string& text) {
    if (!text.empty()) PutValue(keyword, text.c_str());
  }
  // The count follows the bracket directly, and the elements bring their own blanks. The caller
  // must write exactly count elements and then CloseList.
  void OpenList(const char* keyword, int64_t count) {
    Separator();
    line_ += keyword;
    line_ += "=(";
    char b[24];
    std::snprintf(b, sizeof b, "%lld", static_cast<long long>(count));
    line_ += b;
  }
  void CloseList() { line_ += ')'; }
  // A list of object numbers: each element plus offset.
  void PutNumberList(const char* keyword, const std::vector<int32_t>& v, int64_t offset) {
    // An empty list writes nothing, not even the keyword. The elements {0, 1, 4} with keyword
    // ATOMS and offset 1 give ATOMS=(3 1 2 5).
    if (v.empty()) return;
    OpenList(keyword, static_cast<int64_t>(v.size()));
    for (int32_t e : v) PutInt(nullptr, e + offset);
    CloseList();
  }
  bool Flush();
  bool WriteBlockLine(const char* word, const char* block) {
    PutValue(nullptr, word);
    PutValue(nullptr, block);
    return Flush();
  }

  // Getters with the inline-buffer convention; a missing slot answers
  // empty.
  bool GetText(V30GetTextFn fn, int32_t obj, std::string& out, int32_t size = kV30TextSize);
  bool GetList(V30GetListFn fn, int32_t obj, std::vector<int32_t>& out, int32_t capacity = kV30ListCap);
  // A missing slot answers 0, so this suits values whose default is 0. Parent and component number
  // default to -1 and are therefore fetched by hand in WriteSgroup.
  template <typename Fn>
  int Int(Fn fn, int32_t obj) {
    return fn ? fn(ops_, obj) : 0;
  }

  bool WriteTable();
  bool WriteAtom(int32_t a);
  bool WriteBond(int32_t b);
  bool Write3DFeature(int32_t f);
  bool WriteSgroup(int32_t s);
  bool WriteLinkNode(int32_t node);
  bool WriteRgroup(int32_t r);
  void PutBasisList(const char* keyword, const std::vector<int32_t>& v);

  CtabV3000Ops* ops_;
  int options_;
  int* error_;
  std::string line_;
};

// Sends line_ as one or more physical lines, each with the prefix. Pieces before the last end in
// '-', which tells a reader that the next line continues them. A sink failure stops the output and
// is reported as V30_ERR_FORMAT.
bool V30Writer::Flush() {
  std::string physical;
  physical.reserve(kV30LineSize + 1);
  const char* rest = line_.c_str();
  size_t n = line_.size();
  bool ok = true;
  while (ok && n > kV30MaxContent) {
    // The break has to lie between 1 and n: zero would repeat the loop for ever, and more than n
    // would wrap the unsigned remainder.
    size_t piece = FindV30Break(rest, n);
    physical.assign(kV30Prefix);
    physical.append(rest, piece);
    physical += '-';
    ok = ops_->WriteLine(ops_, physical.c_str()) != 0;
    rest += piece;
    n -= piece;
  }
  if (ok) {
    physical.assign(kV30Prefix);
    physical.append(rest, n);
    ok = ops_->WriteLine(ops_, physical.c_str()) != 0;
  }
  // Cleared only now because rest points into line_, and cleared after a failure too.
  line_.clear();
  return ok || Fail(V30_ERR_FORMAT);
}

bool V30Writer::GetText(V30GetTextFn fn, int32_t obj, std::string& out, int32_t size) {
  out.clear();
  if (!fn) return true;
  // The extra zeroed byte keeps the buffer terminated even if the getter fills all of size.
  std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
  char* result = nullptr;
  int32_t allocated = 0;
  int ok = fn(ops_, obj, buffer.data(), size, &result, &allocated);
  GetterBlock owned;
  // The block is taken over before ok is looked at, so a getter that allocates and then fails does
  // not leak it.
  if (allocated && result && result != buffer.data()) owned.block = result;
  if (!ok) return false;
  // Inline text is measured only up to size, while a block of its own has to be terminated. A null
  // result leaves the text empty and still counts as success.
  if (result == buffer.data()) {
    out.assign(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(size)));
  } else if (result) {
    out = result;
  }
  return true;
}

// Works as GetText does, with a count in place of a terminator. A count of zero or less, or a null
// result, is an empty list and not an error; false means the getter failed or overran the buffer.
bool V30Writer::GetList(V30GetListFn fn, int32_t obj, std::vector<int32_t>& out, int32_t capacity) {
  out.clear();
  if (!fn) return true;
  std::vector<int32_t> buffer(static_cast<size_t>(capacity), 0);
  int32_t count = 0;
  int32_t* result = nullptr;
  int32_t allocated = 0;
  int ok = fn(ops_, obj, &count, buffer.data(), capacity, &result, &allocated);
  GetterBlock owned;
  if (allocated && result && result != buffer.data()) owned.block = result;
  if (!ok) return false;
  if (count <= 0 || !result) return true;
  // The inline buffer holds no more than its capacity; a getter that says
  // otherwise without its own block is not trusted.
  if (result == buffer.data() && count > capacity) return false;
  out.assign(result, result + count);
  return true;
}

bool V30Writer::WriteBody() {
  *error_ = 0;
  // R-group blocks need the option set, the suppressing option clear, and a sketch that reports
  // R-groups. Otherwise the table that is already current is written alone, without a call to
  // SelectCtab.
  bool rgroups = (options_ & V30_OPT_RGROUPS) && !(options_ & V30_OPT_NO_RGROUP_BLOCKS) && ops_->HasRgroups &&
                 ops_->HasRgroups(ops_);
  if (rgroups) {
    // Selects the main table, which has to come before the R-group blocks, as WriteRgroup moves
    // the selection to its members.
    if (!ops_->SelectCtab || !ops_->SelectCtab(ops_, 0, 0)) return Fail(V30_ERR_VALUE);
    if (!WriteTable()) return false;
    // R-group numbers start at 1, so 0 both starts the walk and ends it. Without a NextRgroup the
    // start value is 0 and the step is not reached. The step runs after WriteRgroup has selected
    // other tables, so NextRgroup must not depend on the current one.
    for (int32_t r = ops_->NextRgroup ? ops_->NextRgroup(ops_, 0) : 0; r > 0; r = ops_->NextRgroup(ops_, r)) {
      if (!WriteRgroup(r)) return false;
    }
  } else if (!WriteTable()) {
    return false;
  }
  // The end line goes straight to the sink because Flush would put the V3000 prefix before it.
  if (!ops_->WriteLine(ops_, "M  END")) return Fail(V30_ERR_FORMAT);
  return true;
}

bool V30Writer::WriteTable() {
  int32_t na = 0, nb = 0, nsg = 0, n3d = 0;
  if (ops_->GetCounts) ops_->GetCounts(ops_, &na, &nb, &nsg, &n3d);
  int chiral = ops_->GetChiral ? ops_->GetChiral(ops_) : 0;
  // Counts of excluded kinds are zeroed before the COUNTS line is built, so the line and the
  // blocks below agree: a zero count also drops the block.
  if (!(options_ & V30_OPT_SGROUPS)) nsg = 0;
  if (!(options_ & V30_OPT_3D)) n3d = 0;
  int32_t regno = ops_->GetRegNo ? ops_->GetRegNo(ops_) : 0;
  if (!WriteBlockLine("BEGIN", "CTAB")) return false;
  PutValue(nullptr, "COUNTS");
  PutInt(nullptr, na);
  PutInt(nullptr, nb);
  PutInt(nullptr, nsg);
  PutInt(nullptr, n3d);
  PutInt(nullptr, chiral);
  // A number that fits in six characters, sign included, is not written here: 42 is left out and
  // 1234567 gives REGNO=1234567.
  if (regno > 999999 || regno < -99999) PutInt("REGNO", regno);
  if (!Flush()) return false;
  struct Block {
    int32_t count;
    const char* name;
    V30NextFn next;
    bool (V30Writer::*write)(int32_t);
  };
  // Atoms and bonds come before the S-groups that refer to them by number. Each row pairs a count
  // with the iterator and the method that writes one object.
  const Block blocks[] = {{na, "ATOM", ops_->NextAtom, &V30Writer::WriteAtom},
                          {nb, "BOND", ops_->NextBond, &V30Writer::WriteBond},
                          {n3d, "OBJ3D", ops_->Next3DFeature, &V30Writer::Write3DFeature},
                          {nsg, "SGROUP", ops_->NextSgroup, &V30Writer::WriteSgroup}};
  for (const Block& b : blocks) {
    if (b.count == 0) continue;
    if (!WriteBlockLine("BEGIN", b.name)) return false;
    if (b.next) {
      // The walk starts from -1 and ends at a negative index. The count decides only whether the
      // block appears, so the iterator has to return as many objects as the COUNTS line announces.
      for (int32_t i = b.next(ops_, -1); i >= 0; i = b.next(ops_, i)) {
        if (!(this->*b.write)(i)) return false;
      }
    }
    if (!WriteBlockLine("END", b.name)) return false;
  }
  // Link nodes have no block and no place in COUNTS; their lines stand between the last block and
  // the end of the table.
  if (ops_->NextLinkNode) {
    for (int32_t n = ops_->NextLinkNode(ops_, -1); n >= 0; n = ops_->NextLinkNode(ops_, n)) {
      if (!WriteLinkNode(n)) return false;
    }
  }
  return WriteBlockLine("END", "CTAB");
}

bool V30Writer::WriteAtom(int32_t a) {
  std::string type;
  if (!GetText(ops_->GetAtomType, a, type)) return false;
  double x = 0, y = 0, z = 0;
  if (ops_->GetAtomCoords) ops_->GetAtomCoords(ops_, a, &x, &y, &z);
  int chg = Int(ops_->GetAtomCharge, a), cfg = Int(ops_->GetAtomConfig, a), rad = Int(ops_->GetAtomRadical, a);
  int mass = Int(ops_->GetAtomMass, a), hcount = Int(ops_->GetAtomHCount, a);
  int stbox = Int(ops_->GetAtomStereoBox, a), val = Int(ops_->GetAtomValence, a);
  int subst = Int(ops_->GetAtomSubst, a), unsat = Int(ops_->GetAtomUnsat, a), rbcnt = Int(ops_->GetAtomRingBonds, a);
  // These stay 0 when their option is off. The optional keywords then vanish, but aamap is a
  // positional field and is still written as 0.
  int attchpt = 0, aamap = 0, invret = 0, exachg = 0;
  std::vector<int32_t> rgroups, order;
  if (options_ & V30_OPT_RGROUPS) {
    attchpt = Int(ops_->GetAtomAttachPoint, a);
    if (!GetList(ops_->GetAtomRgroups, a, rgroups)) return false;
  }
  if (options_ & V30_OPT_REACTION) {
    aamap = Int(ops_->GetAtomMap, a);
    invret = Int(ops_->GetAtomInvRet, a);
    exachg = Int(ops_->GetAtomExactChange, a);
  }
  if (!GetList(ops_->GetAtomAttachOrder, a, order, kV30SmallListCap)) return false;
  // Indexes count from 0 in the ops and from 1 in the file, so atom 0 is written as 1. The sum is
  // done in 64 bits so that it cannot overflow.
  PutInt(nullptr, static_cast<int64_t>(a) + 1);
  PutValue(nullptr, type.c_str());
  PutReal(nullptr, x);
  PutReal(nullptr, y);
  PutReal(nullptr, z);
  PutInt(nullptr, aamap);
  PutIntIfSet("CHG", chg);
  PutIntIfSet("CFG", cfg);
  PutIntIfSet("RAD", rad);
  PutIntIfSet("MASS", mass);
  PutIntIfSet("HCOUNT", hcount);
  PutIntIfSet("STBOX", stbox);
  PutIntIfSet("VAL", val);
  PutIntIfSet("INVRET", invret);
  PutIntIfSet("EXACHG", exachg);
  PutIntIfSet("SUBST", subst);
  PutIntIfSet("UNSAT", unsat);
  PutIntIfSet("RBCNT", rbcnt);
  PutIntIfSet("ATTCHPT", attchpt);
  // Both lists are written with offset 0, so their getters must deliver the numbers as they are to
  // stand in the file.
  PutNumberList("RGROUPS", rgroups, 0);
  PutNumberList("ATTCHORD", order, 0);
  return Flush();
}

bool V30Writer::WriteBond(int32_t b) {
  int type = Int(ops_->GetBondType, b);
  int32_t a1 = 0, a2 = 0;
  // The end atoms are indexes from 0 and are raised by one below, to match the numbers WriteAtom
  // gave them.
  if (ops_->GetBondAtoms) ops_->GetBondAtoms(ops_, b, &a1, &a2);
  int cfg = Int(ops_->GetBondConfig, b), topo = Int(ops_->GetBondTopology, b);
  // The reacting centre is asked for only when reaction output is on; otherwise it stays 0 and
  // RXCTR is left out.
  int rxctr = (options_ & V30_OPT_REACTION) ? Int(ops_->GetBondReactingCenter, b) : 0;
  PutInt(nullptr, static_cast<int64_t>(b) + 1);
  PutInt(nullptr, type);
  PutInt(nullptr, static_cast<int64_t>(a1) + 1);
  PutInt(nullptr, static_cast<int64_t>(a2) + 1);
  PutIntIfSet("CFG", cfg);
  PutIntIfSet("TOPO", topo);
  PutIntIfSet("RXCTR", rxctr);
  return Flush();
}

// Positive entries are written unchanged, with no offset. Others name a 3D object by the negated
// value: {4, -3} gives (2 4 O3D.3). Unlike PutNumberList, it writes an empty list too, so the
// caller of an optional one checks first.
void V30Writer::PutBasisList(const char* keyword, const std::vector<int32_t>& v) {
  OpenList(keyword, static_cast<int64_t>(v.size()));
  for (int32_t e : v) {
    if (e > 0) {
      PutInt(nullptr, e);
    } else {
      char b[32];
      std::snprintf(b, sizeof b, "O3D.%lld", -static_cast<long long>(e));
      PutValue(nullptr, b);
    }
  }
  CloseList();
}

bool V30Writer::Write3DFeature(int32_t f) {
  int type = Int(ops_->Get3DType, f);
  std::vector<int32_t> basis, allow;
  if (!GetList(ops_->Get3DBasis, f, basis)) return Fail(V30_ERR_RESOURCE);
  // A feature needs both a type and a basis. One without them fails the whole write instead of
  // being skipped, since it was already counted in COUNTS.
  if (type == 0 || basis.empty()) return Fail(V30_ERR_3D);
  int color = Int(ops_->Get3DColor, f);
  std::string label, comment, data;
  if (!GetText(ops_->Get3DName, f, label)) return Fail(V30_ERR_RESOURCE);
  if (!GetText(type >= 0 ? ops_->Get3DDataComment : ops_->Get3DComment, f, comment)) return Fail(V30_ERR_RESOURCE);
  double value1 = 0, value2 = 0;
  int pntdir = 0, angdir = 0, unconnok = 0;
  // The type decides which getters are asked: -1 to -3 a point value, -4 and -5 a tolerance, -9 to
  // -15 a range, -16 a radius with its allowed list, and positive types a data text. Other types
  // keep zeros. Both values are positional, so type -5 writes its tolerance followed by 0.
  if (type >= -3 && type <= -1) {
    value1 = ops_->Get3DPointValue ? ops_->Get3DPointValue(ops_, type, f) : 0;
    if (type == -3) pntdir = Int(ops_->Get3DPointDir, f);
  } else if (type == -4 || type == -5) {
    value1 = ops_->Get3DTolerance ? ops_->Get3DTolerance(ops_, f) : 0;
  } else if (type >= -15 && type <= -9) {
    if (ops_->Get3DRange) ops_->Get3DRange(ops_, f, &value1, &value2);
    if (type == -15) angdir = Int(ops_->Get3DAngleDir, f);
  } else if (type == -16) {
    value1 = ops_->Get3DRadius ? ops_->Get3DRadius(ops_, f) : 0;
    unconnok = Int(ops_->Get3DUnconnOK, f);
    if (!GetList(ops_->Get3DAllow, f, allow)) return Fail(V30_ERR_RESOURCE);
  } else if (type > 0) {
    if (!GetText(ops_->Get3DData, f, data)) return Fail(V30_ERR_RESOURCE);
  }
  PutInt(nullptr, static_cast<int64_t>(f) + 1);
  PutInt(nullptr, type);
  PutInt(nullptr, color);
  PutValue(nullptr, label.c_str());
  PutReal(nullptr, value1);
  PutReal(nullptr, value2);
  PutBasisList("BASIS", basis);
  if (!allow.empty()) PutBasisList("ALLOW", allow);
  PutIntIfSet("PNTDIR", pntdir);
  PutIntIfSet("ANGDIR", angdir);
  PutIntIfSet("UNCONNOK", unconnok);
  PutTextIfSet("DATA", data);
  PutTextIfSet("COMMENT", comment);
  return Flush();
}

bool V30Writer::WriteSgroup(int32_t s) {
  // Three-letter codes are fetched through a zeroed buffer of four bytes. The last byte is reset
  // after the call, so the string ends even if the getter filled all four.
  auto shortText = [&](V30GetShortTextFn fn) {
    char b[4] = {};
    if (fn) fn(ops_, s, b, 4);
    b[3] = 0;
    return std::string(b);
  };
  std::string type = shortText(ops_->GetSgroupType);
  // Item 0 is a valid index, so having no parent has to be -1.
  int32_t parent = ops_->GetSgroupParent ? ops_->GetSgroupParent(ops_, s) : -1;
  int32_t ext = Int(ops_->GetSgroupExtIndex, s);
  std::string subtype = shortText(ops_->GetSgroupSubtype), connect = shortText(ops_->GetSgroupConnect);
  std::vector<int32_t> atoms, xbonds, cbonds, patoms, head, corr;
  if (!GetList(ops_->GetSgroupAtoms, s, atoms) || !GetList(ops_->GetSgroupXBonds, s, xbonds) ||
      !GetList(ops_->GetSgroupCBonds, s, cbonds) || !GetList(ops_->GetSgroupPAtoms, s, patoms)) {
    return Fail(V30_ERR_RESOURCE);
  }
  int32_t mult = Int(ops_->GetSgroupMult, s);
  int32_t compno = ops_->GetSgroupCompNo ? ops_->GetSgroupCompNo(ops_, s) : -1;
  if (ops_->GetSgroupXBHeadCorr) {
    int32_t hb[kV30ListCap], cb[kV30ListCap];
    int32_t hn = 0, cn = 0, ha = 0, ca = 0;
    int32_t *hp = nullptr, *cp = nullptr;
    // This getter returns two lists in one call, so GetList cannot be used and its steps are
    // repeated here: take over the blocks, check the result, then copy.
    int ok = ops_->GetSgroupXBHeadCorr(ops_, s, &hn, hb, kV30ListCap, &hp, &ha, &cn, cb, kV30ListCap, &cp, &ca);
    GetterBlock ho, co;
    if (ha && hp != hb) ho.block = hp;
    if (ca && cp != cb) co.block = cp;
    if (!ok || (hp == hb && hn > kV30ListCap) || (cp == cb && cn > kV30ListCap)) return Fail(V30_ERR_RESOURCE);
    if (hn > 0 && hp) head.assign(hp, hp + hn);
    if (cn > 0 && cp) corr.assign(cp, cp + cn);
  }
  std::string label, estate;
  if (!GetText(ops_->GetSgroupLabel, s, label)) return Fail(V30_ERR_RESOURCE);
  std::vector<double> brackets;
  if (ops_->GetSgroupBrackets) {
    double buffer[kV30BracketCap * 9];
    int32_t n = 0, allocated = 0;
    double* p = nullptr;
    int ok = ops_->GetSgroupBrackets(ops_, s, &n, buffer, kV30BracketCap, &p, &allocated);
    GetterBlock owned;
    if (allocated && p != buffer) owned.block = p;
    // An inline result may hold no more brackets than the buffer has room for, or the copy below
    // would read past its end. The count is in brackets, each of nine doubles.
    if (!ok || (p == buffer && n > kV30BracketCap)) return Fail(V30_ERR_RESOURCE);
    if (n > 0 && p) brackets.assign(p, p + static_cast<size_t>(n) * 9);
  }
  if (!GetText(ops_->GetSgroupEState, s, estate)) return Fail(V30_ERR_RESOURCE);
  std::vector<int32_t> stateBonds;
  std::vector<double> stateVectors;
  if (ops_->GetSgroupCStates) {
    int32_t bb[kV30SmallListCap];
    double vb[kV30SmallListCap * 3];
    int32_t n = 0, ba = 0, va = 0;
    int32_t* bp = nullptr;
    double* vp = nullptr;
    int ok = ops_->GetSgroupCStates(ops_, s, &n, bb, kV30SmallListCap, &bp, &ba, vb, kV30SmallListCap, &vp, &va);
    GetterBlock bo, vo;
    if (ba && bp != bb) bo.block = bp;
    if (va && vp != vb) vo.block = vp;
    // One count covers both results, so if it exceeds the inline capacity, both must have blocks
    // of their own.
    if (!ok || (n > kV30SmallListCap && (bp == bb || vp == vb))) return Fail(V30_ERR_RESOURCE);
    if (n > 0 && bp && vp) {
      stateBonds.assign(bp, bp + n);
      stateVectors.assign(vp, vp + static_cast<size_t>(n) * 3);
    }
  }
  int32_t style = 0;
  if (ops_->GetSgroupBracketStyle && !ops_->GetSgroupBracketStyle(ops_, s, &style)) return Fail(V30_ERR_RESOURCE);
  std::string name, info, disp, qtype, qop, data, klass;
  if (!GetText(ops_->GetSgroupFieldName, s, name) || !GetText(ops_->GetSgroupFieldInfo, s, info) ||
      !GetText(ops_->GetSgroupFieldDisp, s, disp) || !GetText(ops_->GetSgroupQueryType, s, qtype) ||
      !GetText(ops_->GetSgroupQueryOp, s, qop) || !GetText(ops_->GetSgroupFieldData, s, data) ||
      !GetText(ops_->GetSgroupClass, s, klass)) {
    return Fail(V30_ERR_RESOURCE);
  }
  std::vector<int32_t> sapAtoms, sapLeaving;
  std::vector<std::string> sapIds;
  if (ops_->GetSgroupAttachPoints) {
    int32_t ab[kV30SmallListCap], lb[kV30SmallListCap];
    char ib[kV30TextSize + 1] = {};
    int32_t n = 0, aa = 0, la = 0, ia = 0;
    int32_t *ap = nullptr, *lp = nullptr;
    char* ip = nullptr;
    int ok = ops_->GetSgroupAttachPoints(ops_, s, &n, ab, kV30SmallListCap, &ap, &aa, lb, kV30SmallListCap, &lp,
                                         &la, ib, kV30TextSize, &ip, &ia);
    GetterBlock ao, lo, io;
    if (aa && ap != ab) ao.block = ap;
    if (la && lp != lb) lo.block = lp;
    if (ia && ip != ib) io.block = ip;
    if (!ok || (n > kV30SmallListCap && (ap == ab || lp == lb))) return Fail(V30_ERR_RESOURCE);
    if (n > 0 && ap && lp && ip) {
      // The identifiers lie one after the other; the inline block is read
      // no further than its size.
      const char* end = ip == ib ? ib + kV30TextSize : nullptr;
      const char* id = ip;
      for (int32_t k = 0; k < n; ++k) {
        // In the inline buffer the length is limited by what is left before end. A block of its
        // own has no known size here, so each identifier in it must be terminated.
        size_t len = end ? strnlen(id, static_cast<size_t>(end > id ? end - id : 0)) : std::strlen(id);
        sapAtoms.push_back(ap[k]);
        sapLeaving.push_back(lp[k]);
        sapIds.emplace_back(id, len);
        // Steps over the text and its NUL: with "Al" then "Br", a length of 2 moves on by 3. At
        // the end of the inline buffer it stays there, and further identifiers come out empty.
        id += len + (end && id + len >= end ? 0 : 1);
      }
    }
  }
  // The number is the item index plus one, so S-group numbers may have gaps. PARENT below uses the
  // same numbering, which is what makes it point to the right line.
  PutInt(nullptr, static_cast<int64_t>(s) + 1);
  PutValue(nullptr, type.c_str());
  PutInt(nullptr, ext);
  PutNumberList("ATOMS", atoms, 1);
  PutNumberList("XBONDS", xbonds, 1);
  PutNumberList("CBONDS", cbonds, 1);
  PutNumberList("PATOMS", patoms, 1);
  PutNumberList("XBHEAD", head, 1);
  PutNumberList("XBCORR", corr, 1);
  // One BRKXYZ keyword per bracket, each with nine numbers.
  for (size_t k = 0; k + 9 <= brackets.size(); k += 9) {
    OpenList("BRKXYZ", 9);
    for (size_t j = 0; j < 9; ++j) PutReal(nullptr, brackets[k + j]);
    CloseList();
  }
  // Bond 2 with the vector (1.5, 0, 0) gives CSTATE=(4 3 1.5 0 0): the count, the bond number and
  // three coordinates.
  for (size_t k = 0; k < stateBonds.size(); ++k) {
    OpenList("CSTATE", 4);
    PutInt(nullptr, static_cast<int64_t>(stateBonds[k]) + 1);
    for (size_t j = 0; j < 3; ++j) PutReal(nullptr, stateVectors[k * 3 + j]);
    CloseList();
  }
  for (size_t k = 0; k < sapAtoms.size(); ++k) {
    OpenList("SAP", 3);
    PutInt(nullptr, static_cast<int64_t>(sapAtoms[k]) + 1);
    // No leaving atom is written as 0, which cannot be confused with an atom because atom numbers
    // start at 1.
    PutInt(nullptr, sapLeaving[k] < 0 ? 0 : static_cast<int64_t>(sapLeaving[k]) + 1);
    PutValue(nullptr, sapIds[k].c_str());
    CloseList();
  }
  PutTextIfSet("SUBTYPE", subtype);
  if (mult > 0) PutInt("MULT", mult);
  PutTextIfSet("CONNECT", connect);
  if (parent >= 0) PutInt("PARENT", static_cast<int64_t>(parent) + 1);
  if (compno >= 0) PutInt("COMPNO", compno);
  PutTextIfSet("LABEL", label);
  PutTextIfSet("ESTATE", estate);
  PutTextIfSet("FIELDNAME", name);
  PutTextIfSet("FIELDINFO", info);
  PutTextIfSet("FIELDDISP", disp);
  PutTextIfSet("QUERYTYPE", qtype);
  PutTextIfSet("QUERYOP", qop);
  if (style != 0) PutValue("BRKTYP", style == 1 ? "PAREN" : "BRACKET");
  // Each line of the value gets its own FIELDDATA, so "a", a line feed and "b" give two of them.
  // An empty line, including one after a final line feed, still gets a keyword, which keeps the
  // number of lines.
  if (!data.empty()) {
    size_t start = 0;
    for (;;) {
      size_t lf = data.find('\n', start);
      std::string piece = data.substr(start, lf == std::string::npos ? std::string::npos : lf - start);
      PutValue("FIELDDATA", piece.c_str());
      if (lf == std::string::npos) break;
      start = lf + 1;
    }
  }
  PutTextIfSet("CLASS", klass);
  return Flush();
}

bool V30Writer::WriteLinkNode(int32_t node) {
  int32_t minrep = 0, maxrep = 0, nbonds = 0;
  int32_t pairs[2 * kV30LinkPairCap] = {};
  if (!ops_->GetLinkNode || !ops_->GetLinkNode(ops_, node, &minrep, &maxrep, &nbonds, kV30LinkPairCap, pairs)) {
    return Fail(V30_ERR_VALUE);
  }
  // Checked before pairs is read, because the array has room for kV30LinkPairCap pairs. Each pair
  // is two indexes, so a count of 2 writes four numbers.
  if (nbonds < 0 || nbonds > kV30LinkPairCap) return Fail(V30_ERR_RESOURCE);
  PutValue(nullptr, "LINKNODE");
  PutInt(nullptr, minrep);
  PutInt(nullptr, maxrep);
  PutInt(nullptr, nbonds);
  for (int32_t k = 0; k < 2 * nbonds; ++k) PutInt(nullptr, static_cast<int64_t>(pairs[k]) + 1);
  return Flush();
}

bool V30Writer::WriteRgroup(int32_t r) {
  // Written token by token because WriteBlockLine takes only two words. The R-group number is used
  // as it stands, with no offset.
  PutValue(nullptr, "BEGIN");
  PutValue(nullptr, "RGROUP");
  PutInt(nullptr, r);
  if (!Flush()) return false;
  int32_t thenop = 0, resth = 0;
  std::string occurrence;
  if (ops_->GetRLogic) {
    char buffer[kV30RLogicTextSize + 1] = {};
    char* p = nullptr;
    int32_t allocated = 0;
    int ok = ops_->GetRLogic(ops_, r, &thenop, &resth, buffer, kV30RLogicTextSize, &p, &allocated);
    GetterBlock owned;
    if (allocated && p != buffer) owned.block = p;
    if (!ok) return Fail(V30_ERR_RESOURCE);
    if (p == buffer) {
      occurrence.assign(buffer, strnlen(buffer, kV30RLogicTextSize));
    } else if (p) {
      occurrence = p;
    }
  }
  // RLOGIC is left out when it holds only defaults. Once one field is set, all three are written
  // because they are positional, even an empty occurrence text.
  if (thenop > 0 || resth != 0 || !occurrence.empty()) {
    PutValue(nullptr, "RLOGIC");
    PutInt(nullptr, thenop);
    PutInt(nullptr, resth);
    PutValue(nullptr, occurrence.c_str());
    if (!Flush()) return false;
  }
  if (ops_->NextRgroupMember) {
    for (int32_t m = ops_->NextRgroupMember(ops_, r, -1); m >= 0; m = ops_->NextRgroupMember(ops_, r, m)) {
      // Each member is a complete table of its own, so it has to be selected before WriteTable
      // asks for its counts. The last member stays selected afterwards.
      if (!ops_->SelectCtab || !ops_->SelectCtab(ops_, r, m)) return Fail(V30_ERR_VALUE);
      if (!WriteTable()) return false;
    }
  }
  return WriteBlockLine("END", "RGROUP");
}

}  // namespace

int WriteCtabV3000(CtabV3000Ops* ops, int options, int* error) {
  int spare = 0;
  // With a place for the code guaranteed, the writer can store and test it without checking for
  // null.
  if (!error) error = &spare;
  *error = 0;
  // The line sink is the one operation that must be present; the writer checks the other slots
  // before it calls them.
  if (!ops || !ops->WriteLine) {
    *error = V30_ERR_FORMAT;
    return 0;
  }
  V30Writer writer(ops, options, error);
  return writer.WriteBody() ? 1 : 0;
}
