// Label visibility and the typed-label grammar.
#include "sketch/chem/records/atom_labels.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/perception/valence_check.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_template.h"
#include "sketch/seams/shell_seam.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Decides which atoms show a label or extra marks, and parses typed label text into an atom
// record. A label is read left to right: an optional mass, then an atom list, an R-group list or
// an element, then suffixes such as charge and radical. Parsed values go straight into the record,
// while an attribute mask notes which of them the label sets. The record owns its list and value
// text, so a failed label parse frees them.
uint32_t HShow(const SkAtom* a) { return (a->flags >> kAtomShiftHShow) & 3; }
uint32_t HPos(const SkAtom* a) { return (a->flags >> kAtomShiftHPos) & 0xF; }
bool Has(const SkAtom* a, uint32_t bit) { return (a->flags & bit) != 0; }

// The template mask a typed label starts from: everything but the number,
// the display switches and the dot and margin sizes.
constexpr uint32_t kLabelKeeps = kAttrHPosAgree | kAttrShowNumber | kAttrShowValence | kAttrShowValue |
                                 kAttrNumber | kAttrDotWidth | kAttrMarginWidth;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void Trim(char* t) {
  size_t b = 0;
  while (IsBlank(t[b])) ++b;
  if (b) std::memmove(t, t + b, std::strlen(t + b) + 1);
  size_t n = std::strlen(t);
  while (n > 0 && (t[n - 1] == ' ' || t[n - 1] == '\n' || t[n - 1] == '\r')) t[--n] = 0;
}

// "NOT[" or "NOT [" in any case at k; b receives the position of "[".
bool StartsNotList(const std::string& T, size_t k, size_t* b) {
  auto is = [&](size_t i, char c) { return i < T.size() && std::toupper(static_cast<unsigned char>(T[i])) == c; };
  if (!is(k, 'N') || !is(k + 1, 'O') || !is(k + 2, 'T')) return false;
  size_t i = k + 3;
  if (i < T.size() && T[i] == ' ') ++i;
  if (i >= T.size() || T[i] != '[') return false;
  *b = i;
  return true;
}

// A token cut to its first four characters.
std::string Token(const std::string& t) { return t.substr(0, 4); }

// Reads tokens separated by ',' up to the closing character; false when
// it is missing. end receives the position after the closing character.
bool ReadTokens(const std::string& T, size_t from, char close, std::vector<std::string>* out, size_t* end) {
  size_t k = from;
  std::string cur;
  while (k < T.size()) {
    char c = T[k];
    // The token before the closing character is added even when empty, so "[]" yields one empty
    // token, which ReadAtomList rejects.
    if (c == close) {
      out->push_back(Token(cur));
      *end = k + 1;
      return true;
    }
    if (c == ',') {
      out->push_back(Token(cur));
      cur.clear();
    } else {
      cur += c;
    }
    ++k;
  }
  return false;
}

// "[C,N,O]" (or "NOT [" ...): members known to the element table, neither
// "R#" nor "L", each once.
bool ReadAtomList(const std::string& T, size_t bracket, int32_t kind, SkAtom* R, size_t* end) {
  std::vector<std::string> tokens;
  if (!ReadTokens(T, bracket + 1, ']', &tokens, end)) return false;
  std::vector<int32_t> members;
  for (const std::string& t : tokens) {
    if (t == "R#" || t == "L" || t.empty()) return false;
    int32_t e = SymbolToAtomicNumber(t.c_str());
    if (e < 0 || IsRGroupOrListCode(e)) return false;
    for (int32_t m : members)
      if (m == e) return false;
    members.push_back(e);
  }
  // The list is created only after every member has passed, so a rejected text allocates nothing.
  if (!SkNewAtomRecList(R)) return false;
  for (int32_t m : members) SkAddAtomRecListElement(R, m);
  R->element = kind;
  return true;
}

// "R1R2": R-group numbers 1..32. false when the part fails (the text is
// then read as an element symbol).
bool ReadRGroupList(const std::string& T, size_t at, SkAtom* R, size_t* end) {
  std::vector<int32_t> numbers;
  size_t k = at;
  while (k < T.size() && (T[k] == 'R' || T[k] == 'r')) {
    size_t d = k + 1;
    int32_t n = 0;
    while (d < T.size() && std::isdigit(static_cast<unsigned char>(T[d]))) {
      // The cap avoids overflow: "R12345" stops at 1234, which the range test still refuses.
      if (n < 1000) n = n * 10 + (T[d] - '0');
      ++d;
    }
    if (d == k + 1) {
      // An R without a number fails only at the start, so "Rb" can still be read as an element.
      if (numbers.empty()) return false;
      break;
    }
    if (d < T.size() && T[d] != 'R' && T[d] != 'r') return false;
    bool repeated = false;
    for (int32_t m : numbers) repeated = repeated || m == n;
    // A number out of range or repeated ends the list but keeps what came before: "R1R40" gives a
    // list of 1 and leaves end at the second R.
    if (n < 1 || n > 32 || repeated) {
      if (numbers.empty()) return false;
      break;
    }
    numbers.push_back(n);
    k = d;
  }
  if (numbers.empty()) return false;
  if (!SkNewAtomRecList(R)) return false;
  for (int32_t m : numbers) SkAddAtomRecListElement(R, m);
  R->element = kElemRGroup;
  *end = k;
  return true;
}

// Reads the suffixes of a label. Each suffix method writes to R and M and returns the next
// position or npos. T and M belong to the caller and must outlive the parser.
struct Parser {
  const std::string& T;
  SkAtom* R;
  uint32_t* M;

  void SetFlag(uint32_t bit, bool on) { R->flags = on ? (R->flags | bit) : (R->flags & ~bit); }

  // A suffix starting at k; the position after it, or npos when the
  // character starts none or the suffix fails.
  size_t Suffix(size_t k) {
    char c = T[k];
    if (c == '.') return ReactionGroup(k);
    if (c == '(') return QueryGroup(k);
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-') return Charge(k);
    if (c == ':') {
      R->rad = 1;
      *M |= kAttrRadical;
      return k + 1;
    }
    if (c == '^') {
      if (k + 1 < T.size() && T[k + 1] == '^') {
        R->rad = 3;
        *M |= kAttrRadical;
        return k + 2;
      }
      return std::string::npos;
    }
    if (c == '<') return ValueText(k);
    return std::string::npos;
  }

  size_t ReactionGroup(size_t k) {
    std::vector<std::string> tokens;
    size_t end = 0;
    // ".ret,ext." sets stereo 2 and the exact-change flag, while ".foo." or a dot without a
    // partner falls back to a radical. No stereo or exact-change value is stored until all tokens
    // have passed.
    bool ok = ReadTokens(T, k + 1, '.', &tokens, &end);
    int32_t stereo = 0;
    bool ext = false;
    for (const std::string& t : tokens) {
      if (!ok) break;
      if (t == "inv")
        stereo = 1;
      else if (t == "ret")
        stereo = 2;
      else if (t == "ext")
        ext = true;
      else
        ok = false;
    }
    if (!ok) {
      // Not a reaction group: the dot is a doublet radical.
      R->rad = 2;
      *M |= kAttrRadical;
      return k + 1;
    }
    if (stereo) SkAtomSetField(&R->flags, kAtomShiftRxnStereo, 3, static_cast<uint32_t>(stereo));
    if (ext) R->flags |= kAtomExactChange;
    *M |= kAttrRxnStereo | (ext ? kAttrExactChange : 0);
    return end;
  }

  size_t QueryGroup(size_t k) {
    std::vector<std::string> tokens;
    size_t end = 0;
    if (!ReadTokens(T, k + 1, ')', &tokens, &end)) return std::string::npos;
    // "(r2,s*)" gives rbcount 2 and substcount -2. "r0" gives -1, which keeps an explicit zero
    // apart from the 0 of a cleared record.
    bool u = false, r = false, s = false;
    int8_t rb = 0, sc = 0;
    for (const std::string& t : tokens) {
      if (t == "u") {
        u = true;
        continue;
      }
      if (t.size() < 2 || (t[0] != 'r' && t[0] != 's')) return std::string::npos;
      int8_t v;
      if (t[1] == '*')
        v = -2;
      else if (std::isdigit(static_cast<unsigned char>(t[1])))
        v = t[1] == '0' ? -1 : static_cast<int8_t>(t[1] - '0');
      else
        return std::string::npos;
      if (t[0] == 'r') {
        r = true;
        rb = v;
      } else {
        s = true;
        sc = v;
      }
    }
    // Fields are written only once the whole group is valid. Each group settles all three mask
    // bits: "(r2)" marks ring bonds and unmarks the other two.
    if (u) R->flags |= kAtomUnsat;
    if (r) R->rbcount = rb;
    if (s) R->substcount = sc;
    *M = u ? (*M | kAttrUnsat) : (*M & ~kAttrUnsat);
    *M = r ? (*M | kAttrRingBonds) : (*M & ~kAttrRingBonds);
    *M = s ? (*M | kAttrSubstCount) : (*M & ~kAttrSubstCount);
    return end;
  }

  size_t Charge(size_t k) {
    // Digits come before the sign: "2+" gives a charge of 2 and "3-" gives -3. Digits without a
    // sign are no charge.
    size_t d = k;
    int32_t n = 0;
    while (d < T.size() && std::isdigit(static_cast<unsigned char>(T[d]))) {
      if (n < 1000) n = n * 10 + (T[d] - '0');
      ++d;
    }
    if (d >= T.size() || (T[d] != '+' && T[d] != '-')) return std::string::npos;
    if (d == k) {
      // A sign alone counts 1 only at the end of the label.
      if (d + 1 != T.size()) return std::string::npos;
      n = 1;
    }
    // The charge field holds -15..15.
    if (n == 0 || n > 15) return std::string::npos;
    R->chg = static_cast<int8_t>(T[d] == '+' ? n : -n);
    *M |= kAttrCharge;
    return d + 1;
  }

  size_t ValueText(size_t k) {
    size_t close = T.find('>', k + 1);
    if (close == std::string::npos || close == k + 1) return std::string::npos;
    std::string v = T.substr(k + 1, close - k - 1).substr(0, kMaxLabelText);
    SkSetAtomRecValueText(R, v.c_str());
    R->flags |= kAtomShowValue;
    *M |= kAttrValueText;
    return close + 1;
  }
};

// Needed when a label fails partway, because an earlier part may already have allocated the list
// or the value text.
void FailLabel(SkAtom* R) {
  SkFreeAtomList(R);
  SkFreeAtomValueText(R);
}

}  // namespace

int ShowsImplicitHydrogens(const SkAtom* a) {
  if (!a) return 0;
  switch (HShow(a)) {
    case 1:
      return a->element != kElemCarbon;
    case 2:
      // Mode 2 adds to mode 1 the carbons with fewer than two bonds, such as chain ends.
      return a->element != kElemCarbon || a->bondCount < 2;
    case 3:
      return 1;
    default:
      return 0;
  }
}

// Any element but carbon shows its label. A carbon needs a reason, such as a charge, a query
// feature, a radical, visible hydrogens or having no bonds.
int AtomRecLabelShown(const SkAtom* a) {
  if (!a) return 0;
  if (a->element != kElemCarbon) return 1;
  if (Has(a, kAtomShowCarbon) || a->bondCount == 0 || a->chg != 0 || a->msdif != 0 || Has(a, kAtomH0) ||
      Has(a, kAtomUnsat) || a->substcount != 0 || Has(a, kAtomExactChange) || a->rbcount != 0)
    return 1;
  if (a->valence != 0 && Has(a, kAtomShowValence)) return 1;
  if (ShowsImplicitHydrogens(a) && HPos(a) < 5 && GetImplicitHydrogens(a) > 0) return 1;
  return a->rad != 0 || a->alias ? 1 : 0;
}

int IsAtomLabelShown(Sketch* s, int32_t atom) { return AtomRecLabelShown(SkAtomItem(s, atom)); }

int SkAtomDrawsExtras(const SkAtom* a) {
  if (!a || Has(a, kAtomBlankAlias)) return 0;
  if (Has(a, kAtomShowNumber) || AtomRecLabelShown(a) || (a->value && Has(a, kAtomShowValue)) || a->alias ||
      a->substcount != 0 || a->rbcount != 0 || Has(a, kAtomUnsat) || SkAtomField(a->flags, kAtomShiftRxnStereo, 3) ||
      Has(a, kAtomExactChange) || Has(a, kAtomFixedAtom) || SkAtomMapNumberShown(a))
    return 1;
  return GetDebugNumberingMode() ? 1 : 0;
}

int SkAtomHasAnnotations(const SkAtom* a) {
  if (!a || Has(a, kAtomBlankAlias)) return 0;
  // These three count as annotations although SkAtomDrawsExtras does not test them, so the two
  // answers can differ.
  if (Has(a, kAtomStereoCare) || HPos(a) >= 5 || SkAtomField(a->flags, kAtomShiftRGroupAtch, 3)) return 1;
  return SkAtomDrawsExtras(a);
}

int SkAtomItemHasAnnotations(Sketch* s, int32_t atom) { return SkAtomHasAnnotations(SkAtomItem(s, atom)); }

int ParseAtomLabel(char* text, SkAtom* R) {
  if (!R) return 0;
  // Clears without freeing, so R must not own a list or value text on entry, or they would leak.
  std::memset(R, 0, sizeof *R);
  SetFullAttrMask(&R->attrMask);
  R->attrMask &= ~kLabelKeeps;
  const SkDrawSettings* d = GetDrawSettings();
  SkAtomSetField(&R->flags, kAtomShiftHShow, 3, d ? static_cast<uint32_t>(d->hydrogenDisplay) : 0);
  return ParseAtomLabelText(text, R);
}

// Parses into a record the caller has prepared, attrMask included. On 0 the mask is unchanged, but
// other fields may already hold parsed values, so the record must be discarded.
int ParseAtomLabelText(char* text, SkAtom* R) {
  if (!text || !R) return 0;
  Trim(text);
  const std::string T(text);
  uint32_t M = R->attrMask;
  if (T.empty()) {
    R->element = kElemCarbon;
    R->flags &= ~kAtomShowCarbon;
    R->attrMask = M | kAttrElement;
    return 1;
  }
  size_t k = 0;
  // Digits are taken only while mass is at most 999, so it cannot overflow; the largest result is
  // 9999.
  int32_t mass = 0;
  while (k < T.size() && std::isdigit(static_cast<unsigned char>(T[k])) && mass <= 999) mass = mass * 10 + (T[k++] - '0');
  bool known = false;
  if (k < T.size()) {
    char c = T[k];
    size_t end = 0;
    size_t b = k;
    bool notList = StartsNotList(T, k, &b);
    if (c == '[' || notList) {
      if (!ReadAtomList(T, notList ? b : k, notList ? kElemNotList : kElemList, R, &end)) {
        FailLabel(R);
        return 0;
      }
      known = true;
      k = end;
    } else if ((c == 'R' || c == 'r') && ReadRGroupList(T, k, R, &end)) {
      known = true;
      k = end;
    }
  }
  Parser p{T, R, &M};
  size_t elementStart = k;
  // For "13C2+" mass is 13 and elementStart is 2. C starts no suffix, so k moves to the 2, where
  // Charge takes "2+". Only then is "C", the text before the suffix, looked up as the element.
  while (k < T.size()) {
    size_t next = p.Suffix(k);
    if (next == std::string::npos) {
      // Once the element is known, the first text that is no suffix ends the parse and the rest is
      // ignored.
      if (known) break;
      ++k;
      // At the end of the text control falls through with npos, so a label without suffixes still
      // gets its element.
      if (k < T.size()) continue;
    }
    if (!known) {
      // The element text runs up to this suffix or to the end.
      size_t stop = next == std::string::npos ? T.size() : k;
      std::string sym = T.substr(elementStart, stop - elementStart);
      int32_t h = 0;
      int32_t e = sym.empty() ? -1 : ParseHydrideAlias(sym.c_str(), &h);
      if (e < 0 || h != 0) {
        FailLabel(R);
        return 0;
      }
      R->element = e;
      known = true;
    }
    if (next == std::string::npos) break;
    k = next;
  }
  // Reached by text with nothing after the mass, such as "13".
  if (!known) {
    FailLabel(R);
    return 0;
  }
  R->flags &= ~kAtomShowCarbon;
  if (mass > 0) {
    // With a nominal mass of 12, "13" gives 1 and "12" gives -19, a nonzero value that still makes
    // AtomRecLabelShown show the label. Differences outside -18..12 are stored as 0.
    int32_t diff = mass - GetElementNominalMass(R->element);
    R->msdif = static_cast<int8_t>(diff == 0 ? -19 : (diff < -18 || diff > 12) ? 0 : diff);
    M |= kAttrMassDiff;
  }
  R->attrMask = M | kAttrElement;
  return 1;
}

// Changes only the element, its list and the carbon flag; an unknown text returns -1 and leaves
// the record as it was.
int32_t ParseAtomSymbol(const char* text, SkAtom* a) {
  if (!text || !a) return -1;
  while (IsBlank(*text)) ++text;
  std::string T(text);
  while (!T.empty() && IsBlank(T.back())) T.pop_back();
  SkAtom work = *a;
  // Detaches the copy from the list that a owns, so a failed attempt cannot free or extend it.
  work.list = 0;
  size_t end = 0;
  size_t b = 0;
  bool notList = StartsNotList(T, 0, &b);
  bool list = (!T.empty() && T[0] == '[' && ReadAtomList(T, 0, kElemList, &work, &end)) ||
              (notList && ReadAtomList(T, b, kElemNotList, &work, &end)) ||
              (!T.empty() && (T[0] == 'R' || T[0] == 'r') && ReadRGroupList(T, 0, &work, &end));
  if (list) {
    // The old list goes first, then ownership of the new one passes to a, so work must not free it
    // afterwards.
    SkFreeAtomList(a);
    a->list = work.list;
    a->element = work.element;
    return a->element;
  }
  SkFreeAtomList(&work);
  int32_t e = T.empty() ? -1 : SymbolToAtomicNumber(T.c_str());
  std::string lower;
  for (char c : T) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool show = false;
  if (e < 0 && (lower == "c(hide)" || lower == "c(show)")) {
    e = kElemCarbon;
    show = lower == "c(show)";
  }
  if (e < 0) return -1;
  a->element = e;
  // Plain "C" clears the flag just as "C(hide)" does.
  if (e == kElemCarbon) a->flags = show ? (a->flags | kAtomShowCarbon) : (a->flags & ~kAtomShowCarbon);
  return e;
}
