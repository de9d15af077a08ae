// ROSDAL reader and writer. One ROSDAL coordinate unit is 80 store units.
// The writer wraps its text in a record frame that the reader does not
// take.
#include <cstdlib>
#include <string>
#include <vector>

#include "converter/formats/double_bond_config.h"
#include "converter/formats/out_file.h"
#include "converter/formats/post_read.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/rosdal.h"
#include "converter/formats/text_columns.h"
#include "converter/perception/clean.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

constexpr int kUnit = 80;

struct Token {
  int code = 0;  // 1 atom, 2 bond, 0 end, -1 error, or ',' ';' '.'
  int number = 0;
  int bond = 0;  // type in the low four bits, wedge code above
  char symbol[3] = {0, 0, 0};
  int32_t x = 0, y = 0;
  int charge = 0;
  bool cut = false;  // the text ends inside an attribute list
};

bool Digit(char c) { return c >= '0' && c <= '9'; }

// p is after '('; returns the position after ')' or at the end of the text,
// where the list left open tells a text that was cut.
const char* Attributes(const char* p, Token* t) {
  while (*p && *p != ')') {
    char c = *p;
    if (c == 'A' || c == 'B' || c == 'U') {
      t->bond |= (c == 'A' ? 3 : c == 'B' ? 4 : 6) << 4;
    } else if (c == 'X' || c == 'Y') {
      std::string n;
      for (++p; *p && *p != ',' && *p != ')'; ++p) n.push_back(*p);
      (c == 'X' ? t->x : t->y) = fyfmt::StoreCoord(fyfmt::LeadingReal(n.c_str()), kUnit);
    } else if (c == '+' || c == '-') {
      std::string n;
      for (; *p && *p != ',' && *p != ')'; ++p) n.push_back(*p);
      t->charge = fyfmt::LeadingInt(n.c_str());
    }
    while (*p && *p != ',' && *p != ')') ++p;
    if (*p == ',') ++p;
  }
  if (!*p) t->cut = true;
  return *p ? p + 1 : p;
}

const char* NextToken(const char* p, Token* t) {
  *t = Token{};
  for (;;) {
    char c = *p;
    if (c == '\r' || c == '\n') {
      ++p;
      continue;
    }
    if (c == '(') {
      Token dropped;
      p = Attributes(p + 1, &dropped);
      t->cut = t->cut || dropped.cut;
      continue;
    }
    if (Digit(c)) {
      long n = 0;
      while (Digit(*p)) {
        if (n < 100000) n = n * 10 + (*p - '0');
        ++p;
      }
      t->number = static_cast<int>(n);
      if (*p >= 'A' && *p <= 'Z') {
        t->symbol[0] = *p++;
        if ((*p >= 'a' && *p <= 'z') || Digit(*p)) t->symbol[1] = *p++;
      }
      if (*p == '(') p = Attributes(p + 1, t);
      t->code = 1;
      return p;
    }
    if (c == '-' || c == '=' || c == '#') {
      t->bond = c == '-' ? kBondSingle : c == '=' ? kBondDouble : kBondTriple;
      ++p;
      if (*p == '(') p = Attributes(p + 1, t);
      t->code = 2;
      return p;
    }
    if (c == ',' || c == ';' || c == '.') {
      t->code = c;
      return p + 1;
    }
    t->code = c ? -1 : 0;
    return p;
  }
}

class Reader {
 public:
  explicit Reader(int16_t slot) : slot_(slot) {}

  int Count(const char* text, int* atoms, int* bonds) {
    *atoms = *bonds = 0;
    int previous = 0, values = 0;
    for (const char* p = text;;) {
      Token t;
      p = NextToken(p, &t);
      // Read as it stands, a cut text would be another molecule: the atoms
      // of the list without the bonds that were to follow.
      if (t.cut) return fyfmt::FailCutShort();
      if (t.code == 0 || t.code == '.') return 1;
      if (t.code == -1) return 0;
      if (t.code == 1) {
        if (t.number > *atoms) *atoms = t.number;
        if (previous) *bonds += values == 2 ? std::abs(t.number - previous) : 1;
        previous = t.number;
        values = 0;
      } else if (t.code == 2) {
        values = values ? 2 : 1;
      } else {
        previous = 0;
        values = 0;
      }
    }
  }

  int Build(const char* text) {
    int previous = 0, first = 0, second = 0;
    for (const char* p = text;;) {
      Token t;
      p = NextToken(p, &t);
      if (t.code == 0 || t.code == '.') return 1;
      if (t.code == -1) return 0;
      if (t.code == 2) {
        if (first) second = t.bond;
        else first = t.bond;
        continue;
      }
      if (t.code != 1) {
        previous = first = second = 0;
        continue;
      }
      int m = t.number;
      if (m < 1 || m > QvxAtomCount(slot_)) return 0;
      AtomRec* a = QvxAtom(slot_, m);
      if (uint16_t code = QvxSymbolCode(t.symbol)) a->atom_code = code;
      if (!a->atom_code) {
        a->atom_code = kCodeC;
        std::snprintf(a->label, sizeof a->label, "%s", t.symbol);
        a->atom_flags = kAtomAlias;
      }
      if (t.x || t.y) {
        a->x = t.x;
        a->y = t.y;
        coordinates_ = true;
      }
      if (t.charge) QvxSetCharge(a, t.charge);
      if (previous && second) {
        // An alternating chain previous, previous +- 1, ..., m.
        int step = m > previous ? 1 : -1;
        for (int k = 0, at = previous; at != m; at += step, ++k) {
          if (!AddBond(at, at + step, k % 2 ? second : first)) return 0;
        }
      } else if (previous) {
        if (!AddBond(previous, m, first ? first : kBondSingle)) return 0;
      }
      first = second = 0;
      previous = m;
    }
  }

  bool coordinates() const { return coordinates_; }

 private:
  bool AddBond(int a, int b, int value) {
    if (a == b) return true;
    MolHeader* h = QvxHeader(slot_);
    if (h->bond_count >= QvxSlot(slot_)->bond_capacity && !QvxMemGrow(slot_, 0, 16)) return false;
    h = QvxHeader(slot_);
    BondRec* r = QvxBond(slot_, ++h->bond_count);
    *r = BondRec{};
    r->atom1 = static_cast<uint16_t>(a);
    r->atom2 = static_cast<uint16_t>(b);
    r->bond_type = static_cast<uint16_t>(value & 0x0F);
    r->bond_stereo = static_cast<uint16_t>(value >> 4);
    return true;
  }

  int16_t slot_;
  bool coordinates_ = false;
};

}  // namespace

namespace {
constexpr char kFrameOpen[] = "<BSD@<STR@ROSDAL=()";
constexpr char kFrameClose[] = "@>STR@>BSD";

// The notation inside the frame the writer puts round it, or the text as
// it stands when it has none; *cut when the frame was opened and the
// text ends before it is closed.
std::string Unframed(const char* text, bool* cut) {
  *cut = false;
  std::string t = text;
  if (t.compare(0, sizeof kFrameOpen - 1, kFrameOpen) != 0) return t;
  size_t close = t.find(kFrameClose);
  if (close == std::string::npos) {
    *cut = true;
    return t.substr(sizeof kFrameOpen - 1);
  }
  return t.substr(sizeof kFrameOpen - 1, close - (sizeof kFrameOpen - 1));
}
}  // namespace

int QvxPointerIsRosdal(const char* framed) {
  if (!framed) return 0;
  bool cut;
  const std::string body = Unframed(framed, &cut);
  const char* text = body.c_str();
  int tokens = 0;
  for (const char* p = text;;) {
    Token t;
    p = NextToken(p, &t);
    if (t.code == -1) return 0;
    if (t.code == 0) return tokens > 0 ? 1 : 0;
    ++tokens;
    if (t.code == '.' && tokens >= 4) return 1;
  }
}

int QvxBufferIsRosdal(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  std::vector<char> text = QvxBufferTextHead(b, nullptr);
  return QvxPointerIsRosdal(text.data());
}

int QvxReadRosdal(const char* framed, int16_t slot) {
  if (!framed) return 0;
  fyfmt::ClearReadFailure();
  // The frame this program's writer puts round the notation is read too,
  // so that what it writes reads back.
  bool cut;
  const std::string body = Unframed(framed, &cut);
  if (cut) return fyfmt::FailCutShort();
  const char* text = body.c_str();
  Reader r(slot);
  int atoms, bonds;
  if (!r.Count(text, &atoms, &bonds)) return 0;
  // Atoms are addressed by their numbers; beyond what the perception holds
  // the text is refused rather than numbers wrapped onto other atoms.
  if (atoms < 1 || (atoms > kMaxPerceivedAtoms && fyfmt::NoteTooManyAtoms())) return 0;
  if (!QvxMem(slot, 1, atoms, bonds)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = static_cast<uint16_t>(atoms);
  h->bond_count = 0;
  for (int i = 1; i <= atoms; ++i) *QvxAtom(slot, i) = AtomRec{};
  if (!r.Build(text)) return 0;
  // Atoms of an implied chain ("1=-6-1.") are named only by their numbers:
  // carbons, as every other atom without a symbol.
  for (int i = 1; i <= atoms; ++i) {
    if (!QvxAtom(slot, i)->atom_code) QvxAtom(slot, i)->atom_code = kCodeC;
  }
  QvxRemoveHydrogens(slot);
  QvxBuildConnections(slot);
  Findring(slot);
  QvxPerceiveAromatic(slot);
  // ROSDAL has no E or Z: without coordinates the layout of the clean must
  // not be taken for a configuration.
  if (!r.coordinates()) {
    fyfmt::FlagUnmarkedDoubleBonds(slot);
    QvxClean(slot, 0);
  }
  return fyfmt::PerceptionTooLarge(slot) ? 0 : 1;
}

int QvxWriteRosdal(int16_t slot, const char* path) {
  fyfmt::OutFile out;
  if (!out.Open(path, false)) return -1;
  out.Printf("<BSD@<STR@ROSDAL=()");
  int na = QvxAtomCount(slot), nb = QvxBondCount(slot);
  for (int i = 1; i <= na; ++i) {
    const AtomRec* a = QvxAtom(slot, i);
    out.Printf("%d", i);
    if (a->atom_code != kCodeC) {
      char sym[4] = {0};
      QvxElementSymbol(a, sym);
      sym[3] = 0;
      out.Printf("%s", sym);
    }
    out.Printf("(");
    int charge = QvxGetCharge(a);
    if (charge > 0) out.Printf("+%d,", charge);
    if (charge < 0) out.Printf("%d,", charge);
    out.Printf("X%d,Y%d),", a->x / kUnit, a->y / kUnit);
  }
  int last = 0;
  for (int i = 1; i <= nb; ++i) {
    const BondRec* b = QvxBond(slot, i);
    if (b->atom1 != last) {
      if (i > 1) out.Printf(",");
      out.Printf("%d", b->atom1);
    }
    int type = b->bond_type & 0x1F;
    out.Printf("%s", type == kBondDouble || type == kBondAromDouble ? "=" : type == kBondTriple ? "#" : "-");
    if (b->bond_stereo == 3) out.Printf("(A)");
    if (b->bond_stereo == 4) out.Printf("(B)");
    if (b->bond_stereo == 6) out.Printf("(U)");
    out.Printf("%d", b->atom2);
    last = b->atom2;
  }
  out.Printf(".@>STR@>BSD");
  return out.Close();
}
