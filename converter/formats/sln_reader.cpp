// SLN reader. Atoms carry their SLN numbers in `mark` while reading; ring
// closures name the number of the atom they close to ("@1"). Coordinates in
// the attribute block are matched by an atom key that counts every atom and
// then its hydrogens.
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/aromatic_kekule.h"
#include "converter/formats/double_bond_config.h"
#include "converter/formats/post_read.h"
#include "converter/formats/sln.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/config.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

// Deepest nesting of open branches; a "(" beyond it makes the read fail.
constexpr int kBranchDepth = 100;
// Characters of an atom name that are kept. Longer names are still consumed to their end, so the
// rest is not taken for new tokens.
constexpr int kNameChars = 19;

// Set by QvxReadSLN and used by ReadSLNCoords, which takes no slot of its own: called alone, it
// works on the slot and key count of the last read.
int16_t reading_slot = 1;
int key_counter = 0;

bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Lower(char c) { return c >= 'a' && c <= 'z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Runs again for each character added to the name, so "Cl" is looked up as "C" and then as "Cl",
// and the last result stands. A name longer than three characters is tried by its first three.
void LookUp(AtomRec* atom, const std::string& name) {
  uint16_t code = name.size() <= 3 ? QvxElementCode(name.c_str()) : 0;
  if (!code && name.size() > 3) code = QvxElementCode(name.substr(0, 3).c_str());
  if (code) {
    atom->atom_code = code;
    // The low nibble holds the valence and the high one the hydrogen count. Only the low one is
    // replaced, because QvxSlnToken calls this again after a count has been read.
    atom->hydrogens = static_cast<uint8_t>((atom->hydrogens & 0xF0) | (QvxElementValence(atom) & 0x0F));
  } else {
    // With no element found, the first two characters are packed into the code, the first in the
    // low byte, and the valence nibble is cleared.
    atom->atom_code = static_cast<uint16_t>(static_cast<uint8_t>(name[0]) |
                                            (name.size() > 1 ? static_cast<uint8_t>(name[1]) << 8 : 0));
    atom->hydrogens &= 0xF0;
  }
}

void SetHydrogens(AtomRec* atom, int count) {
  atom->hydrogens = static_cast<uint8_t>((atom->hydrogens & 0x0F) | ((count & 0x0F) << 4));
}

const char* HydrogenCount(const char* p, AtomRec* atom) {
  // p is at 'H'.
  ++p;
  int count = 1;
  // The count is a single digit, so it fits the nibble; a bare "H" means one.
  if (Digit(*p)) count = *p++ - '0';
  SetHydrogens(atom, count);
  return p;
}

int Number(const char** p) {
  long v = 0;
  while (Digit(**p)) {
    // Growth stops at six digits, 999999 at most, but the remaining digits are still passed over
    // so that the caller goes on after the number.
    if (v < 100000) v = v * 10 + (**p - '0');
    ++*p;
  }
  return static_cast<int>(v);
}

// The bracket after an atom name; p is after '['. Null when unclosed.
const char* Bracket(const char* p, AtomRec* atom) {
  if (Digit(*p)) {
    atom->mark = static_cast<int16_t>(Number(&p));
    // "[1:+1]": a colon parts the number from what follows, as the writer
    // puts it.
    if (*p == ':') ++p;
  }
  // A sign directly after "[" or the number is the charge in short form: "+2" gives 2 and a bare
  // "-" gives -1. Whatever follows it up to ";" is passed over.
  if (*p == '+' || *p == '-') {
    int sign = *p++ == '+' ? 1 : -1;
    int value = Digit(*p) ? Number(&p) : 1;
    QvxSetCharge(atom, sign * value);
    while (*p && *p != ';' && *p != ']') ++p;
    if (*p == ';') ++p;
  }
  // The rest is a list of name=value items parted by ";". Names are lowered, so "Charge" matches
  // too. Items other than "charge" and "i", the writer's "fcharge" among them, are consumed
  // without effect.
  while (*p && *p != ']') {
    while (*p == ' ') ++p;
    std::string name;
    while (*p && *p != '=' && *p != ';' && *p != ']') {
      char c = *p++;
      name.push_back(Upper(c) ? static_cast<char>(c - 'A' + 'a') : c);
    }
    std::string value;
    if (*p == '=') {
      ++p;
      while (*p && *p != ';' && *p != ']') value.push_back(*p++);
    }
    if (name == "charge") QvxSetCharge(atom, fyfmt::LeadingInt(value.c_str()));
    if (name == "i") atom->mass = static_cast<uint8_t>(fyfmt::LeadingInt(value.c_str()) & 0xFF);
    if (*p == ';') ++p;
  }
  if (*p != ']') return nullptr;
  ++p;
  // The hydrogen count may follow the bracket, as in "C[1]H3", which is where the writer puts it.
  if (*p == 'H') p = HydrogenCount(p, atom);
  return p;
}

// Passes over comment lines at the head of the text, where "#" cannot yet be a triple bond. CR LF
// counts as one line end. *ok turns false when a comment runs to the end of the text.
const char* SkipComments(const char* p, bool* ok) {
  *ok = true;
  while (*p == '#') {
    while (*p && *p != '\r' && *p != '\n') ++p;
    if (!*p) {
      *ok = false;
      return p;
    }
    if (*p == '\r' && p[1] == '\n') ++p;
    ++p;
  }
  return p;
}

}  // namespace

// Returns the position after the token. The code is 1 for an atom, 0 at the end, -1 for a syntax
// error, and otherwise the symbol, with "@" alone reported as "-". The scratch atom is reset on
// each call, so a bond token with mark 0 closes no ring.
const char* QvxSlnToken(const char* p, AtomRec* atom, int16_t* code) {
  *code = 0;
  if (!p) return nullptr;
  *atom = AtomRec{};
  // Stands when a bracket comes without a name before it.
  atom->atom_code = kCodeC;
  std::string name;
  for (;;) {
    char c = *p;
    if (!name.empty()) {
      // Digits belong to the name, so a ring number can only stand in the bracket or after "@".
      if (Lower(c) || Digit(c)) {
        if (static_cast<int>(name.size()) < kNameChars) name.push_back(c);
        ++p;
        // Names of three characters or more are also kept as a label, whether or not an element is
        // found for them.
        if (name.size() > 2) {
          std::snprintf(atom->label, sizeof atom->label, "%s", name.c_str());
          atom->atom_flags |= kAtomAlias;
        }
        LookUp(atom, name);
        continue;
      }
      // Reached only after a name has begun. An "H" at the start of a token is itself the name.
      if (c == 'H') {
        p = HydrogenCount(p, atom);
        LookUp(atom, name);
        continue;
      }
      if (c == '[') {
        p = Bracket(p + 1, atom);
        *code = p ? 1 : -1;
        return p;
      }
      *code = 1;
      return p;  // the character is read again by the next call
    }
    if (Upper(c)) {
      name.push_back(c);
      LookUp(atom, name);
      ++p;
      continue;
    }
    switch (c) {
      case '[':
        p = Bracket(p + 1, atom);
        *code = p ? 1 : -1;
        return p;
      case '-': case '=': case '#': case ':': case '@': {
        *code = c == '@' ? '-' : c;
        // A bare "@1" is a single-bond closure. The "@" is left in place for the test below to
        // read the number, the same path "=@1" takes after its symbol.
        if (c != '@') ++p;
        if (*p == '@') {
          ++p;
          atom->mark = static_cast<int16_t>(Number(&p));
        }
        // Bond attributes are dropped; a closure number is accepted before or after them.
        if (*p == '[') {
          while (*p && *p != ']') ++p;
          if (*p) ++p;
        }
        if (*p == '@') {
          ++p;
          atom->mark = static_cast<int16_t>(Number(&p));
        }
        return p;
      }
      case '(': case ')': case '.':
        *code = c;
        return p + 1;
      // "<" opens the attribute block, so the structure ends there; ReadSLNCoords and the name
      // search go over the text on their own.
      case ' ': case '\r': case '\n': case '<': case 0:
        *code = 0;
        return nullptr;
      // A backslash joins lines: the blanks and line ends after it are skipped, where they would
      // otherwise end the structure.
      case '\\':
        ++p;
        while (*p && static_cast<unsigned char>(*p) <= ' ') ++p;
        if (!*p) return nullptr;
        continue;
      case '{':
        while (*p && *p != '}') ++p;
        if (!*p) return nullptr;
        ++p;
        continue;
      default:
        *code = -1;
        return nullptr;
    }
  }
}

// Runs the tokenizer up to its end code, so the attribute block is not judged. At least one token
// and no syntax error are needed.
int QvxPointerIsSLN(const char* text) {
  if (!text) return 0;
  bool ok;
  const char* p = SkipComments(text, &ok);
  if (!ok) return 0;
  AtomRec scratch{};
  int tokens = 0;
  while (p) {
    int16_t code = 0;
    p = QvxSlnToken(p, &scratch, &code);
    if (code == 0) break;
    ++tokens;
    if (code == -1) {
      HmTrace("QvxPointerIsSLN: syntax error after %d", tokens);
      return 0;
    }
  }
  HmTrace("QvxPointerIsSLN: token count %d", tokens);
  return tokens > 0 ? 1 : 0;
}

int QvxBufferIsSLN(FileBuffer* b) {
  if (!QvxBufferIsText(b)) {
    HmTrace("QvxBufferIsSLN: Buffer not ASCII");
    return 0;
  }
  int n = 0;
  std::vector<char> text = QvxBufferTextHead(b, &n);
  HmTrace("QvxBufferIsSLN: Buffer size %d", n);
  return QvxPointerIsSLN(text.data());
}

int ReadSLNCoords(const char* text) {
  const char* p = text;
  int per_tuple = 0;
  // The first of the two keys found sets the tuple size. A ">" before either ends the block
  // without coordinates.
  for (; *p; ++p) {
    if (std::strncmp(p, "coord3d=", 8) == 0) per_tuple = 3;
    if (std::strncmp(p, "coord2d=", 8) == 0) per_tuple = 2;
    if (per_tuple) break;
    if (*p == '>') return 0;
  }
  if (!per_tuple) return 0;
  // Both keys are eight characters long.
  p += 8;
  auto number_char = [](char c) { return Digit(c) || c == '+' || c == '-' || c == '.'; };
  int tuples = 0;
  int16_t slot = reading_slot;
  for (;;) {
    int32_t v[3] = {0, 0, 0};
    // Parentheses and commas are skipped as separators, so tuples are formed by counting numbers
    // alone. A tuple cut off by ";" or ">" is dropped and not counted.
    for (int k = 0; k < per_tuple; ++k) {
      while (*p && *p != '>' && *p != ';' && !number_char(*p)) ++p;
      if (!*p || *p == '>' || *p == ';') return tuples;
      std::string number;
      while (number_char(*p)) number.push_back(*p++);
      // Coordinates are stored in ten-thousandths, the scale the writer divides by.
      v[k] = fyfmt::StoreCoord(fyfmt::LeadingReal(number.c_str()), 10000);
    }
    ++tuples;
    // The running tuple number is the key. In "CH3OH" the carbon has key 1 and the oxygen key 5,
    // so tuples 2 to 4 and 6, which belong to hydrogens, find no heavy atom. They must still be
    // counted to keep the later ones in step.
    int atom = QvxFindAtomKey(slot, static_cast<uint16_t>(tuples));
    HmTrace("ReadSLNCoords: nAtomC %d, atom = %d", tuples, atom);
    if (atom) {
      AtomRec* a = QvxAtom(slot, atom);
      a->x = v[0];
      a->y = v[1];
      a->z = v[2];
    }
    if (tuples >= key_counter) return tuples;
  }
}

namespace {

bool AddBond(int16_t slot, int a, int b, uint16_t type) {
  MolHeader* h = QvxHeader(slot);
  // The counting pass allows one closure for each numbered atom, but several closures may name the
  // same number, so the bond table may have to grow here.
  if (h->bond_count >= QvxSlot(slot)->bond_capacity && !QvxMemGrow(slot, 0, 16)) return false;
  // Fetched again because growing may move the storage.
  h = QvxHeader(slot);
  BondRec* r = QvxBond(slot, ++h->bond_count);
  *r = BondRec{};
  r->atom1 = static_cast<uint16_t>(a);
  r->atom2 = static_cast<uint16_t>(b);
  r->bond_type = type;
  return true;
}

// Sees only the atoms read so far, so a closure can only point back. The first atom with the
// number wins.
int AtomNumbered(int16_t slot, int number) {
  if (number <= 0) return 0;
  for (int i = 1; i <= QvxAtomCount(slot); ++i) {
    if (QvxAtom(slot, i)->mark == number) return i;
  }
  return 0;
}

}  // namespace

// Tokenizes the text twice, first to size the storage and then to fill it. Perception follows,
// then the coordinates by atom key or a computed layout, and last the name.
int QvxReadSLN(const char* text, int16_t slot) {
  if (!text) return 0;
  bool ok;
  const char* start = SkipComments(text, &ok);
  if (!ok) return 0;
  AtomRec scratch{};
  int atoms = 0, bonds = 0;
  for (const char* p = start; p;) {
    int16_t code = 0;
    p = QvxSlnToken(p, &scratch, &code);
    // A syntax error only ends the count here; the second pass meets it again and fails the read.
    if (code == 0 || code == -1) break;
    if (code == 1) {
      ++atoms;
      bonds += scratch.mark ? 2 : 1;
    }
  }
  if ((atoms > kMaxPerceivedAtoms && fyfmt::NoteTooManyAtoms()) || !QvxMem(slot, 1, atoms, bonds)) return 0;
  HmTrace("QvxReadSLN: Storage initialized.");
  reading_slot = slot;
  MolHeader* h = QvxHeader(slot);
  // Atoms and bonds are appended from 1, with the counts as the last index used.
  h->atom_count = 0;
  h->bond_count = 0;
  key_counter = 0;
  int previous = 0;
  uint16_t pending = 0;
  std::vector<int> branches;
  for (const char* p = start;;) {
    int16_t code = 0;
    p = QvxSlnToken(p, &scratch, &code);
    // The atoms and bonds read up to the error stay in the slot, so the caller must go by the
    // return value.
    if (code == -1) {
      HmTrace("QvxReadSLN: Syntax error.");
      return 0;
    }
    if (code == 0) break;
    switch (code) {
      case 1: {
        h = QvxHeader(slot);
        if (h->atom_count >= atoms) return 0;
        int n = ++h->atom_count;
        AtomRec* a = QvxAtom(slot, n);
        *a = scratch;
        a->atom_key = static_cast<uint16_t>(key_counter + 1);
        // For "CH3OH" the counter goes from 0 to 4 and then to 6, the number of tuples
        // ReadSLNCoords will take.
        key_counter += 1 + (a->hydrogens >> 4);
        // No bond is made when previous is 0, at the start and after ".". Without a symbol the
        // bond is single.
        if (previous && !AddBond(slot, previous, n, pending ? pending : kBondSingle)) return 0;
        pending = 0;
        previous = n;
        break;
      }
      case '-': case ':': case '=': case '#': {
        pending = code == '-' ? kBondSingle : code == ':' ? kBondAromSingle : code == '=' ? kBondDouble : kBondTriple;
        int target = AtomNumbered(slot, scratch.mark);
        // A closure to an unknown number or to the atom itself makes no bond, and reading goes on.
        if (scratch.mark && target && previous && target != previous &&
            !AddBond(slot, previous, target, pending)) {
          return 0;
        }
        break;
      }
      case '(':
        if (branches.size() >= kBranchDepth) return 0;
        branches.push_back(previous);
        break;
      case ')':
        if (!branches.empty()) {
          previous = branches.back();
          branches.pop_back();
        }
        // A closure in its own branch, as in "C(=@1)C", leaves its bond type pending. Without this
        // reset the next atom would be joined by a double bond.
        pending = 0;
        break;
      case '.':
        // The next atom starts a new component. Numbers are not reset, so a later closure can
        // still name an atom before the ".".
        previous = 0;
        pending = 0;
        branches.clear();
        break;
      default: break;
    }
    if (!p) break;
  }
  HmTrace("QvxReadSLN: Done reading.");
  // Aromatic bonds (":") come without a Kekule pattern.
  fyfmt::KekulizeAromaticBonds(slot);
  // Hydrogens are settled before the connections are built, so that the ring and aromaticity steps
  // work on the final atoms and bonds.
  QvxRemoveHydrogens(slot);
  if (FyConfigGetInt("KEEPH") & 1) QvxAddExplicitHydrogens(slot);
  QvxBuildConnections(slot);
  QvxCountElements(slot);
  Findring(slot);
  fyfmt::DemoteChainAromaticBonds(slot);
  QvxPerceiveAromatic(slot);
  HmTrace("QvxReadSLN: About to read coords.");
  // SLN numbers are done with; the clean keeps its own marks in the word.
  QvxClearAtomMarks(slot);
  // Without coordinates nothing gives a double bond E or Z: the layout of
  // the clean must not be taken for a configuration.
  if (ReadSLNCoords(text) == 0) {
    // Reached only when not one complete tuple was read; a partly filled list still counts as
    // coordinates.
    fyfmt::FlagUnmarkedDoubleBonds(slot);
    QvxClean(slot, 0);
  }
  HmTrace("QvxReadSLN: About to read label.");
  char name[kMolNameSize] = {0};
  if (const char* n = std::strstr(text, "name=")) {
    n += 5;
    int k = 0;
    // The name ends at ";" or ">" and is cut to leave room for the closing zero. Without a "name="
    // the slot gets an empty name.
    while (n[k] && n[k] != ';' && n[k] != '>' && k < kMolNameSize - 1) {
      name[k] = n[k];
      ++k;
    }
  }
  QvxSetName(slot, name);
  HmTrace("QvxReadSLN: Done.");
  return fyfmt::PerceptionTooLarge(slot) ? 0 : 1;
}
