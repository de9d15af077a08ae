// TGF reader: keyword and value tokens, objects and nesting as in the
// sketch file.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/sketch_file.h"
#include "converter/formats/text_columns.h"
#include "converter/formats/tgf.h"
#include "converter/perception/connections.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {
constexpr int kTokenMax = 79;
constexpr uint16_t kAliasAtomCode = 0x8110;

enum Token { kEnd = 0, kKeyword = 1, kValue = 2 };

// The next token, lower-cased into *text.
Token NextToken(FileBuffer* b, std::string* text) {
  text->clear();
  int c;
  do {
    c = HbGetByte(b);
    if (c < 0) return kEnd;
  } while (c <= 32);
  bool quoted = c == '"';
  Token kind = (!quoted && c == '$') ? kKeyword : kValue;
  if (!quoted) text->push_back(static_cast<char>(std::tolower(c)));
  for (;;) {
    c = HbGetByte(b);
    if (c < 0) break;
    if (quoted ? c == '"' : c <= 32) break;
    if (static_cast<int>(text->size()) < kTokenMax) {
      text->push_back(static_cast<char>(quoted ? c : std::tolower(c)));
    }
  }
  return kind;
}

// Set when a number the reader needs is missing or broken, so that a
// damaged token fails the file instead of reading as 0 or a shorter number.
bool g_broken_number = false;

bool WholeNumber(const std::string& t) {
  if (t.empty()) return false;
  char* end = nullptr;
  std::strtod(t.c_str(), &end);
  return end && *end == '\0';
}

double Real(FileBuffer* b) {
  std::string t;
  if (NextToken(b, &t) != kValue || !WholeNumber(t)) {
    g_broken_number = true;
    return 0;
  }
  return fyfmt::LeadingReal(t.c_str());
}

int Integer(FileBuffer* b) {
  std::string t;
  if (NextToken(b, &t) != kValue || !WholeNumber(t)) {
    g_broken_number = true;
    return 0;
  }
  return static_cast<int16_t>(fyfmt::LeadingInt(t.c_str()));
}

// A keyword is "$name:" with letters, digits and "_" in its name; one
// without its colon or with another character, or a value that ends in a
// colon, is a keyword a changed byte broke.
bool BrokenKeyword(Token k, const std::string& t) {
  if (k == kKeyword) {
    if (t.size() < 3 || t.back() != ':') return true;
    for (size_t i = 1; i + 1 < t.size(); ++i) {
      if (!std::isalnum(static_cast<unsigned char>(t[i])) && t[i] != '_') return true;
    }
    return false;
  }
  return k == kValue && !t.empty() && t.back() == ':';
}

std::string Word(FileBuffer* b) {
  std::string t;
  NextToken(b, &t);
  return t;
}

// A value word (an object's type, a bond's type or stereo word) is letters,
// digits and "_"; one with any other character is a word a changed byte or
// a joined line broke, and reads as no word at all.
bool PlainWord(const std::string& w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// What the reader left out or read otherwise, for the conversion log.
std::vector<std::string> g_notes;

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Note(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_notes.push_back(text);
}

// One quoted or plain value with its case kept (alias texts).
std::string Text(FileBuffer* b) {
  std::string t;
  int c;
  do {
    c = HbGetByte(b);
    if (c < 0) return t;
  } while (c <= 32);
  bool quoted = c == '"';
  if (!quoted) t.push_back(static_cast<char>(c));
  for (;;) {
    c = HbGetByte(b);
    if (c < 0 || (quoted ? c == '"' : c <= 32)) break;
    if (static_cast<int>(t.size()) < kTokenMax) t.push_back(static_cast<char>(c));
  }
  return t;
}

int32_t FileToStore(double v) { return fyfmt::StoreCoord(v / 180.0, 10000.0); }

// Atoms and bonds of the whole text; false for nesting beyond the limit and
// for a text that ends early: before the "$endsketch:" that closes its top
// level (noted as cut short), or before the number of objects its
// "$totobjs:" gives. An sgroup ends the sweeps that create atoms and bonds,
// not the text: the objects after it are counted too, as "$totobjs:"
// counts them.
bool Count(FileBuffer* b, int* atoms, int* bonds) {
  HbSeek(b, 0, 0);
  *atoms = *bonds = 0;
  int depth = 0, objects = 0, expected = -1;
  bool closed = false;
  std::string t;
  for (Token k; !closed && (k = NextToken(b, &t)) != kEnd;) {
    if (k != kKeyword) continue;
    if (t == "$obj:") {
      ++objects;
      std::string w = Word(b);
      if (w == "atom") ++*atoms;
      if (w == "bond") ++*bonds;
    } else if (t == "$totobjs:") {
      if (expected < 0) expected = Integer(b);
    } else if (t == "$begsketch:") {
      if (++depth > kSketchMaxDepth) return false;
    } else if (t == "$endsketch:") {
      if (--depth < 0) closed = true;
    }
  }
  if (!closed) fyfmt::NoteReadFailure(fyfmt::ReadFailure::kCutShort);
  // Fewer objects than "$totobjs:" counts: an object's keyword is broken.
  if (closed && objects < expected) fyfmt::NoteReadFailure(fyfmt::ReadFailure::kDamaged);
  return closed && objects >= expected;
}
}  // namespace

int QvxBufferIsTGF(FileBuffer* buffer) {
  if (!QvxBufferIsText(buffer)) return 0;
  HbSeek(buffer, 0, 0);
  std::string t;
  int r = NextToken(buffer, &t) == kKeyword && t == "$version:" ? 1 : 0;
  HbSeek(buffer, 0, 0);
  return r;
}

int QvxReadTGF(FileBuffer* buffer, int16_t slot) {
  int atoms = 0, bonds = 0;
  if (!Count(buffer, &atoms, &bonds) || atoms == 0) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = h->bond_count = h->group_count = 0;
  g_broken_number = false;
  g_notes.clear();
  for (int sweep = 0; sweep < 2; ++sweep) {
    HbSeek(buffer, 0, 0);
    int depth = 0;
    int object_count[kSketchMaxDepth + 2] = {};
    int base[kSketchMaxDepth + 2] = {};
    int atom = 0, bond = 0;
    std::string t;
    bool done = false;
    for (Token k; !done && (k = NextToken(buffer, &t)) != kEnd;) {
      if (BrokenKeyword(k, t)) return fyfmt::FailDamaged();
      if (k != kKeyword) continue;
      if (t == "$obj:") {
        ++object_count[depth];
        std::string w = Word(buffer);
        atom = bond = 0;
        if (!PlainWord(w)) return fyfmt::FailDamaged();
        if (w == "sgroup") {
          done = true;
        } else if (w == "atom" && sweep == 0 && h->atom_count < atoms) {
          h->atom_count = static_cast<uint16_t>(h->atom_count + 1);
          atom = h->atom_count;
          AtomRec* a = QvxAtom(slot, atom);
          std::memset(a, 0, sizeof *a);
          a->atom_code = kCodeC;
          a->mark = static_cast<int16_t>(object_count[depth] + depth * 1024);
          a->hidden = depth > 0 ? 1 : 0;
        } else if (w == "bond" && sweep == 1 && h->bond_count < bonds) {
          h->bond_count = static_cast<uint16_t>(h->bond_count + 1);
          bond = h->bond_count;
          BondRec* r = QvxBond(slot, bond);
          std::memset(r, 0, sizeof *r);
          r->bond_type = kBondSingle;
          r->hidden = depth > 0 ? 1 : 0;
        } else if (sweep == 0 && w != "atom" && w != "bond") {
          Note("        TGF object of type \"%s\" not read (neither atom nor bond): object %d", w.c_str(),
               object_count[depth] - 1 - base[depth]);
        }
      } else if (t == "$begsketch:") {
        if (depth >= kSketchMaxDepth) return 0;
        ++depth;
        base[depth] = object_count[depth];
      } else if (t == "$endsketch:") {
        if (--depth < 0) done = true;
      } else if (atom) {
        AtomRec* a = QvxAtom(slot, atom);
        if (t == "$atom_coords:") {
          a->x = FileToStore(Real(buffer));
          a->y = FileToStore(Real(buffer));
        } else if (t == "$atom_zcoord:") {
          // z is read with the scale the writer uses for it.
          a->z = FileToStore(Real(buffer));
        } else if (t == "$atom_type:") {
          int code = Integer(buffer);
          if (code == 272) {
            a->atom_code = kAliasAtomCode;
          } else if (code >= 0 && code <= 107) {
            a->atom_code = static_cast<uint16_t>(0x8000 | code);
            // The free numbers 106 and 107 stand for R and X, as the
            // writer and the sketch file write them.
            if (code == 106) a->atom_code = kCodeR;
            if (code == 107) a->atom_code = kCodeX;
          } else {
            // A type beyond the element table: the atom is left out, and
            // the log says so (its bonds are left out with it).
            Note("        TGF atom left out: object %d has atom type %d, which names no element",
                 object_count[depth] - 1 - base[depth], code);
            h->atom_count = static_cast<uint16_t>(h->atom_count - 1);
            atom = 0;
          }
        } else if (t == "$atom_alias:") {
          std::string text = Text(buffer);
          if (a->atom_code == kAliasAtomCode && QvxGroupGrow(slot, 1)) {
            h->group_count = static_cast<uint16_t>(h->group_count + 1);
            GroupRec* g = QvxGroup(slot, h->group_count);
            std::memset(g, 0, sizeof *g);
            std::snprintf(g->label, sizeof g->label, "%.39s", text.c_str());
            g->atom = h->atom_count;
          }
        } else if (t == "$atom_number:") {
          a->group = static_cast<uint8_t>(Integer(buffer) & 0xFF);
        } else if (t == "$atom_chg:") {
          QvxSetCharge(a, Integer(buffer) - 16);
        } else if (t == "$atom_msdif:") {
          a->mass = static_cast<uint8_t>(Integer(buffer) + QvxElementMassNumber(a) - 19);
        }
      } else if (bond) {
        BondRec* r = QvxBond(slot, bond);
        if (t == "$bond_atoms:") {
          int r1 = Integer(buffer), r2 = Integer(buffer);
          int a1 = QvxFindAtomMark(slot, static_cast<int16_t>(base[depth] + r1 + 1 + depth * 1024));
          int a2 = QvxFindAtomMark(slot, static_cast<int16_t>(base[depth] + r2 + 1 + depth * 1024));
          if (!a1 || !a2 || a1 == a2) {
            Note("        TGF bond left out: it joins objects %d and %d, which are no two atoms of its sketch", r1, r2);
            h->bond_count = static_cast<uint16_t>(h->bond_count - 1);
            bond = 0;
          } else {
            r->atom1 = static_cast<uint16_t>(a1);
            r->atom2 = static_cast<uint16_t>(a2);
          }
        } else if (t == "$bond_type:") {
          std::string w = Word(buffer);
          if (!PlainWord(w)) return fyfmt::FailDamaged();
          if (w == "single") r->bond_type = kBondSingle;
          else if (w == "double") r->bond_type = kBondDouble;
          else if (w == "triple") r->bond_type = kBondTriple;
          else if (w == "aromatic") r->bond_type = kBondAromSingle;
          else Note("        TGF bond type \"%s\" unknown, read as single: bond %d", w.c_str(), bond);
        } else if (t == "$bond_stereo_type:") {
          std::string w = Word(buffer);
          if (!PlainWord(w)) return fyfmt::FailDamaged();
          if (w == "up") r->bond_stereo = 3;
          else if (w == "down") r->bond_stereo = 4;
          else if (w == "either") r->bond_stereo = 6;
          else Note("        TGF bond stereo \"%s\" unknown, read as none: bond %d", w.c_str(), bond);
        }
      }
    }
  }
  if (g_broken_number) return fyfmt::FailDamaged();
  for (const std::string& note : g_notes) FyLogNote("%s", note.c_str());
  fyfmt::SettleAliasAtoms(slot);
  fyfmt::SettleGroups(slot);
  if (fyfmt::TooLarge(slot)) return 0;
  QvxFlipVertical(slot);
  QvxRemoveHydrogens(slot);
  QvxMoveHiddenLast(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxPerceiveAromatic(slot);
  return fyfmt::PerceptionTooLarge(slot) ? 0 : 1;
}
