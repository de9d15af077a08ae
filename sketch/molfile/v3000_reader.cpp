// The V3000 reading engine: logical lines, block order, the root table,
// atom and bond blocks, link nodes and R-group blocks. The S-group and 3D
// blocks have files of their own.
#include "sketch/molfile/v3000_reader_engine.h"

#include <cstring>
#include <strings.h>

// Numbers extend the identity range as long as they arrive in step; the first one out of step
// sends itself and all later ones to sparse_. Numbers 1, 2, 5, 3 with indices 0, 1, 2, 3 leave
// identity_ at 2 and put both 5 and 3 into the hash map.
bool V30NumberMap::Set(int32_t number, int32_t index) {
  if (number <= 0) return false;
  // The range must not grow once sparse_ has entries. It could otherwise run over a number already
  // stored there, and a second use of that number would be accepted as new.
  if (sparse_.empty() && number == identity_ + 1 && index == identity_) {
    ++identity_;
    return true;
  }
  if (number <= identity_) return false;
  // emplace leaves an existing entry alone, so a repeated number keeps its first index and the
  // call answers false.
  return sparse_.emplace(number, index).second;
}

int32_t V30NumberMap::Get(int32_t number) const {
  if (number <= 0) return -1;
  if (number <= identity_) return number - 1;
  auto it = sparse_.find(number);
  return it == sparse_.end() ? -1 : it->second;
}

// Strips the prefix from each physical line, joins the contents while a line ends in '-', and
// leaves tokens_ at the start of the result. Callers must test isEnd as well as the return value,
// since the end of the body is a success here.
bool V30Reader::ReadLogicalLine(bool* isEnd) {
  *isEnd = false;
  logical_.clear();
  bool pending = false;
  for (;;) {
    physical_[0] = 0;
    if (!ops_->ReadLine(ops_, physical_, kV30LineSize)) return SetError(V30_ERR_FORMAT);
    // Terminates the buffer whatever the line source wrote, so the strlen below stays inside
    // physical_.
    physical_[kV30LineSize - 1] = 0;
    if (ops_->endFlag) {
      // The previous line promised a continuation, so the end of the body here means a line was
      // cut off.
      if (pending) return SetError(V30_ERR_FORMAT);
      logical_ = physical_;
      *isEnd = true;
      break;
    }
    if (strncasecmp(physical_, "M  V30", 6) != 0) return SetError(V30_ERR_FORMAT);
    size_t n = std::strlen(physical_);
    // A line no longer than the prefix counts as empty content; indexing past the prefix would
    // otherwise go beyond the terminator.
    const char* content = n > kV30PrefixLength ? physical_ + kV30PrefixLength : "";
    size_t length = n > kV30PrefixLength ? n - kV30PrefixLength : 0;
    // An empty line after a '-' closes the logical line instead of being a line of its own.
    if (pending && length == 0) break;
    bool continues = length > 0 && content[length - 1] == '-';
    // The '-' is dropped and nothing is put in its place, so a token may be split across lines: "1
    // C 0.5-" followed by "25 0" joins to "1 C 0.525 0".
    logical_.append(content, continues ? length - 1 : length);
    if (!continues) break;
    pending = true;
  }
  tokens_.Reset(logical_.data(), logical_.size());
  return true;
}

// The token is consumed even when the answer is false. A caller that wants to look at a token and
// then read it again must keep a copy of tokens_, as ReadSgroupBlock does.
bool V30Reader::PositionalToken() {
  return NextV30Token(tokens_) == kV30TokenPresent && !tokens_.HasKeyword();
}

bool V30Reader::PositionalInt(int32_t* v) { return PositionalToken() && ParseV30Int(tokens_.value, v); }

bool V30Reader::PositionalReal(double* v) {
  if (!PositionalToken()) return false;
  *v = ParseV30Real(tokens_.value);
  return true;
}

bool V30Reader::PositionalText(std::string* v) {
  if (!PositionalToken()) return false;
  *v = tokens_.value;
  return true;
}

bool V30Reader::KeywordInt(int32_t* v) {
  if (tokens_.list || !ParseV30Int(tokens_.value, v)) return SetError(V30_ERR_FORMAT);
  return true;
}

// The current token holds the count, and each element is a further token. "ATOMS=(3 1 2 5)"
// arrives with value 3 and then yields 1, 2 and 5. Elements beyond the count are left unread, and
// Keywords then refuses them because they carry no keyword.
bool V30Reader::ListElements(std::vector<std::string>* elements) {
  elements->clear();
  int32_t count = 0;
  if (!tokens_.list || !ParseV30Int(tokens_.value, &count) || count < 0) return SetError(V30_ERR_FORMAT);
  bool closed = tokens_.closesList;
  // Elements are read one by one; a count larger than the line holds
  // ends as a short list, never as a large allocation.
  for (int32_t k = 0; k < count; ++k) {
    // The list closed before its count was reached, as in "(3 1 2)". The choice between value and
    // format codes matters: ReadSgroupBlock reads on after the first and stops at the second.
    if (closed) return SetError(V30_ERR_VALUE);
    V30TokenResult r = NextV30Token(tokens_);
    if (r == kV30TokenFail) return SetError(V30_ERR_FORMAT);
    if (r == kV30TokenNone || tokens_.HasKeyword()) return SetError(V30_ERR_VALUE);
    elements->push_back(tokens_.value);
    closed = tokens_.closesList;
  }
  return true;
}

bool V30Reader::IntList(std::vector<int32_t>* values) {
  std::vector<std::string> elements;
  if (!ListElements(&elements)) return false;
  values->clear();
  for (const std::string& e : elements) {
    int32_t v = 0;
    if (!ParseV30Int(e, &v)) return SetError(V30_ERR_FORMAT);
    values->push_back(v);
  }
  return true;
}

// A plain value is already consumed with its keyword, but a list spans several tokens. Its
// elements must be read here, or Keywords would meet them as tokens without a keyword and fail the
// line.
bool V30Reader::SkipKeywordValue() {
  if (!tokens_.list) return true;
  std::vector<std::string> ignored;
  return ListElements(&ignored);
}

// Classifies a structural line and leaves its remaining tokens unread, so the caller can go on
// with the COUNTS, LINKNODE or RLOGIC values, or with the number after BEGIN RGROUP. The block
// stays kNone unless the line is a BEGIN or END.
bool V30Reader::ReadBlockLine(V30LineKind* kind, V30Block* block) {
  *block = V30Block::kNone;
  bool isEnd = false;
  if (!ReadLogicalLine(&isEnd)) return false;
  if (isEnd) {
    *kind = V30LineKind::kEndLine;
    return true;
  }
  std::string word;
  if (!PositionalText(&word)) return SetError(V30_ERR_FORMAT);
  if (V30SameWord(word, "LINKNODE")) {
    *kind = V30LineKind::kLinkNode;
    return true;
  }
  if (V30SameWord(word, "COUNTS")) {
    *kind = V30LineKind::kCounts;
    return true;
  }
  if (V30SameWord(word, "RLOGIC")) {
    *kind = V30LineKind::kRLogic;
    return true;
  }
  if (V30SameWord(word, "BEGIN")) {
    *kind = V30LineKind::kBegin;
  } else if (V30SameWord(word, "END")) {
    *kind = V30LineKind::kEnd;
  } else {
    return SetError(V30_ERR_FORMAT);
  }
  std::string name;
  if (!PositionalText(&name)) return SetError(V30_ERR_FORMAT);
  static const struct {
    const char* name;
    V30Block block;
  } kBlocks[] = {{"CTAB", V30Block::kCtab},     {"ATOM", V30Block::kAtom},   {"BOND", V30Block::kBond},
                 {"SGROUP", V30Block::kSgroup}, {"OBJ3D", V30Block::kObj3D}, {"RGROUP", V30Block::kRgroup}};
  for (const auto& b : kBlocks) {
    if (V30SameWord(name, b.name)) {
      *block = b.block;
      return true;
    }
  }
  return SetError(V30_ERR_FORMAT);
}

// Also catches a count that is too small: a surplus atom or bond line starts with a number, which
// ReadBlockLine does not know as a block word, so the read ends in a format error.
bool V30Reader::ExpectEndOf(V30Block block) {
  V30LineKind kind;
  V30Block name;
  if (!ReadBlockLine(&kind, &name)) return false;
  if (kind != V30LineKind::kEnd || name != block) return SetError(V30_ERR_FORMAT);
  return true;
}

// Reads without parsing and into a buffer of its own, so physical_ and the token state keep their
// contents.
void V30Reader::Drain() {
  // The line source answers 0 once "M  END" was delivered or the input
  // ended; the bound only guards against a source that never does.
  char line[kV30LineSize];
  for (int64_t n = 0; n < (int64_t{1} << 40); ++n) {
    if (!ops_->ReadLine(ops_, line, kV30LineSize)) break;
  }
}

// Reads one table from its COUNTS line to END CTAB; the caller has already consumed BEGIN CTAB. It
// serves both the root table and each R-group member, and the member flag matters only for the
// attachment point rule in ReadAtomBlock.
bool V30Reader::ReadTable(bool member) {
  bool isEnd = false;
  if (!ReadLogicalLine(&isEnd)) return false;
  std::string word;
  int32_t na = 0, nb = 0, nsg = 0, n3d = 0, chiral = 0, regno = 0;
  if (isEnd || !PositionalText(&word) || !V30SameWord(word, "COUNTS") || !PositionalInt(&na) ||
      !PositionalInt(&nb) || !PositionalInt(&nsg) || !PositionalInt(&n3d) || !PositionalInt(&chiral)) {
    return SetError(V30_ERR_FORMAT);
  }
  bool ok = Keywords([&](const std::string& k) {
    // Answering 0 makes Keywords skip the value, so unknown keywords on the COUNTS line do no
    // harm.
    if (!V30SameWord(k, "REGNO")) return 0;
    return KeywordInt(&regno) ? 1 : -1;
  });
  if (!ok) return false;
  if (na < 0 || nb < 0 || nsg < 0 || n3d < 0) return SetError(V30_ERR_VALUE);
  if (!ops_->BeginCtab(ops_, na, nb, nsg, n3d) || !ops_->SetChiral(ops_, chiral) ||
      (regno > 0 && !ops_->SetRegNo(ops_, regno))) {
    return SetError(V30_ERR_VALUE);
  }
  // Numbers are local to a table. Without the reset, an R-group member that starts again at atom 1
  // would be refused for reusing a number of the table before it.
  atoms_ = V30NumberMap();
  bonds_ = V30NumberMap();
  sgroups_ = V30NumberMap();
  features_ = V30NumberMap();
  bool haveAtoms = false, haveBonds = false, haveSgroups = false, have3D = false;
  for (;;) {
    V30LineKind kind;
    V30Block block;
    if (!ReadBlockLine(&kind, &block)) return false;
    // A block whose count is 0 may be left out, so it counts as done from the start. With 3 atoms
    // and 0 bonds, the S-group block may follow the atoms directly, but a bond block ahead of the
    // atoms is still refused.
    bool atomsDone = na == 0 || haveAtoms;
    bool bondsDone = nb == 0 || haveBonds;
    if (kind == V30LineKind::kBegin && block == V30Block::kAtom && !haveAtoms) {
      if (!ReadAtomBlock(na, member)) return false;
      ops_->EndAtoms(ops_);
      haveAtoms = true;
    } else if (kind == V30LineKind::kBegin && block == V30Block::kBond && !haveBonds && atomsDone) {
      // Bonds name their ends by atom number, so the atom map must be complete before this call.
      if (!ReadBondBlock(nb)) return false;
      ops_->EndBonds(ops_);
      haveBonds = true;
    } else if (kind == V30LineKind::kBegin && block == V30Block::kSgroup && !haveSgroups && atomsDone &&
               bondsDone) {
      if (!ReadSgroupBlock(nsg)) return false;
      ops_->EndSgroups(ops_);
      haveSgroups = true;
    } else if (kind == V30LineKind::kBegin && block == V30Block::kObj3D && !have3D && atomsDone && bondsDone) {
      if (!Read3DBlock(n3d)) return false;
      have3D = true;
    } else if (kind == V30LineKind::kLinkNode && atomsDone) {
      if (!ReadLinkNode()) return false;
    } else if (kind == V30LineKind::kEnd && block == V30Block::kCtab && atomsDone && bondsDone &&
               (nsg == 0 || haveSgroups) && (n3d == 0 || have3D)) {
      ops_->EndCtab(ops_);
      return true;
    } else {
      return SetError(V30_ERR_FORMAT);
    }
  }
}

namespace {

// One atom line as read. It is filled completely before the binding is called, so a malformed line
// creates no atom. A zero or an empty list means the keyword was absent or gave that value; the
// two are not told apart.
struct AtomLine {
  int32_t index = 0;
  std::string type;
  double x = 0, y = 0, z = 0;
  int32_t aamap = 0, chg = 0, rad = 0, cfg = 0, mass = 0, val = 0, hcount = 0, stbox = 0;
  int32_t invret = 0, exachg = 0, subst = 0, unsat = 0, rbcnt = 0, attchpt = 0;
  std::vector<int32_t> rgroups, order;
};

}  // namespace

// Handles each line in three steps: parse everything, create the atom and record its number, then
// pass on the fields. Reaction and R-group fields go last because the options may clear them
// first.
bool V30Reader::ReadAtomBlock(int32_t count, bool member) {
  AtomLine a;
  for (int32_t line = 0; line < count; ++line) {
    bool isEnd = false;
    if (!ReadLogicalLine(&isEnd)) return false;
    // The record is reused between lines, so it is reset here; otherwise a CHG given for one atom
    // would carry over to the next atom without one.
    a = AtomLine();
    if (isEnd || !PositionalInt(&a.index) || !PositionalText(&a.type) || !PositionalReal(&a.x) ||
        !PositionalReal(&a.y) || !PositionalReal(&a.z) || !PositionalInt(&a.aamap)) {
      return SetError(V30_ERR_FORMAT);
    }
    const struct {
      const char* name;
      int32_t* field;
    } ints[] = {{"CHG", &a.chg},       {"RAD", &a.rad},         {"CFG", &a.cfg},       {"MASS", &a.mass},
                {"VAL", &a.val},       {"HCOUNT", &a.hcount},   {"STBOX", &a.stbox},   {"INVRET", &a.invret},
                {"EXACHG", &a.exachg}, {"SUBST", &a.subst},     {"UNSAT", &a.unsat},   {"RBCNT", &a.rbcnt},
                {"ATTCHPT", &a.attchpt}};
    bool ok = Keywords([&](const std::string& k) {
      for (const auto& f : ints) {
        if (V30SameWord(k, f.name)) return KeywordInt(f.field) ? 1 : -1;
      }
      if (V30SameWord(k, "RGROUPS")) return IntList(&a.rgroups) ? 1 : -1;
      if (V30SameWord(k, "ATTCHORD")) return IntList(&a.order) ? 1 : -1;
      return 0;
    });
    if (!ok) return false;
    // Checked before Set so that a failing Set can mean just one thing, a number used twice in
    // this table.
    if (a.index <= 0) return SetError(V30_ERR_VALUE);
    int32_t atom = ops_->NewAtom(ops_);
    if (atom < 0 || !atoms_.Set(a.index, atom)) return SetError(V30_ERR_RESOURCE);
    if (a.type.empty()) return SetError(V30_ERR_VALUE);
    bool set = ops_->SetAtomType(ops_, atom, a.type.c_str()) && ops_->SetAtomCharge(ops_, atom, a.chg) &&
               ops_->SetAtomRadical(ops_, atom, a.rad) && ops_->SetAtomMass(ops_, atom, a.mass) &&
               ops_->SetAtomCoords(ops_, atom, a.x, a.y, a.z) && ops_->SetAtomValence(ops_, atom, a.val) &&
               ops_->SetAtomHCount(ops_, atom, a.hcount) && ops_->SetAtomStereoBox(ops_, atom, a.stbox);
    if (!set) return SetError(V30_ERR_VALUE);
    // Without the reaction option the fields are cleared and noted in dropped_, and the read goes
    // on. The bit is set only if a value was actually lost.
    if (!(options_ & V30_OPT_REACTION) && (a.aamap || a.invret || a.exachg)) {
      dropped_ |= V30_DROPPED_REACTION;
      a.aamap = a.invret = a.exachg = 0;
    }
    set = ops_->SetAtomMap(ops_, atom, a.aamap) && ops_->SetAtomInvRet(ops_, atom, a.invret) &&
          ops_->SetAtomExactChange(ops_, atom, a.exachg) && ops_->SetAtomSubst(ops_, atom, a.subst) &&
          ops_->SetAtomUnsat(ops_, atom, a.unsat) && ops_->SetAtomRingBonds(ops_, atom, a.rbcnt);
    if (!set) return SetError(V30_ERR_VALUE);
    if (!(options_ & V30_OPT_RGROUPS) && (a.attchpt || !a.rgroups.empty())) {
      dropped_ |= V30_DROPPED_RGROUP_ATOMS;
      a.attchpt = 0;
      a.rgroups.clear();
    }
    // This test follows the clearing above on purpose: without the R-group option a root
    // attachment point is dropped, not refused. With that option it needs a member table or
    // V30_OPT_ROOT_ATTCHPT.
    if (a.attchpt && !member && !(options_ & V30_OPT_ROOT_ATTCHPT)) return SetError(V30_ERR_VALUE);
    set = ops_->SetAtomAttachPoint(ops_, atom, a.attchpt) &&
          ops_->SetAtomRgroups(ops_, atom, static_cast<int32_t>(a.rgroups.size()), a.rgroups.data()) &&
          (a.order.empty() ||
           ops_->SetAtomAttachOrder(ops_, atom, static_cast<int32_t>(a.order.size()), a.order.data()));
    if (!set) return SetError(V30_ERR_VALUE);
  }
  return ExpectEndOf(V30Block::kAtom);
}

bool V30Reader::ReadBondBlock(int32_t count) {
  for (int32_t line = 0; line < count; ++line) {
    bool isEnd = false;
    if (!ReadLogicalLine(&isEnd)) return false;
    int32_t index = 0, type = 0, a1 = 0, a2 = 0, cfg = 0, topo = 0, rxctr = 0;
    if (isEnd || !PositionalInt(&index) || !PositionalInt(&type) || !PositionalInt(&a1) || !PositionalInt(&a2)) {
      return SetError(V30_ERR_FORMAT);
    }
    bool ok = Keywords([&](const std::string& k) {
      int32_t* field = V30SameWord(k, "CFG")     ? &cfg
                       : V30SameWord(k, "TOPO")  ? &topo
                       : V30SameWord(k, "RXCTR") ? &rxctr
                                                 : nullptr;
      if (!field) return 0;
      return KeywordInt(field) ? 1 : -1;
    });
    if (!ok) return false;
    // Get answers -1 for an unknown number, so a bond to an atom absent from this table is a value
    // error.
    int32_t atom1 = atoms_.Get(a1), atom2 = atoms_.Get(a2);
    if (index <= 0 || atom1 < 0 || atom2 < 0) return SetError(V30_ERR_VALUE);
    int32_t bond = ops_->NewBond(ops_, atom1, atom2);
    if (bond < 0 || !bonds_.Set(index, bond)) return SetError(V30_ERR_RESOURCE);
    if (type <= 0) return SetError(V30_ERR_VALUE);
    if (!(options_ & V30_OPT_REACTION) && rxctr) {
      dropped_ |= V30_DROPPED_REACTION;
      rxctr = 0;
    }
    if (!ops_->SetBondType(ops_, bond, type) || !ops_->SetBondConfig(ops_, bond, cfg) ||
        !ops_->SetBondTopology(ops_, bond, topo) || !ops_->SetBondReactingCenter(ops_, bond, rxctr)) {
      return SetError(V30_ERR_VALUE);
    }
  }
  return ExpectEndOf(V30Block::kBond);
}

// The token order is minrep, maxrep, the bond count, then two atom numbers per bond. "LINKNODE 1 3
// 2 2 1 2 3" gives repeats 1 to 3 and the pairs 2-1 and 2-3, handed over as binding indices.
bool V30Reader::ReadLinkNode() {
  int32_t minrep = 0, maxrep = 0, nbonds = 0;
  if (!PositionalInt(&minrep) || !PositionalInt(&maxrep) || !PositionalInt(&nbonds) || nbonds < 0) {
    return SetError(V30_ERR_FORMAT);
  }
  std::vector<int32_t> pairs;
  // The product is taken in 64 bits because twice a large nbonds overflows int32_t. pairs grows
  // with the tokens found, so an inflated count fails at the first missing number instead of
  // reserving memory.
  for (int64_t k = 0; k < 2 * static_cast<int64_t>(nbonds); ++k) {
    int32_t number = 0;
    if (!PositionalInt(&number)) return SetError(V30_ERR_FORMAT);
    int32_t atom = atoms_.Get(number);
    if (atom < 0) return SetError(V30_ERR_VALUE);
    pairs.push_back(atom);
  }
  // No keyword is listed here, but the rest of the line must still be well formed.
  if (!Keywords([](const std::string&) { return 0; })) return false;
  if (!ops_->AddLinkNode(ops_, minrep, maxrep, nbonds, pairs.data())) return SetError(V30_ERR_VALUE);
  return true;
}

// Reads from after BEGIN RGROUP to END RGROUP. Each nested table becomes one member, numbered from
// 0 in file order, and a group without members is accepted.
bool V30Reader::ReadRgroupBlock(int32_t number) {
  int32_t spare = 0;
  if (!ops_->BeginRgroup(ops_, number, &spare)) return SetError(V30_ERR_VALUE);
  int32_t member = 0;
  bool haveLogic = false;
  for (;;) {
    V30LineKind kind;
    V30Block block;
    if (!ReadBlockLine(&kind, &block)) return false;
    // RLOGIC may come once, ahead of the first member.
    if (kind == V30LineKind::kRLogic && !haveLogic && member == 0) {
      int32_t thenop = 0, resth = 0;
      std::string occurrence;
      if (!PositionalInt(&thenop) || !PositionalInt(&resth) || !PositionalText(&occurrence)) {
        return SetError(V30_ERR_FORMAT);
      }
      if (!Keywords([](const std::string&) { return 0; })) return false;
      if (!ops_->SetRLogic(ops_, number, thenop, resth, occurrence.c_str())) return SetError(V30_ERR_VALUE);
      haveLogic = true;
    } else if (kind == V30LineKind::kBegin && block == V30Block::kCtab) {
      if (!ops_->BeginRgroupMember(ops_, number, member)) return SetError(V30_ERR_VALUE);
      // SetError keeps the first code, so the more exact one from ReadTable survives this call.
      if (!ReadTable(true)) return SetError(V30_ERR_VALUE);
      if (!ops_->EndRgroupMember(ops_, number, member)) return SetError(V30_ERR_VALUE);
      ++member;
    } else if (kind == V30LineKind::kEnd && block == V30Block::kRgroup) {
      ops_->EndRgroup(ops_, number);
      return true;
    } else {
      // The end of the body also lands here, so an unclosed R-group is a value error.
      return SetError(V30_ERR_VALUE);
    }
  }
}

// The expected order is the root table, then any number of R-group blocks, then the end line. The
// binding gets FinishRead only if all of that succeeded. The state is reset first, so one reader
// can run again.
int V30Reader::Read() {
  error_ = 0;
  dropped_ = 0;
  ops_->endFlag = 0;
  bool haveRoot = false, haveRgroups = false;
  while (error_ == 0) {
    V30LineKind kind;
    V30Block block;
    if (!ReadBlockLine(&kind, &block)) break;
    if (kind == V30LineKind::kEndLine) break;
    if (kind == V30LineKind::kBegin && block == V30Block::kCtab) {
      // There is one root table, and it must precede the R-groups.
      if (haveRoot || haveRgroups) {
        SetError(V30_ERR_FORMAT);
        break;
      }
      if (!ReadTable(false)) break;
      haveRoot = true;
    } else if (kind == V30LineKind::kBegin && block == V30Block::kRgroup) {
      int32_t number = 0;
      if (!PositionalInt(&number) || !haveRoot) {
        SetError(V30_ERR_FORMAT);
        break;
      }
      if (!(options_ & V30_OPT_RGROUPS)) {
        // With R-groups switched off, the rest of the input is passed over unparsed. error_ is
        // still 0, so the root table is finished as a normal result.
        Drain();
        break;
      }
      if (!ReadRgroupBlock(number)) break;
      haveRgroups = true;
    } else {
      SetError(V30_ERR_FORMAT);
    }
  }
  // A body that ends before its root table was read holds nothing to hand
  // over.
  if (error_ == 0 && !haveRoot) SetError(V30_ERR_FORMAT);
  if (error_ == 0) {
    // The progress callback is optional and is tested before each use; the second call is made
    // only if FinishRead succeeded.
    if (ops_->NotifyProgress) ops_->NotifyProgress(ops_, 1, 2);
    if (!ops_->FinishRead(ops_)) SetError(V30_ERR_VALUE);
    if (error_ == 0 && ops_->NotifyProgress) ops_->NotifyProgress(ops_, 1, 0);
  }
  // A failed read still consumes the remaining lines, so the source does not stop in the middle of
  // the body.
  if (error_ != 0) Drain();
  return error_ == 0 ? 1 : 0;
}

// Runs one read with a fresh reader and answers 1 or 0. The error and dropped pointers may be
// null, in which case locals take the values; otherwise both are written on success as well as on
// failure.
int ReadCtabV3000(int options, CtabV3000Ops* ops, int* error, int* dropped) {
  int e = 0, d = 0;
  if (!error) error = &e;
  if (!dropped) dropped = &d;
  V30Reader reader(ops, options);
  int ok = reader.Read();
  *error = reader.error();
  *dropped = reader.dropped();
  return ok;
}
