// SMILES reader: this converter's own dialect. Hydrogen counts of bracket
// atoms are kept (an aromatic [nH] needs its H to find its double bonds), a
// digit after a bond symbol is a ring closure made with that bond, an
// implied carbon stands where ring digits follow ')', and fifteen
// ring-closure numbers are usable at a time: the digits 0 to 9 and %10 to
// %14 (a bracket atom's or a bond symbol's). A higher % number, which the
// closure bits cannot hold, is refused rather than left without its bond.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/aromatic_kekule.h"
#include "converter/formats/double_bond_config.h"
#include "converter/formats/molfile.h"
#include "converter/formats/organic_valences.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/smiles.h"
#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/perception/stereo.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

constexpr int kBranchDepth = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr int kRingNumbers = 15;  // closure numbers 0 to 14 make ring bonds
constexpr uint8_t kAromaticBit = 0x10;

// What the last token was, for a digit that follows it: after a bond
// symbol the digit closes a ring with that bond, after ')' it starts an
// implied carbon, after a ring-closure token it is one more closure.
enum Follow : char { kAfterOther = 0, kAfterBond, kAfterClose, kAfterRing };
Follow follows = kAfterOther;

// Where the tokenizer met what it does not take, for the message: the
// character, or the end of the text inside a bracket atom.
const char* error_at = nullptr;
SmilesStop last_stop;

int16_t Refuse(const char* at, int16_t* code) {
  error_at = at;
  *code = -1;
  return -1;
}

uint16_t RingBit(long n) { return n >= 0 && n < kRingNumbers ? static_cast<uint16_t>(1u << n) : 0; }

// The number of a "%" closure, p after the "%"; -1 when the closure bits
// cannot hold it. A "%" with no digit after it counts as 0.
long PercentNumber(const char** p) {
  long n = 0;
  for (int k = 0; IsDigit(**p); ++*p) {
    if (k++ < 11) n = n * 10 + (**p - '0');
  }
  return n < kRingNumbers ? n : -1;
}

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsLetter(char c) { return IsLower(c) || (c >= 'A' && c <= 'Z'); }

void SetSymbol(AtomRec* atom, const char sym[3]) {
  uint16_t code = QvxElementCode(sym);
  if (code) {
    atom->atom_code = code;
    atom->hydrogens = static_cast<uint8_t>(QvxElementValence(atom) & 0x0F);
  } else {
    atom->atom_code = static_cast<uint16_t>(static_cast<uint8_t>(sym[0]) |
                                            (static_cast<uint8_t>(sym[1]) << 8));
    atom->hydrogens = 0;
  }
}

const char* RingDigits(const char* p, AtomRec* atom) {
  while (IsDigit(*p)) atom->mark = static_cast<int16_t>(atom->mark | RingBit(*p++ - '0'));
  return p;
}

const char* Bracket(const char* p, AtomRec* atom, int16_t* code) {
  long mass = 0;
  for (int n = 0; IsDigit(*p); ++p) {
    if (n++ < 11) mass = mass * 10 + (*p - '0');
  }
  atom->mass = static_cast<uint8_t>(mass % 256);
  if (!*p) {
    Refuse(p, code);
    return nullptr;
  }
  // A symbol starts with a letter ("*" is any atom): anything else in its
  // place is a changed byte, not an element.
  if (!IsLetter(*p) && *p != '*') {
    Refuse(p, code);
    return nullptr;
  }
  char sym[3] = {*p++, 0, 0};
  if (IsLower(sym[0])) {
    atom->ring_flags |= kAromaticBit;
    sym[0] = static_cast<char>(sym[0] - 'a' + 'A');
  }
  if (IsLower(*p)) sym[1] = *p++;
  SetSymbol(atom, sym);
  while (*p != ']') {
    char c = *p;
    // A blank or line end ends the SMILES, so a bracket open across one is
    // a broken text; brackets, branches and the "~" and "," of no SMILES
    // never stand inside a bracket atom.
    if (static_cast<unsigned char>(c) <= ' ' || std::strchr("[()~,", c)) {
      Refuse(p, code);
      return nullptr;
    }
    ++p;
    if (c == '@') {
      atom->parity = atom->parity == 0 ? 2 : 1;
    } else if (c == '+' || c == '-') {
      int sign = c == '+' ? 1 : -1;
      int value = 1;
      if (IsDigit(*p)) {
        value = *p - '0';
        while (IsDigit(*p)) ++p;
      } else if (*p == c) {
        value = 2;
        ++p;
      }
      QvxSetCharge(atom, sign * value);
    } else if (c == 'H') {
      // The count counts as bonds of the atom: the high nibble, as for
      // hydrogens folded from explicit atoms.
      int count = 1;
      if (IsDigit(*p)) count = *p++ - '0';
      atom->hydrogens = static_cast<uint8_t>((count << 4) | (atom->hydrogens & 0x0F));
    }
  }
  ++p;
  if (*p == '%') {
    const char* percent = p++;
    long n = PercentNumber(&p);
    if (n < 0) {
      Refuse(percent, code);
      return nullptr;
    }
    atom->mark = static_cast<int16_t>(atom->mark | RingBit(n));
  } else {
    p = RingDigits(p, atom);
  }
  *code = 1;
  return p;
}

}  // namespace

const char* QvxSmilesToken(const char* p, AtomRec* atom, int16_t* code) {
  if (!p) {
    *code = 0;
    return nullptr;
  }
  char c = *p;
  error_at = nullptr;
  Follow before = follows;
  if (!IsDigit(c) && c != '%') follows = kAfterOther;
  atom->ring_flags = 0;
  atom->mark = 0;
  atom->mass = 0;
  atom->parity = 0;
  QvxSetCharge(atom, 0);
  char sym[3] = {0, 0, 0};
  switch (c) {
    case 'B': case 'C': case 'N': case 'O': case 'P': case 'S': case 'F': case 'I':
      sym[0] = *p++;
      if (sym[0] == 'B' && *p == 'r') sym[1] = *p++;
      if ((sym[0] == 'C' || sym[0] == 'B') && *p == 'l') sym[1] = *p++;
      SetSymbol(atom, sym);
      *code = 1;
      return RingDigits(p, atom);
    case 'c': case 'n': case 'o': case 'p': case 's':
      sym[0] = static_cast<char>(*p++ - 'a' + 'A');
      atom->ring_flags |= kAromaticBit;
      SetSymbol(atom, sym);
      *code = 1;
      return RingDigits(p, atom);
    case '[':
      return Bracket(p + 1, atom, code);
    case '-': case '=': case '#': case ':': case '/': case '\\':
      follows = kAfterBond;
      *code = c;
      return p + 1;
    case ')':
      follows = kAfterClose;
      *code = c;
      return p + 1;
    case '(': case '.':
      *code = c;
      return p + 1;
    case ' ': case '\t':
      // A tab separates the name as a blank does (most programs write one).
      while (*p && *p != '\r' && *p != '\n') ++p;
      *code = 0;
      if (!*p) return nullptr;
      return p + 1;
    case '\r': case '\n':
      *code = 0;
      return p + 1;
    case 0: case 26:
      *code = 0;
      return nullptr;
    default:
      break;
  }
  if ((IsDigit(c) || c == '%') && (before == kAfterBond || before == kAfterRing)) {
    // One closure number: a bond symbol before it belongs to it alone.
    follows = kAfterRing;
    if (c == '%') {
      const char* percent = p++;
      long n = PercentNumber(&p);
      if (n < 0) {
        Refuse(percent, code);
        return p;
      }
      atom->mark = static_cast<int16_t>(RingBit(n));
    } else {
      atom->mark = static_cast<int16_t>(RingBit(c - '0'));
      ++p;
    }
    *code = kSmilesRingToken;
    return p;
  }
  if (IsDigit(c) && before == kAfterClose) {
    follows = kAfterOther;
    sym[0] = 'C';
    SetSymbol(atom, sym);
    *code = 1;
    return RingDigits(p, atom);
  }
  Refuse(p, code);
  return p + 1;
}

namespace {
// Records where a text stopped being read, for the message.
int StopAt(const char* text, const char* at) {
  SmilesStop stop;
  stop.line = 1;
  const char* line_start = text;
  for (const char* p = text; p < at && *p; ++p) {
    if (*p == '\n') {
      ++stop.line;
      line_start = p + 1;
    }
  }
  stop.position = static_cast<int>(at - line_start) + 1;
  stop.character = *at;
  last_stop = stop;
  return 0;
}
}  // namespace

SmilesStop QvxSmilesLastStop() { return last_stop; }

std::string QvxSmilesStopText(const SmilesStop& stop, int first_line) {
  if (stop.line <= 0) return std::string();
  char what[32];
  const unsigned char c = static_cast<unsigned char>(stop.character);
  if (c == 0) {
    std::snprintf(what, sizeof what, "the end of the text");
  } else if (c == '\r' || c == '\n') {
    std::snprintf(what, sizeof what, "the end of the line");
  } else if (c < 32 || c >= 127) {
    std::snprintf(what, sizeof what, "character 0x%02X", c);
  } else {
    std::snprintf(what, sizeof what, "character '%c'", c);
  }
  return "line " + std::to_string(stop.line + first_line - 1) + ", position " + std::to_string(stop.position) +
         ", " + what;
}

int QvxPointerIsSmiles(const char* text) {
  last_stop = SmilesStop{};
  if (!text) return 0;
  HmTrace("QvxPointerIsSmiles: %.15s", text);
  bool bracket = false;
  for (const char* p = text; static_cast<unsigned char>(*p) > ' '; ++p) {
    if (*p == '[') {
      if (bracket) return StopAt(text, p);
      bracket = true;
      const char* q = p + 1;
      while (static_cast<unsigned char>(*q) > ' ' && *q != ']') ++q;
      if (*q != ']') return StopAt(text, p);
    } else if (*p == ']') {
      bracket = false;
    } else if (!bracket && (*p == '@' || *p == 'H')) {
      return StopAt(text, p);
    }
  }
  AtomRec scratch{};
  follows = kAfterOther;
  int tokens = 0, lines = 0;
  bool after_end = false;
  const char* p = text;
  while (p) {
    int16_t code = 0;
    p = QvxSmilesToken(p, &scratch, &code);
    if (code == 0) {
      after_end = true;
      continue;
    }
    if (code == -1 && !after_end) return StopAt(text, error_at ? error_at : text);
    if (after_end) ++lines;
    after_end = false;
    ++tokens;
  }
  return tokens ? lines + 1 : 0;
}

namespace {
// Plain text as QvxBufferIsText takes it, but a tab, which parts the name
// from the SMILES in most programs' files, counts as text.
bool IsSmilesText(FileBuffer* b) {
  HbSeek(b, 0, 0);
  for (int i = 0; i < 20; ++i) {
    int c = HbGetByte(b);
    if (c < 0) break;
    if ((c >= 1 && c <= 8) || c == 11 || c == 12 || (c >= 14 && c <= 31)) return false;
  }
  HbSeek(b, 0, 0);
  return true;
}
}  // namespace

int QvxBufferIsSmiles(FileBuffer* b) {
  if (!IsSmilesText(b)) {
    HmTrace("QvxBufferIsSmiles: Buffer not ASCII");
    return 0;
  }
  int n = 0;
  std::vector<char> text = QvxBufferTextHead(b, &n);
  HmTrace("QvxBufferIsSmiles: Buffer size %d, %02x", n, static_cast<unsigned char>(text[0]));
  return QvxPointerIsSmiles(text.data());
}

namespace {

struct Builder {
  int16_t slot;
  int max_atoms, max_bonds;

  bool Bonded(int a, int b) const {
    int nb = QvxBondCount(slot);
    for (int i = 1; i <= nb; ++i) {
      const BondRec* r = QvxBond(slot, i);
      if ((r->atom1 == a && r->atom2 == b) || (r->atom1 == b && r->atom2 == a)) return true;
    }
    return false;
  }
  bool AddBond(int a, int b, uint16_t type, uint16_t marks) {
    MolHeader* h = QvxHeader(slot);
    if (h->bond_count >= max_bonds) return false;
    ++h->bond_count;
    BondRec* r = QvxBond(slot, h->bond_count);
    *r = BondRec{};
    r->atom1 = static_cast<uint16_t>(a);
    r->atom2 = static_cast<uint16_t>(b);
    r->bond_type = type;
    r->db_marks = marks;
    return true;
  }
  bool Aromatic(int a) const { return QvxAtom(slot, a)->ring_flags & kAromaticBit; }
};

// The closure numbers of an atom token in the order written (the bits of
// its mark lose that order): after the symbol or the bracket, digits or one
// "%" number.
std::vector<int> WrittenClosures(const char* start, const char* end) {
  std::vector<int> numbers;
  const char* p = start;
  if (p < end && *p == '[') {
    while (p < end && *p != ']') ++p;
    if (p < end) ++p;
  } else {
    while (p < end && ((*p >= 'A' && *p <= 'Z') || IsLower(*p))) ++p;
  }
  while (p < end) {
    if (*p == '%') {
      ++p;
      long n = PercentNumber(&p);
      if (n >= 0) numbers.push_back(static_cast<int>(n));
    } else if (IsDigit(*p)) {
      numbers.push_back(*p++ - '0');
    } else {
      ++p;
    }
  }
  return numbers;
}

// "@" and "@@" name the turn of the neighbours in the order their bonds are
// written, a closure digit standing where it is written and the bracket's
// hydrogen right after the atom before the centre. The store's parity
// counts the members in atom-number order instead, the centre standing for
// its hydrogen; an odd rearrangement between the two turns the parity over.
// A hydrogen atom the finishing steps fold into the centre counts as the
// centre too.
void ParityToAtomOrder(int16_t slot, int centre, const std::vector<int>& written) {
  AtomRec* a = QvxAtom(slot, centre);
  int p = a->parity & 3;
  if (p != 1 && p != 2) return;
  // With four bonds of its own the centre has no place among its members.
  int bonded = 0;
  for (int m : written) bonded += m > 0 && m != centre;
  std::vector<int> members;
  for (int m : written) {
    if (m <= 0) continue;  // a closure left open made no bond
    if (m == centre) {
      if (bonded < 4) members.push_back(centre);
      continue;
    }
    const AtomRec* o = QvxAtom(slot, m);
    bool folded = o->atom_code == kCodeH && o->mass != 2 && o->mass != 3;
    members.push_back(folded ? centre : m);
  }
  if (members.size() != 4) return;
  int inversions = 0;
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = i + 1; j < 4; ++j) {
      if (members[i] == members[j]) return;
      inversions += members[i] > members[j];
    }
  }
  if (inversions & 1) a->parity = static_cast<uint16_t>((a->parity & ~3u) | (p ^ 3));
}

// A bracket atom's hydrogen count is exact. Where it and the bonds leave
// the atom short of its usual valence the atom is a radical ([CH3], [OH]),
// where they pass it the atom is hypervalent ([SH4]); either way the atom
// keeps its total valence, so that a molfile says the same to readers that
// fill atoms up with hydrogens. Charged and aromatic atoms keep the rules
// of their own.
void KeepBracketHydrogens(int16_t slot, int n) {
  AtomRec* a = QvxAtom(slot, n);
  if (a->atom_code == kCodeH || (a->ring_flags & kAromaticBit) || QvxGetCharge(a)) return;
  char sym[4] = {0};
  QvxElementSymbol(a, sym);
  sym[2] = 0;
  if (sym[1] >= 'A' && sym[1] <= 'Z') sym[1] = static_cast<char>(sym[1] - 'A' + 'a');
  const int* valences = fyfmt::OrganicValences(sym);
  if (!valences) return;
  int sum = 0;
  for (int i = 1; i <= QvxBondCount(slot); ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 != n && b->atom2 != n) continue;
    switch (b->bond_type) {
      case kBondSingle: sum += 1; break;
      case kBondDouble: sum += 2; break;
      case kBondTriple: sum += 3; break;
      default: return;
    }
  }
  int total = sum + (a->hydrogens >> 4);
  int usual = -1;
  for (int k = 0; k < 4 && valences[k]; ++k) {
    if (valences[k] >= sum) {
      usual = valences[k];
      break;
    }
  }
  if (usual == total || total > 14) return;
  if (usual - total == 1) QvxSetRadical(a, 2);  // doublet
  if (usual - total == 2) QvxSetRadical(a, 3);  // triplet
  QvxSetMolfileValence(a, total == 0 ? 15 : total);  // 15 is the field's zero
}

void Finish(int16_t slot) {
  // Aromatic input gets its double bonds back before perception, which
  // would otherwise place them by a rule that fits only carbon rings.
  fyfmt::KekulizeAromatic(slot);
  QvxRemoveHydrogens(slot);
  QvxBuildConnections(slot);
  QvxCountElements(slot);
  Findring(slot);
  fyfmt::DemoteChainAromaticBonds(slot);
  QvxPerceiveAromatic(slot);
  // A double bond without marks at both ends has no configuration: the
  // layout the clean gives it must not be read as one.
  fyfmt::FlagUnmarkedDoubleBonds(slot);
  QvxClean(slot, 0);
  QvxStereoSet(slot);
}

void StoreName(const char* text, int16_t slot) {
  const char* p = text;
  while (static_cast<unsigned char>(*p) > ' ') ++p;
  char name[kMolNameSize] = {0};
  if (*p == ' ' || *p == '\t') {
    ++p;
    int n = 0;
    while (n < kMolNameSize - 1 && static_cast<unsigned char>(p[n]) >= 32) {
      name[n] = p[n];
      ++n;
    }
  }
  QvxSetName(slot, name);
}

}  // namespace

namespace {
// The counting pass: atom tokens up to the end of the first SMILES or its
// first syntax error, and the bonds they may make.
void CountTokens(const char* text, int* atoms, int* bonds) {
  AtomRec scratch{};
  follows = kAfterOther;
  *atoms = *bonds = 0;
  for (const char* p = text; p;) {
    int16_t code = 0;
    const char* start = p;
    p = QvxSmilesToken(p, &scratch, &code);
    if (code == 0 || code == -1) break;
    // Every closure number written may end in a bond of its own, a number
    // written twice at one atom ("C11") twice.
    if (code == 1) {
      ++*atoms;
      *bonds += 1 + static_cast<int>(WrittenClosures(start, p ? p : start + std::strlen(start)).size());
    }
    if (code == kSmilesRingToken) *bonds += __builtin_popcount(static_cast<uint16_t>(scratch.mark));
  }
}
}  // namespace

int QvxSmilesAtomCount(const char* text) {
  if (!text) return 0;
  int atoms = 0, bonds = 0;
  CountTokens(text, &atoms, &bonds);
  return atoms;
}

int QvxReadSmiles(const char* text, int16_t slot) {
  fyfmt::ClearReadFailure();
  last_stop = SmilesStop{};
  if (!text) return 0;
  AtomRec scratch{};
  int atoms = 0, bonds = 0;
  CountTokens(text, &atoms, &bonds);
  if (atoms > kMaxPerceivedAtoms) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  QvxClearAtomMarks(slot);
  Builder build{slot, atoms, bonds};
  scratch = AtomRec{};
  follows = kAfterOther;
  int previous = 0;
  uint16_t pending = 0, marks = 0;
  std::vector<int> branches;
  // The bond symbol and direction marks written at the opening of each
  // closure number; the closing end's own symbol wins over them.
  uint16_t open_type[kRingNumbers] = {}, open_marks[kRingNumbers] = {};
  // Each atom's bonds in the order written, for "@" and "@@": a closure
  // left open stands as -(number + 1) until its bond is made, the centre
  // itself for a bracket hydrogen.
  std::vector<std::vector<int>> written(static_cast<size_t>(atoms) + 1);
  std::vector<char> bracket(static_cast<size_t>(atoms) + 1);
  // The atom each closure number is open at (0: not open). Each number
  // written is matched on its own and in the order written, so one atom may
  // close a ring with a number and open the next with the same number
  // ("C1CC11CC1", "[Fe]2323").
  int open_at[kRingNumbers] = {};
  auto closure = [&](int n, int d, uint16_t type, uint16_t dir) {
    if (!RingBit(d)) return;
    int other = open_at[d];
    if (!other) {
      open_at[d] = n;
      open_type[d] = type;
      // Marks written at the opener point from it to the closing atom;
      // the bond is stored the other way round, which turns / into \.
      open_marks[d] = static_cast<uint16_t>(((dir & 1) << 1) | ((dir & 2) >> 1));
      written[static_cast<size_t>(n)].push_back(-(d + 1));
      return;
    }
    open_at[d] = 0;
    std::vector<int>& at_opener = written[static_cast<size_t>(other)];
    auto slot_of = std::find(at_opener.begin(), at_opener.end(), -(d + 1));
    // A closure onto the atom itself, or onto an atom already bonded to
    // this one, would give a bond to itself or a second bond between the
    // same pair.
    if (other == n || build.Bonded(other, n)) {
      if (slot_of != at_opener.end()) at_opener.erase(slot_of);
      return;
    }
    if (slot_of != at_opener.end()) *slot_of = n;
    written[static_cast<size_t>(n)].push_back(other);
    uint16_t t = type ? type : open_type[d];
    if (!t) t = build.Aromatic(n) && build.Aromatic(other) ? kBondAromSingle : kBondSingle;
    build.AddBond(n, other, t, dir ? dir : open_marks[d]);
  };
  for (const char* p = text; p;) {
    int16_t code = 0;
    const char* start = p;
    p = QvxSmilesToken(p, &scratch, &code);
    if (code == -1) return StopAt(text, error_at ? error_at : start);
    if (code == 0) break;
    switch (code) {
      case 1: {
        // The counting pass saw the same tokens, so the atom fits.
        if (h->atom_count >= atoms) return 0;
        int n = ++h->atom_count;
        AtomRec* a = QvxAtom(slot, n);
        *a = scratch;
        a->mark = 0;
        if (previous) {
          uint16_t type = pending;
          if (!type) type = build.Aromatic(previous) && build.Aromatic(n) ? kBondAromSingle : kBondSingle;
          build.AddBond(previous, n, type, marks);
          written[n].push_back(previous);
          written[previous].push_back(n);
        }
        if (a->parity) written[n].push_back(n);
        bracket[static_cast<size_t>(n)] = *start == '[';
        pending = 0;
        marks = 0;
        previous = n;
        for (int d : WrittenClosures(start, p ? p : start + std::strlen(start))) closure(n, d, 0, 0);
        break;
      }
      case kSmilesRingToken: {
        // A closure written after a bond symbol belongs to the atom before.
        if (!previous) return StopAt(text, start);
        const uint16_t closures = static_cast<uint16_t>(scratch.mark);
        for (int d = 0; d < kRingNumbers; ++d) {
          if (closures & RingBit(d)) closure(previous, d, pending, marks);
        }
        pending = 0;
        marks = 0;
        break;
      }
      case '-': pending = kBondSingle; break;
      case '=': pending = kBondDouble; break;
      case '#': pending = kBondTriple; break;
      case ':': pending = kBondAromSingle; break;
      case '/': marks |= 2; break;
      case '\\': marks |= 1; break;
      case '(':
        if (branches.size() >= kBranchDepth) return StopAt(text, start);
        branches.push_back(previous);
        break;
      case ')':
        if (!branches.empty()) {
          previous = branches.back();
          branches.pop_back();
        }
        break;
      case '.':
        // A branch open across components is no molecule.
        if (!branches.empty()) return StopAt(text, start);
        previous = 0;
        pending = 0;
        marks = 0;
        branches.clear();
        break;
      default: break;
    }
  }
  // A text that ends inside a branch, after a bond symbol or with a ring
  // left open was cut: read as it stands it would be another molecule.
  bool open_ring = false;
  for (int d = 0; d < kRingNumbers; ++d) open_ring = open_ring || open_at[d] != 0;
  if (!branches.empty() || pending || marks || open_ring) return fyfmt::FailCutShort();
  QvxClearAtomMarks(slot);
  for (int n = 1; n <= h->atom_count; ++n) {
    if (QvxAtom(slot, n)->parity) ParityToAtomOrder(slot, n, written[static_cast<size_t>(n)]);
    if (bracket[static_cast<size_t>(n)]) KeepBracketHydrogens(slot, n);
  }
  Finish(slot);
  StoreName(text, slot);
  return 1;
}
