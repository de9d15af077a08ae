// The S-group block of the V3000 reading engine: the lines are parsed and
// their member numbers mapped one by one; after a refused value the rest
// of the block is still read, so the input stays in step, but no longer
// applied. PARENT numbers are resolved once the whole block is read.
#include "sketch/molfile/v3000_reader_engine.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// One S-group or DEFAULT line as read. Members hold file numbers until MapSgroupMembers turns them
// into indices in place. Some vectors run in parallel: each CSTATE adds one bond and three reals,
// and each SAP adds one atom, one leaving atom and one id.
struct SgroupLine {
  int32_t index = 0;
  std::string type;
  int32_t ext = 0;
  std::vector<int32_t> atoms, xbonds, cbonds, patoms, xbhead, xbcorr;
  std::vector<double> brackets;  // nine reals each
  std::vector<int32_t> stateBonds;
  std::vector<double> stateVectors;  // three reals each
  std::vector<int32_t> sapAtoms, sapLeaving;
  std::string sapIds;  // each ended by a zero byte
  std::string subtype, connect, label, estate, fieldName, fieldInfo, fieldDisp, queryType, queryOp, fieldData,
      klass;
  bool haveFieldData = false;
  // compno starts at -1 because 0 is a value that is passed on; mult and parent use 0 for not
  // given.
  int32_t mult = 0, parent = 0, compno = -1, style = 0;
};

// A case-insensitive prefix of word (the whole text must match).
bool IsPrefixOf(const std::string& text, const char* word) {
  // "PAR" matches "PAREN", but "PARENS" does not, as it is longer than the word.
  return !text.empty() && text.size() <= std::strlen(word) && strncasecmp(text.c_str(), word, text.size()) == 0;
}

// Maps in place and stops at the first unknown number, which leaves the vector partly converted.
// After a failure the record must be discarded, as ReadSgroupBlock does.
bool MapAll(const V30NumberMap& map, std::vector<int32_t>& v) {
  for (int32_t& e : v) {
    e = map.Get(e);
    if (e < 0) return false;
  }
  return true;
}

}  // namespace

// Parses the keywords of an S-group or DEFAULT line into the record.
static bool ParseSgroupKeywords(V30Reader& r, SgroupLine& g) {
  // The helpers below turn a result into the 1 or -1 that Keywords expects. SetError answers
  // false, so the conditional around it yields -1.
  auto text = [&](std::string* field, size_t keep) {
    // Text keywords take only non-empty values.
    if (r.tokens_.list) return r.SetError(V30_ERR_FORMAT) ? 1 : -1;
    // At most keep characters are stored; an empty value leaves the earlier one in place.
    if (!r.tokens_.value.empty()) *field = r.tokens_.value.substr(0, keep);
    return 1;
  };
  // IntList clears its target, so a repeated ATOMS or XBONDS replaces the first. FIELDDATA,
  // BRKXYZ, CSTATE and SAP further down accumulate instead.
  auto list = [&](std::vector<int32_t>* field) { return r.IntList(field) ? 1 : -1; };
  auto number = [&](int32_t* field) { return r.KeywordInt(field) ? 1 : -1; };
  return r.Keywords([&](const std::string& k) -> int {
    const char* key = k.c_str();
    if (!strcasecmp(key, "ATOMS")) return list(&g.atoms);
    if (!strcasecmp(key, "XBONDS")) return list(&g.xbonds);
    if (!strcasecmp(key, "CBONDS")) return list(&g.cbonds);
    if (!strcasecmp(key, "PATOMS")) return list(&g.patoms);
    if (!strcasecmp(key, "XBHEAD")) return list(&g.xbhead);
    if (!strcasecmp(key, "XBCORR")) return list(&g.xbcorr);
    if (!strcasecmp(key, "MULT")) return number(&g.mult);
    if (!strcasecmp(key, "PARENT")) return number(&g.parent);
    if (!strcasecmp(key, "COMPNO")) return number(&g.compno);
    if (!strcasecmp(key, "SUBTYPE")) return text(&g.subtype, 3);
    if (!strcasecmp(key, "CONNECT")) return text(&g.connect, 3);
    if (!strcasecmp(key, "LABEL")) return text(&g.label, std::string::npos);
    if (!strcasecmp(key, "ESTATE")) return text(&g.estate, std::string::npos);
    if (!strcasecmp(key, "FIELDNAME")) return text(&g.fieldName, std::string::npos);
    if (!strcasecmp(key, "FIELDINFO")) return text(&g.fieldInfo, std::string::npos);
    if (!strcasecmp(key, "FIELDDISP")) return text(&g.fieldDisp, std::string::npos);
    if (!strcasecmp(key, "QUERYTYPE")) return text(&g.queryType, std::string::npos);
    if (!strcasecmp(key, "QUERYOP")) return text(&g.queryOp, std::string::npos);
    if (!strcasecmp(key, "CLASS")) return text(&g.klass, std::string::npos);
    if (!strcasecmp(key, "FIELDDATA")) {
      if (r.tokens_.list) return r.SetError(V30_ERR_FORMAT) ? 1 : -1;
      if (r.tokens_.value.empty()) return 1;
      // Repeated FIELDDATA values become lines of one text: "ab" and then "cd" give "ab", a
      // newline and "cd".
      if (g.haveFieldData) g.fieldData += '\n';
      g.fieldData += r.tokens_.value;
      g.haveFieldData = true;
      return 1;
    }
    if (!strcasecmp(key, "BRKTYP")) {
      if (r.tokens_.list) return r.SetError(V30_ERR_FORMAT) ? 1 : -1;
      const std::string& v = r.tokens_.value;
      // Any prefix of the two words is accepted, so "B" gives 0 and "P" gives 1; other text gives
      // -1, which is passed on to the binding.
      if (!v.empty()) g.style = IsPrefixOf(v, "PAREN") ? 1 : IsPrefixOf(v, "BRACKET") ? 0 : -1;
      return 1;
    }
    std::vector<std::string> e;
    if (!strcasecmp(key, "BRKXYZ")) {
      if (!r.ListElements(&e)) return -1;
      if (e.size() != 6 && e.size() != 9) return r.SetError(V30_ERR_VALUE) ? 1 : -1;
      // A list of six is filled up with three zeros, so each bracket takes nine reals whatever its
      // form. ApplySgroup relies on this when it divides the size by 9.
      for (size_t j = 0; j < 9; ++j) g.brackets.push_back(j < e.size() ? ParseV30Real(e[j]) : 0.0);
      return 1;
    }
    if (!strcasecmp(key, "CSTATE")) {
      if (!r.ListElements(&e)) return -1;
      int32_t bond = 0;
      // One bond number and three vector components. The size is tested before any element is
      // used.
      if (e.size() != 4) return r.SetError(V30_ERR_VALUE) ? 1 : -1;
      if (!ParseV30Int(e[0], &bond)) return r.SetError(V30_ERR_FORMAT) ? 1 : -1;
      g.stateBonds.push_back(bond);
      for (size_t j = 1; j < 4; ++j) g.stateVectors.push_back(ParseV30Real(e[j]));
      return 1;
    }
    if (!strcasecmp(key, "SAP")) {
      if (!r.ListElements(&e)) return -1;
      int32_t atom = 0, leaving = 0;
      if (e.size() != 3) return r.SetError(V30_ERR_VALUE) ? 1 : -1;
      if (!ParseV30Int(e[0], &atom) || !ParseV30Int(e[1], &leaving)) return r.SetError(V30_ERR_FORMAT) ? 1 : -1;
      g.sapAtoms.push_back(atom);
      g.sapLeaving.push_back(leaving);
      // c_str() cuts the id at an embedded zero byte, so each SAP adds exactly one terminator and
      // the ids stay in step with sapAtoms.
      g.sapIds.append(e[2].c_str());
      g.sapIds += '\0';
      return 1;
    }
    return 0;
  });
}

// Maps the member numbers of a parsed line onto the binding's indices;
// false for a number the table does not have.
static bool MapSgroupMembers(const V30NumberMap& atoms, const V30NumberMap& bonds, SgroupLine& g) {
  // The numbers are looked up in the map of their kind, and the record is changed as it goes. It
  // must therefore run once per record; a second run would treat indices as file numbers.
  if (!MapAll(atoms, g.atoms) || !MapAll(atoms, g.patoms) || !MapAll(atoms, g.sapAtoms)) return false;
  for (int32_t& e : g.sapLeaving) {
    // A leaving atom of 0 means there is none and becomes -1. It must be handled before the
    // lookup, which answers -1 for 0 as well and would look like a failure.
    if (e == 0) {
      e = -1;
    } else if ((e = atoms.Get(e)) < 0) {
      return false;
    }
  }
  if (!MapAll(bonds, g.xbonds) || !MapAll(bonds, g.cbonds) || !MapAll(bonds, g.xbhead) ||
      !MapAll(bonds, g.stateBonds)) {
    return false;
  }
  for (size_t k = 0; k < g.xbcorr.size(); ++k) {
    // In these two places an unknown number is stored as -1 and does not refuse the line.
    int32_t b = bonds.Get(g.xbcorr[k]);
    // The second and fourth entries may name no bond.
    if (b < 0 && k != 1 && k != 3) return false;
    g.xbcorr[k] = b;
  }
  return true;
}

// Hands the fields of one S-group to the binding; false at the first
// refusal.
static bool ApplySgroup(CtabV3000Ops* ops, int32_t s, const SgroupLine& g, const std::string& defaultClass) {
  // An empty field counts as success without a call, so the binding hears only of values that were
  // given.
  auto text = [&](V30SetTextFn fn, const std::string& v) { return v.empty() || fn(ops, s, v.c_str()); };
  auto list = [&](V30SetListFn fn, const std::vector<int32_t>& v) {
    return v.empty() || fn(ops, s, static_cast<int32_t>(v.size()), v.data());
  };
  if (!ops->SetSgroupExtIndex(ops, s, g.ext) || !text(ops->SetSgroupSubtype, g.subtype) ||
      !text(ops->SetSgroupConnect, g.connect) || !list(ops->SetSgroupAtoms, g.atoms) ||
      !list(ops->SetSgroupXBonds, g.xbonds) || !list(ops->SetSgroupCBonds, g.cbonds)) {
    return false;
  }
  if (!g.patoms.empty()) {
    // A multiple group that repeats two or more times must name its PATOMS; without them it is
    // refused. The prefix test ignores case.
    if (!list(ops->SetSgroupPAtoms, g.patoms)) return false;
  } else if (strncasecmp(g.type.c_str(), "MUL", 3) == 0 && g.mult >= 2) {
    return false;
  }
  if (g.mult > 0 && !ops->SetSgroupMult(ops, s, g.mult)) return false;
  if (g.compno >= 0 && !ops->SetSgroupCompNo(ops, s, g.compno)) return false;
  if ((!g.xbhead.empty() || !g.xbcorr.empty()) &&
      !ops->SetSgroupXBHeadCorr(ops, s, static_cast<int32_t>(g.xbhead.size()), g.xbhead.data(),
                                static_cast<int32_t>(g.xbcorr.size()), g.xbcorr.data())) {
    return false;
  }
  if (!text(ops->SetSgroupLabel, g.label)) return false;
  if (!g.brackets.empty() &&
      !ops->SetSgroupBrackets(ops, s, static_cast<int32_t>(g.brackets.size() / 9), g.brackets.data())) {
    return false;
  }
  if (!text(ops->SetSgroupEState, g.estate)) return false;
  if (!g.stateBonds.empty() && !ops->SetSgroupCStates(ops, s, static_cast<int32_t>(g.stateBonds.size()),
                                                      g.stateBonds.data(), g.stateVectors.data())) {
    return false;
  }
  // Style 0 is what the record starts with, so it is not passed on.
  if (g.style != 0 && !ops->SetSgroupBracketStyle(ops, s, g.style)) return false;
  if (!text(ops->SetSgroupFieldName, g.fieldName) || !text(ops->SetSgroupFieldInfo, g.fieldInfo) ||
      !text(ops->SetSgroupFieldDisp, g.fieldDisp) || !text(ops->SetSgroupQueryType, g.queryType) ||
      !text(ops->SetSgroupQueryOp, g.queryOp) || !text(ops->SetSgroupFieldData, g.fieldData) ||
      !text(ops->SetSgroupClass, g.klass)) {
    return false;
  }
  if (!g.sapAtoms.empty() &&
      !ops->SetSgroupAttachPoints(ops, s, static_cast<int32_t>(g.sapAtoms.size()), g.sapAtoms.data(),
                                  g.sapLeaving.data(), g.sapIds.data())) {
    return false;
  }
  // A CLASS on the line itself wins over the default. The answer is not checked, so a binding that
  // refuses the default does not refuse the S-group.
  if (g.klass.empty() && !defaultClass.empty()) ops->SetSgroupClass(ops, s, defaultClass.c_str());
  return true;
}

// Lines are parsed, mapped and applied one at a time. After a value error, refused stops all
// further binding calls while parsing continues; a bad line layout or a resource failure returns
// at once.
bool V30Reader::ReadSgroupBlock(int32_t count) {
  if (!(options_ & V30_OPT_SGROUPS)) {
    dropped_ |= V30_DROPPED_SGROUPS;
    for (int32_t line = 0; line < count; ++line) {
      bool isEnd = false;
      if (!ReadLogicalLine(&isEnd)) return false;
      if (isEnd) return SetError(V30_ERR_FORMAT);
    }
    return ExpectEndOf(V30Block::kSgroup);
  }
  struct Entry {
    int32_t sgroup;
    int32_t parent;
  };
  std::vector<Entry> entries;
  std::string defaultClass;
  bool refused = false;  // a value was refused: read on, apply nothing
  bool first = true;
  // A DEFAULT line is not part of the count, so the step is made in the body, for S-group lines
  // alone.
  for (int32_t line = 0; line < count;) {
    bool isEnd = false;
    if (!ReadLogicalLine(&isEnd)) return false;
    if (isEnd) return SetError(V30_ERR_FORMAT);
    SgroupLine g;
    // Looking for DEFAULT consumes the first token. This copy lets an ordinary line be read again
    // from its index.
    V30TokenReader start = tokens_;
    if (first && PositionalToken() && V30SameWord(tokens_.value, "DEFAULT")) {
      first = false;
      if (!ParseSgroupKeywords(*this, g)) {
        // A value error leaves the line structure intact, so reading can go on. SetError keeps the
        // first code, which means error_ stays a value error through later refusals.
        if (error_ != V30_ERR_VALUE) return false;
        refused = true;
      }
      // Of all the keywords parsed from a DEFAULT line, the class is the one that is used.
      defaultClass = g.klass;
      continue;
    }
    first = false;
    tokens_ = start;
    ++line;
    if (!PositionalInt(&g.index) || !PositionalText(&g.type) || !PositionalInt(&g.ext)) {
      return SetError(V30_ERR_FORMAT);
    }
    // Shortened to three characters; shorter types stay as they are.
    g.type.resize(std::min<size_t>(g.type.size(), 3));
    if (!ParseSgroupKeywords(*this, g)) {
      if (error_ != V30_ERR_VALUE) return false;
      refused = true;
    }
    if (refused) continue;
    if (!MapSgroupMembers(atoms_, bonds_, g)) {
      SetError(V30_ERR_VALUE);
      refused = true;
      continue;
    }
    int32_t s = ops_->NewSgroup(ops_, g.type.c_str());
    // Set also refuses an index of 0 or less, so that ends with the same code as a number used
    // twice.
    if (s < 0 || !sgroups_.Set(g.index, s)) return SetError(V30_ERR_RESOURCE);
    // A parent may stand on a later line, so its number is kept as read and looked up after the
    // loop.
    entries.push_back({s, g.parent});
    if (!ApplySgroup(ops_, s, g, defaultClass)) {
      SetError(V30_ERR_VALUE);
      refused = true;
    }
  }
  if (!refused) {
    for (const Entry& e : entries) {
      // Parent 0 means the S-group has none.
      if (e.parent == 0) continue;
      int32_t parent = sgroups_.Get(e.parent);
      if (parent < 0 || !ops_->SetSgroupParent(ops_, e.sgroup, parent)) {
        SetError(V30_ERR_VALUE);
        break;
      }
    }
  }
  if (error_ != 0 && error_ != V30_ERR_VALUE) return false;
  // The END line is consumed even after a refusal, and a missing one is still noticed; the block
  // succeeds only if no code was set on the way.
  bool closed = ExpectEndOf(V30Block::kSgroup);
  return closed && error_ == 0;
}
