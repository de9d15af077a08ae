// Alias expansion. Labels are tokenised into element tokens with counts,
// hydrogens folded into their heavy atoms, and the atoms appended and
// bonded in formula order; bond orders follow the free valences. The token
// and atom lists hold 60 entries; anything beyond is dropped.
#include "converter/perception/alias_expansion.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/mol_store.h"

namespace {
struct Token {
  char symbol[3];
  uint16_t code;  // element code, or the two characters when not an element
  int count;
  int valence;
  int hydrogens;
  // Atom number in the slot, set by QvxAliasInsert for its bond loop.
  int atom;
};

int g_expand = 0;
// The calls below share this state: QvxAliasParse fills g_tokens, QvxAliasOrder edits it in place,
// QvxAliasFlatten copies it to g_list and QvxAliasInsert reads that. Each alias overwrites the one
// before, so two expansions must not overlap.
Token g_tokens[kAliasTokens];
int g_ntokens = 0;
Token g_list[kAliasTokens];
int g_nlist = 0;

bool IsHydrogen(const Token& t) { return t.code == kCodeH; }

uint16_t CharsCode(const char* s) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[0]) | (static_cast<uint8_t>(s[1]) << 8));
}

void AddToken(const char* symbol, int count) {
  if (g_ntokens >= kAliasTokens) return;
  Token t{};
  std::memcpy(t.symbol, symbol, 3);
  t.count = count;
  t.code = QvxElementCode(symbol);
  if (t.code) {
    AtomRec probe{};
    probe.atom_code = t.code;
    t.valence = QvxElementValence(&probe);
  } else {
    // A symbol that is no element keeps its characters as its code, first one in the low byte:
    // "Me" becomes 0x654D. QvxExpandSpecialSymbols finds its groups by these values.
    t.code = CharsCode(symbol);
  }
  g_tokens[g_ntokens++] = t;
}
}  // namespace

int QvxSetExpandAliases(int value) { return g_expand = static_cast<int16_t>(value); }
int QvxGetExpandAliases() { return g_expand; }

// Drops bytes 3 to 32 and puts a byte 1 before each digit that does not already follow a 1 or 2,
// so "C12" becomes C, 1, '1', 1, '2'. out must hold kAliasTextSize bytes; longer text is cut.
// Returns the length without the NUL.
int QvxAliasPrepare(const char* label, char* out) {
  int n = 0;
  unsigned char prev = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(label); *p; ++p) {
    unsigned char c = *p;
    if (c >= 3 && c <= 32) continue;
    if (std::isdigit(c) && prev != 1 && prev != 2) {
      // A marker needs room for its digit and the NUL as well, hence the tighter limit.
      if (n >= kAliasTextSize - 2) break;
      out[n++] = 1;
    }
    if (n >= kAliasTextSize - 1) break;
    out[n++] = static_cast<char>(c);
    prev = c;
  }
  out[n] = 0;
  return n;
}

// Writes out parenthesised groups, one nesting level per pass: "N(C(H)3)2" becomes "NC(H)3C(H)3",
// then "NCHHHCHHH". A group that is never closed runs to the end of the text. Returns 0 with text
// untouched when the result is too long; otherwise text, a buffer of kAliasTextSize bytes, gets
// the marked result.
int QvxAliasExpandGroups(char* text) {
  std::string s;
  for (const char* p = text; *p; ++p) {
    if (*p == 1 || *p == 2) continue;
    if (static_cast<unsigned char>(*p) < '!') continue;
    s += *p;
  }
  while (s.find('(') != std::string::npos) {
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] != '(') {
        out += s[i++];
        continue;
      }
      int depth = 1;
      std::string group;
      ++i;
      while (i < s.size() && depth > 0) {
        if (s[i] == '(') ++depth;
        if (s[i] == ')' && --depth == 0) break;
        group += s[i++];
      }
      if (i < s.size()) ++i;  // the closing parenthesis
      int times = 0;
      bool number = false;
      while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        times = times * 10 + (s[i++] - '0');
        number = true;
        // The cap keeps times from overflowing, and a non-empty group repeated this often exceeds
        // the size limit anyway.
        if (times > kAliasTextSize) times = kAliasTextSize;
      }
      if (!number || times == 0) times = 1;
      for (int k = 0; k < times; ++k) {
        out += group;
        if (out.size() >= static_cast<size_t>(kAliasTextSize)) return 0;
      }
    }
    s = out;
  }
  if (s.size() >= static_cast<size_t>(kAliasTextSize)) return 0;
  char marked[kAliasTextSize];
  QvxAliasPrepare(s.c_str(), marked);
  std::strcpy(text, marked);
  return 1;
}

// An upper-case letter closes the open token and starts the next, and digits add to the open
// token's count. "CF3" ends as C, F, F, F, while "CH3" ends as C and one H token with count 3.
int QvxAliasParse(const char* text) {
  g_ntokens = 0;
  char symbol[3] = {0, 0, 0};
  bool open = false;
  int number = 0;
  int marker = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if (c == 1 || c == 2) {
      marker = c;
      continue;
    }
    if (c <= 31) continue;
    int m = marker;
    marker = 0;
    // A marker applies to the one character after it; after a 2 that character is ignored.
    if (m == 2 || !std::isalnum(c)) continue;
    if (std::isdigit(c)) {
      if (number < 100000) number = number * 10 + (c - '0');
    } else if (std::isupper(c)) {
      if (open) AddToken(symbol, number);
      symbol[0] = static_cast<char>(c);
      symbol[1] = 0;
      open = true;
      number = 0;
    } else if (open) {
      symbol[1] = static_cast<char>(c);
    }
  }
  if (open) AddToken(symbol, number);
  // Counts of 0 become 1; a heavy token with a count is repeated.
  Token expanded[kAliasTokens];
  int n = 0;
  for (int i = 0; i < g_ntokens; ++i) {
    Token t = g_tokens[i];
    if (t.count == 0) t.count = 1;
    // Hydrogens stay one token with a count because QvxAliasOrder adds that count to a heavy atom.
    int copies = IsHydrogen(t) ? 1 : t.count;
    if (!IsHydrogen(t)) t.count = 1;
    for (int k = 0; k < copies && n < kAliasTokens; ++k) expanded[n++] = t;
  }
  std::memcpy(g_tokens, expanded, sizeof(Token) * n);
  g_ntokens = n;
  return n;
}

// Puts the atom that takes the label's place first. "H3CO" starts with hydrogen and ends with a
// heavy atom, so it is reversed to O, C, H3, and the C then takes the three hydrogens.
int QvxAliasOrder(int direction) {
  if (g_ntokens >= 2) {
    bool reverse = !IsHydrogen(g_tokens[g_ntokens - 1]) &&
                   (IsHydrogen(g_tokens[0]) || direction != 0);
    if (reverse) {
      for (int i = 0, j = g_ntokens - 1; i < j; ++i, --j) std::swap(g_tokens[i], g_tokens[j]);
    }
    // Reversed: a hydrogen token now follows... its heavy atom came after
    // it in the text, which is now before it. Either way the hydrogen
    // belongs to the heavy token just before it in the current order.
    for (int i = 0; i < g_ntokens; ++i) {
      if (!IsHydrogen(g_tokens[i])) continue;
      for (int j = i - 1; j >= 0; --j) {
        if (!IsHydrogen(g_tokens[j])) {
          int h = g_tokens[j].hydrogens + g_tokens[i].count;
          // The atom record has four bits for this count, so 15 is the most it can hold.
          g_tokens[j].hydrogens = h > 15 ? 15 : h;
          break;
        }
      }
    }
  }
  int n = 0;
  for (int i = 0; i < g_ntokens; ++i) {
    // Folded hydrogen tokens are removed, but a token standing alone stays, so the alias "H" still
    // gives an atom.
    if (!IsHydrogen(g_tokens[i]) || g_ntokens == 1) g_tokens[n++] = g_tokens[i];
  }
  g_ntokens = n;
  return n;
}

// After QvxAliasOrder heavy tokens have a count of 1, so several copies come from a lone hydrogen
// token: "H2" gives two entries.
int QvxAliasFlatten() {
  g_nlist = 0;
  for (int i = 0; i < g_ntokens; ++i) {
    for (int k = 0; k < g_tokens[i].count && g_nlist < kAliasTokens; ++k) {
      g_list[g_nlist] = g_tokens[i];
      if (k > 0) g_list[g_nlist].hydrogens = 0;
      ++g_nlist;
    }
  }
  return g_nlist;
}

namespace {
// The count sits in the high four bits; the low four are kept. n must not exceed 15.
void SetHydrogens(AtomRec* a, int n) {
  a->hydrogens = static_cast<uint8_t>((n << 4) | (a->hydrogens & 0x0F));
}

// Free valences are halved before use, and the smaller one gives the order. The result can be 0 or
// less, which QvxAliasInsert stores as a single bond.
int BondOrder(int16_t slot, int a, int b) {
  int fa = QvxFreeValence(slot, a);
  int fb = QvxFreeValence(slot, b);
  if (fa == kNoValenceRule || fb == kNoValenceRule) return 1;
  int va = QvxElementValence(QvxAtom(slot, a));
  int vb = QvxElementValence(QvxAtom(slot, b));
  // A full atom of valence 3 still gets a double bond to one of valence 2. In "NO2" this gives the
  // second oxygen the same double bond as the first.
  if (va == 3 && fa / 2 == 0 && vb == 2) return 2;
  int order = fa / 2 < fb / 2 ? fa / 2 : fb / 2;
  return order;
}
}  // namespace

// Turns the label atom into the first list entry and appends the others. The caller must have
// grown the slot by n - 1 atoms and bonds, since this function does not grow it.
int QvxAliasInsert(int16_t slot, int atom) {
  AtomRec* la = QvxAtom(slot, atom);
  if (!la || g_nlist < 1) return 1;
  MolHeader* h = QvxHeader(slot);
  la->atom_code = g_list[0].code;
  SetHydrogens(la, g_list[0].hydrogens);
  g_list[0].atom = atom;
  const int n = g_nlist;
  if (n > 1) {
    int side = QvxLabelLeftOfNeighbours(slot, atom);
    MolSlot* s = QvxSlot(slot);
    for (int j = 1; j < n; ++j) {
      if (h->atom_count + 1 > s->atom_capacity) return 1;
      int an = ++h->atom_count;
      AtomRec* a = QvxAtom(slot, an);
      la = QvxAtom(slot, atom);
      *a = AtomRec{};
      a->atom_code = g_list[j].code;
      SetHydrogens(a, g_list[j].hydrogens);
      // The new atoms lie in a row away from the neighbours, 3000 units apart: entry 2 is 6000
      // from the label atom.
      a->x = side == 1 ? la->x - 3000 * j : la->x + 3000 * j;
      a->y = la->y;
      a->hidden = 1;
      g_list[j].atom = an;
    }
    // k is the entry that new atoms are bonded to. It moves on once that atom is full and the new
    // one still has free valence: in "CO2CH3" both oxygens go on the first carbon, then the second
    // oxygen takes the CH3.
    int k = 0;
    for (int j = 1; j < n; ++j) {
      if (h->bond_count + 1 > s->bond_capacity) break;
      int a = g_list[k].atom, b = g_list[j].atom;
      int order = BondOrder(slot, a, b);
      BondRec* r = QvxBond(slot, ++h->bond_count);
      *r = BondRec{};
      r->atom1 = static_cast<uint16_t>(a);
      r->atom2 = static_cast<uint16_t>(b);
      r->bond_type = order == 2 ? kBondDouble : order == 3 ? kBondTriple : kBondSingle;
      r->hidden = 1;
      if (QvxFreeValence(slot, a) <= 0 && QvxFreeValence(slot, b) > 0) k = j;
    }
  }
  for (int j = 0; j < n; ++j) {
    AtomRec* a = QvxAtom(slot, g_list[j].atom);
    if (!a) continue;
    if ((n < 2 || QvxAtomBondCount(slot, g_list[j].atom) < 2) && (a->hydrogens >> 4) != 0) {
      a->atom_flags = 0x0022;
    }
  }
  return 1;
}

// The side is read before any atom is added, and the slot grown before the insert. Returns the
// number of list entries, with a group such as Ph counted as one, or 0 when the slot cannot grow.
int QvxExpandAlias(int16_t slot, int atom, const char* text) {
  int side = QvxLabelLeftOfNeighbours(slot, atom);
  QvxAliasParse(text);
  QvxAliasOrder(side);
  int n = QvxAliasFlatten();
  if (n > 1 && !QvxMemGrow(slot, n - 1, n - 1)) return 0;
  QvxAliasInsert(slot, atom);
  if (!QvxExpandSpecialSymbols(slot)) return 0;
  return n;
}

// Works on the whole slot in two passes: the first counts the extra atoms and bonds so that the
// slot grows once, the second rewrites. One Et and one Ph need 6 atoms and 7 bonds. Returns 0 if
// growing fails.
int QvxExpandSpecialSymbols(int16_t slot) {
  MolHeader* h = QvxHeader(slot);
  if (!h) return 1;
  const uint16_t kMe = CharsCode("Me"), kEt = CharsCode("Et");
  const uint16_t kPh = CharsCode("Ph"), kPl = CharsCode("Pl");
  int more_atoms = 0, more_bonds = 0;
  for (int i = 1; i <= h->atom_count; ++i) {
    uint16_t c = QvxAtom(slot, i)->atom_code;
    if (c == kEt) ++more_atoms, ++more_bonds;
    if (c == kPh || c == kPl) more_atoms += 5, more_bonds += 6;
  }
  if ((more_atoms || more_bonds) && !QvxMemGrow(slot, more_atoms, more_bonds)) return 0;
  int ring = QvxMaxRingNumber(slot);
  // Fixed before the loop, so the atoms appended below are not visited.
  const int count = h->atom_count;
  for (int i = 1; i <= count; ++i) {
    AtomRec* a = QvxAtom(slot, i);
    uint16_t c = a->atom_code;
    if (c & 0x8000) continue;
    if (c == kMe) {
      a->atom_code = kCodeC;
    } else if (c == kEt) {
      a->atom_code = kCodeC;
      int an = ++h->atom_count;
      AtomRec* e = QvxAtom(slot, an);
      *e = AtomRec{};
      e->atom_code = kCodeC;
      e->hidden = 1;
      e->x = QvxAtom(slot, i)->x;
      e->y = QvxAtom(slot, i)->y;
      BondRec* b = QvxBond(slot, ++h->bond_count);
      *b = BondRec{};
      b->atom1 = static_cast<uint16_t>(i);
      b->atom2 = static_cast<uint16_t>(an);
      b->bond_type = kBondSingle;
      b->hidden = 1;
    } else if (c == kPh || c == kPl) {
      a->atom_code = kCodeC;
      a->ring_flags = 1;
      ++ring;
      int prev = i;
      static const uint16_t kTypes[6] = {16, 8, 16, 8, 16, 8};
      // Five new atoms follow atom i, and the sixth bond returns to it. The types alternate, so
      // the closing bond differs from the first one at atom i.
      for (int k = 0; k < 6; ++k) {
        int next;
        if (k < 5) {
          next = ++h->atom_count;
          AtomRec* r = QvxAtom(slot, next);
          *r = AtomRec{};
          r->atom_code = kCodeC;
          r->ring_flags = 1;
          r->hidden = 1;
          r->x = QvxAtom(slot, i)->x;
          r->y = QvxAtom(slot, i)->y;
        } else {
          next = i;
        }
        BondRec* b = QvxBond(slot, ++h->bond_count);
        *b = BondRec{};
        b->atom1 = static_cast<uint16_t>(prev);
        b->atom2 = static_cast<uint16_t>(next);
        b->bond_type = kTypes[k];
        b->bond_ring = 1;
        b->hidden = 1;
        // The field is one byte, so ring numbers above 255 are stored as 255.
        b->rings[0] = static_cast<uint8_t>(ring > 255 ? 255 : ring);
        prev = next;
      }
    }
  }
  return 1;
}
