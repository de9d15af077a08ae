// SoftShell SCF reader. Atoms are keyed by compound and atom number, so the
// numbers of different compounds never clash; bonds drawn as arrows become
// arrow lines and their two atoms are dropped.
#include <cctype>
#include <cstring>
#include <string>

#include "converter/formats/read_failure.h"
#include "converter/formats/post_read.h"
#include "converter/formats/scf.h"
#include "converter/perception/alias_expansion.h"
#include "converter/perception/geometry.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

constexpr int kLineChars = 119;
constexpr uint16_t kPlaceholder = 1;
constexpr double kUnit = 0.0018;
constexpr uint8_t kAromaticAtom = 0x10;

bool Separator(char c) { return static_cast<unsigned char>(c) < 33 || c == ',' || c == ';'; }

// Start of field n (from 1), or nullptr.
const char* FieldStart(const char* line, int n) {
  const char* p = line;
  for (int k = 1;; ++k) {
    while (*p && Separator(*p)) ++p;
    if (!*p) return nullptr;
    if (k == n) return p;
    while (*p && !Separator(*p)) ++p;
  }
}

std::string Text(const char* line, int n) {
  char out[kLineChars + 1];
  return QvxSCFField(line, n, nullptr, out, sizeof out) ? std::string(out) : std::string();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Begins(const std::string& s, const char* word) { return s.compare(0, std::strlen(word), word) == 0; }

double Real(const char* line, int n) {
  double v = 0;
  const char* p = FieldStart(line, n);
  if (p) QvxGetField(p, 1, "%lf", &v);
  return v;
}

int Int(const char* line, int n) {
  int32_t v = 0;
  const char* p = FieldStart(line, n);
  if (p) QvxGetField(p, 1, "%ld", &v);
  return v;
}

// Drawing units to store units, truncated toward zero and kept in range.
int32_t Store(double v) {
  double s = v / kUnit;
  if (!(s > -2e9)) s = -2e9;
  if (s > 2e9) s = 2e9;
  return static_cast<int32_t>(s);
}

// Field n is one whole number (a sign, digits, at most one point): a
// changed byte inside it would otherwise read as the digits before it.
bool NumberField(const char* line, int n, bool integer) {
  const char* p = FieldStart(line, n);
  if (!p) return false;
  if (*p == '-' || *p == '+') ++p;
  int digits = 0, points = 0;
  for (; *p && !Separator(*p); ++p) {
    if (*p >= '0' && *p <= '9') ++digits;
    else if (*p == '.' && !integer) ++points;
    else return false;
  }
  return digits > 0 && points <= 1;
}

// An atom or bond statement whose numbers are numbers, on a line of its
// own: two statements joined by a changed line end, or a number with a
// changed byte, are damage.
bool WellFormed(const char* line, bool atom) {
  const char* end = std::strchr(line, ';');
  if (!end || std::strchr(end + 1, ';')) return false;
  for (const char* p = end + 1; *p; ++p) {
    if (static_cast<unsigned char>(*p) > ' ') return false;
  }
  if (atom) {
    // After the place only a quoted label may follow: a number there is
    // the place split by a changed byte.
    const char* label = FieldStart(line, 5);
    if (label && *label != '"') return false;
    return NumberField(line, 2, true) && NumberField(line, 3, false) && NumberField(line, 4, false);
  }
  return NumberField(line, 2, true) && NumberField(line, 3, true);
}

int16_t Key(int compound, int n) { return static_cast<int16_t>((compound * 1024) | n); }

int FindKey(int16_t slot, int16_t key) { return QvxFindAtomMark(slot, key); }

// Element, label and charge of an atom from the last word of its label.
void SetLabel(AtomRec* a, const std::string& text) {
  size_t cut = text.find_last_of(" \t");
  std::string s = cut == std::string::npos ? text : text.substr(cut + 1);
  if (s.empty()) return;
  if (s.size() <= 3 && QvxSymbolCode(s.c_str())) {
    a->atom_code = QvxSymbolCode(s.c_str());
    a->atom_flags = kAtomNoHydrogens;
    return;
  }
  QvxSetCharge(a, QvxSCFLabelCharge(s.c_str()));
  a->atom_flags = kAtomAlias;
  std::snprintf(a->label, sizeof a->label - 1, "%.18s", s.c_str());
  if (std::isupper(static_cast<unsigned char>(s[0]))) {
    std::string e = s.substr(0, s.size() > 1 && std::isupper(static_cast<unsigned char>(s[1])) ? 1 : 2);
    if (uint16_t code = QvxSymbolCode(e.c_str())) a->atom_code = code;
  }
}

void SetBondKind(BondRec* r, const std::string& word) {
  std::string w = Lower(word);
  r->bond_type = Begins(w, "triple") ? kBondTriple
                 : Begins(w, "double") || Begins(w, "inside") ? kBondDouble
                                                               : kBondSingle;
  r->bond_stereo = Begins(w, "dash")     ? 1
                   : Begins(w, "zigzag") ? 6
                   : Begins(w, "hash")   ? 10
                   : Begins(w, "hwedge") ? 4
                   : Begins(w, "wedge")  ? 3
                                         : 0;
}

void AddShape(int16_t slot, int kind, const char* line) {
  int32_t x1 = Store(Real(line, 2)), y1 = Store(Real(line, 3));
  int32_t x2 = Store(Real(line, 4)), y2 = Store(Real(line, 5));
  // An oval gives a corner and its centre: the other corner mirrors the first.
  if (kind == kShapeEllipse) {
    x2 = static_cast<int32_t>(2 * static_cast<int64_t>(x2) - x1);
    y2 = static_cast<int32_t>(2 * static_cast<int64_t>(y2) - y1);
  }
  QvxGraphicEnd();
  QvxGraphicBegin(slot, kind);
  QvxGraphicPoints(x1, y1, x2, y2);
  QvxGraphicEnd();
}

void ArrowLine(int16_t slot, const AtomRec* a, const AtomRec* b) {
  QvxGraphicEnd();
  QvxGraphicBegin(slot, kGraphicLine);
  QvxGraphicPoints(a->x, a->y, b->x, b->y);
  QvxGraphicProperty(4, 1);
  QvxGraphicProperty(5, 4);
  QvxGraphicEnd();
}

bool ReadLine(FileBuffer* b, char* line) {
  if (HbReadLine(b, line, kLineChars) < 0) return false;
  return line[0] != 0;  // an empty line ends the data
}

}  // namespace

int QvxSCFLabelCharge(const char* s) {
  int c = 0;
  for (; *s; ++s) {
    bool digit = std::isdigit(static_cast<unsigned char>(s[1])) != 0;
    if (*s == '-') c = digit ? -(s[1] - '0') : c - 1;
    if (*s == '+') c = digit ? s[1] - '0' : c + 1;
  }
  return c;
}

int QvxSCFField(const char* line, int n, const char* format, void* out, int out_size) {
  const char* p = FieldStart(line, n);
  if (!p) return 0;
  if (format) return QvxGetField(p, 1, format, out, out_size);
  if (out_size <= 0) return 1;
  char* o = static_cast<char*>(out);
  int k = 0;
  if (*p == '"') {
    for (++p; *p && *p != '"' && k < out_size - 1; ++p) o[k++] = *p;
  } else {
    for (; *p && !Separator(*p) && k < out_size - 1; ++p) o[k++] = *p;
  }
  o[k] = 0;
  return 1;
}

int QvxBufferIsSCF(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  static const char* const kWords[] = {"compound ", "linewidth ", "font ", "atom ", "bond ", "text ",
                                       "rectangle ", "brace ", "shape ", "begin ", "end "};
  HbSeek(b, 0, 0);
  int score = 0;
  char line[kLineChars + 1];
  for (int i = 0; i < 6; ++i) {
    if (HbReadLine(b, line, kLineChars) < 0 || !std::strchr(line, ';')) {
      HbSeek(b, 0, 0);
      return 0;
    }
    std::string l = Lower(line);
    ++score;
    for (const char* w : kWords) {
      if (Begins(l, w)) {
        ++score;
        break;
      }
    }
  }
  HbSeek(b, 0, 0);
  return score > 6;
}

int QvxReadSCF(FileBuffer* b, int16_t slot) {
  fyfmt::ClearReadFailure();
  char line[kLineChars + 1];
  long atoms = 0, bonds = 0;
  bool closed = true;
  HbSeek(b, 0, 0);
  while (ReadLine(b, line)) {
    std::string k = Lower(Text(line, 1));
    if (Begins(k, "atom")) ++atoms;
    if (Begins(k, "bond")) ++bonds;
    closed = std::strchr(line, ';') != nullptr;
  }
  // Every statement ends with ";": a last one without it is a file cut
  // short, whose drawing would come out with atoms or bonds missing.
  if (!closed) return fyfmt::FailCutShort();
  MolHeader* h = fyfmt::OpenCountedSlot(slot, atoms, bonds);
  if (!h) return 0;
  h->line_width = 5;
  int compound = 1;
  bool aromatic = false;
  HbSeek(b, 0, 0);
  while (ReadLine(b, line)) {
    std::string k = Lower(Text(line, 1));
    if (Begins(k, "compound")) {
      ++compound;
    } else if (Begins(k, "atom")) {
      if (!WellFormed(line, true)) return fyfmt::FailDamaged();
      if (h->atom_count >= atoms) break;
      AtomRec* a = QvxAtom(slot, ++h->atom_count);
      *a = AtomRec{};
      a->mark = Key(compound, Int(line, 2));
      a->x = Store(Real(line, 3));
      a->y = Store(Real(line, 4));
      if (FieldStart(line, 5)) SetLabel(a, Text(line, 5));
      if (!a->atom_code) a->atom_code = kCodeC;
    } else if (Begins(k, "bond")) {
      if (!WellFormed(line, false)) return fyfmt::FailDamaged();
      int i = FindKey(slot, Key(compound, Int(line, 2)));
      int j = FindKey(slot, Key(compound, Int(line, 3)));
      // A bond to an atom the compound does not have (its statement lost
      // to a changed byte) is damage, not a bond to leave out.
      if (!i || !j) return fyfmt::FailDamaged();
      if (FieldStart(line, 12) && Int(line, 12) > 0) {
        QvxAtom(slot, i)->atom_code = kPlaceholder;
        QvxAtom(slot, j)->atom_code = kPlaceholder;
        ArrowLine(slot, QvxAtom(slot, i), QvxAtom(slot, j));
        continue;
      }
      // A bond to itself is no bond; the bond store holds only what was counted.
      if (i == j || h->bond_count >= QvxSlot(slot)->bond_capacity) continue;
      BondRec* r = QvxBond(slot, ++h->bond_count);
      *r = BondRec{};
      r->atom1 = static_cast<uint16_t>(i);
      r->atom2 = static_cast<uint16_t>(j);
      SetBondKind(r, Text(line, 4));
    } else if (Begins(k, "ring")) {
      for (int f = 3; FieldStart(line, f); ++f) {
        if (int i = FindKey(slot, Key(compound, Int(line, f)))) QvxAtom(slot, i)->ring_flags |= kAromaticAtom;
      }
      for (int n = 1; n <= h->bond_count; ++n) {
        BondRec* r = QvxBond(slot, n);
        if ((QvxAtom(slot, r->atom1)->ring_flags & kAromaticAtom) &&
            (QvxAtom(slot, r->atom2)->ring_flags & kAromaticAtom)) {
          r->bond_type = kBondAromSingle;
          aromatic = true;
        }
      }
    } else if (Begins(k, "oval")) {
      AddShape(slot, kShapeEllipse, line);
    } else if (Begins(k, "rect")) {
      AddShape(slot, kShapeRectangle, line);
    } else if (Begins(k, "bracket")) {
      AddShape(slot, kShapeBrackets, line);
    }
  }
  QvxGraphicEnd();
  for (int i = 1; i <= QvxAtomCount(slot);) {
    if (QvxAtom(slot, i)->atom_code == kPlaceholder) QvxDeleteAtom(slot, i);
    else ++i;
  }
  // A label written to the left ("HO", "H2N") names its atom as well as one
  // written to the right; the charge was read from the label already.
  fyfmt::SettleOneAtomLabels(slot, false);
  if (QvxAtomCount(slot) > 0 && QvxGetExpandAliases()) fyfmt::ExpandAliasLabels(slot, kAtomNoHydrogens);
  QvxFlipVertical(slot);
  return fyfmt::FinishRead(slot, aromatic ? fyfmt::kReadAromaticBonds : 0);
}
