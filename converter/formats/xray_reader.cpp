// X-ray reader: fractional coordinates in a cell turned Cartesian, bonds by
// distance rules for element pairs.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/aromatic_kekule.h"
#include "converter/formats/post_read.h"
#include "converter/formats/text_columns.h"
#include "converter/formats/read_failure.h"
#include "converter/formats/xray.h"
#include "converter/perception/connections.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mol_store.h"
#include "converter/store/text_fields.h"

namespace {

constexpr int kLineChars = 119;
constexpr int kMaxAtoms = 599;
constexpr double kPi = 3.1415927;

// Axis lengths in Angstroms and angles in degrees.
struct Cell {
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
};

// The first line is read and dropped; the second read overwrites it with the cell line. Fields
// missing from that line stay 0 and still return true, so the caller must judge the values.
bool ReadCell(FileBuffer* b, Cell* cell) {
  char line[kLineChars + 1];
  if (HbReadLine(b, line, kLineChars) < 0 || HbReadLine(b, line, kLineChars) < 0) return false;
  fyfmt::TextField f[6];
  int n = fyfmt::SplitFields(line, f, 6);
  double v[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < n; ++i) v[i] = fyfmt::LeadingReal(std::string(f[i].begin, f[i].length).c_str());
  *cell = {v[0], v[1], v[2], v[3], v[4], v[5]};
  return true;
}

// Splits at blanks, control characters and commas, and drops bracketed text: "C(1) 0.1234(5)"
// gives "C" and "0.1234". A bracket does not end a token, and one left open swallows the rest of
// the line.
std::vector<std::string> LineTokens(const char* line) {
  std::vector<std::string> out;
  std::string cur;
  int depth = 0;
  auto flush = [&]() {
    if (!cur.empty()) out.push_back(cur.substr(0, 19));
    cur.clear();
  };
  for (const char* p = line; *p; ++p) {
    if (*p == '(') {
      ++depth;
    } else if (*p == ')') {
      if (depth > 0) --depth;
    } else if (depth > 0) {
      // The cast below keeps bytes from 0x80 up inside a token; as negative chars they would count
      // as separators.
      continue;
    } else if (static_cast<unsigned char>(*p) <= ' ' || *p == ',') {
      flush();
    } else {
      cur.push_back(*p);
    }
  }
  flush();
  return out;
}

// Limits must ascend, since the first one above d decides; a distance equal to a limit falls to
// the next entry, and one past the last gives no bond.
int Rule(int d, const int* limits, const int* types, int n) {
  for (int i = 0; i < n; ++i) {
    if (d < limits[i]) return types[i];
  }
  return 0;
}

}  // namespace

namespace {
// A coordinate: a number, with its standard deviation in brackets after
// it ("0.1234(5)"). A changed byte inside it would otherwise read as the
// number before it, which puts the atom elsewhere.
bool CoordinateText(const std::string& t) {
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  int digits = 0, points = 0;
  for (; i < t.size() && t[i] != '('; ++i) {
    if (t[i] >= '0' && t[i] <= '9') ++digits;
    else if (t[i] == '.') ++points;
    else return false;
  }
  // "-.5" passes; a lone sign, "1.2.3" and "1E3" do not.
  if (digits == 0 || points > 1) return false;
  if (i == t.size()) return true;
  size_t close = t.find(')', i);
  if (close != t.size() - 1 || close == i + 1) return false;
  for (size_t k = i + 1; k < close; ++k) {
    if (t[k] < '0' || t[k] > '9') return false;
  }
  return true;
}
}  // namespace

// Label and numbers may come in either order. Returns 31 for a complete atom, -1 for a malformed
// coordinate, and 0 for a blank line as well as at the end. Coordinates that are not found leave
// their outputs untouched.
int QvxXRayAtomLine(FileBuffer* b, double* x, double* y, double* z, char* symbol) {
  char line[kLineChars + 1];
  if (HbReadLine(b, line, kLineChars) < 0) return 0;
  symbol[0] = symbol[1] = symbol[2] = 0;
  bool label = false;
  int numbers = 0;
  double* out[3] = {x, y, z};
  for (std::string t : LineTokens(line)) {
    for (char& c : t) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if ((t[0] >= 'A' && t[0] <= 'Z')) {
      // The first word is the label; later ones are passed over.
      if (label) continue;
      label = true;
      if (t.size() > 1) {
        if (t[1] >= 'A' && t[1] <= 'Z') t[1] = static_cast<char>(t[1] - 'A' + 'a');
        // "CL1" becomes "Cl" and "C12" becomes "C", but "CA1" becomes "Ca".
        if (t[1] >= '0' && t[1] <= '9') t.resize(1);
      }
      if (t.size() > 2) t.resize(2);
      // At most two characters are copied, so the third byte, zeroed above, ends the string.
      std::memcpy(symbol, t.c_str(), t.size());
    } else if (numbers < 3) {
      if (!CoordinateText(t)) return -1;
      *out[numbers++] = fyfmt::LeadingReal(t.c_str());
    }
  }
  return (label ? 1 : 0) + 10 * numbers;
}

// The pair is ordered first, so each mixed pair is handled in one case only: N-C arrives as C-N.
int QvxXRayBondType(uint16_t p, uint16_t q, int d) {
  if (p == kCodeH && q == kCodeH) return 0;
  // The atom of the smaller element number leads; of two equal ones, q.
  bool p_leads = (p & 0xFF) < (q & 0xFF);
  uint16_t s = p_leads ? p : q, o = p_leads ? q : p;
  AtomRec as{}, ao{};
  as.atom_code = s;
  ao.atom_code = o;
  int rs = QvxElementRadius(&as), ro = QvxElementRadius(&ao);
  // A C-C distance of 139 passes 128 and 137 and stops at 145, giving type 8. Only this pair can
  // yield an aromatic type; C-N at 134 is single.
  static const int kCC[] = {128, 137, 145, 160}, kCCt[] = {4, 2, 8, 1};
  static const int kCN[] = {122, 132, 155}, kCNt[] = {4, 2, 1};
  static const int kCO[] = {130, 153}, kCOt[] = {2, 1};
  static const int kNN[] = {118, 130, 153}, kNNt[] = {4, 2, 1};
  static const int kNO[] = {127, 150}, kNOt[] = {2, 1};
  static const int kOO[] = {135, 160}, kOOt[] = {2, 1};
  switch (s) {
    case kCodeH:
      if (o == kCodeC || o == kCodeN || o == kCodeO) return d < 120 ? 1 : 0;
      return d < ro + 57 ? 1 : 0;
    case kCodeC:
      if (o == kCodeC) return Rule(d, kCC, kCCt, 4);
      if (o == kCodeN) return Rule(d, kCN, kCNt, 3);
      if (o == kCodeO) return Rule(d, kCO, kCOt, 2);
      return d < ro + 97 ? 1 : 0;
    case kCodeN:
      if (o == kCodeN) return Rule(d, kNN, kNNt, 3);
      if (o == kCodeO) return Rule(d, kNO, kNOt, 2);
      return d < ro + 95 ? 1 : 0;
    case kCodeO:
      if (o == kCodeO) return Rule(d, kOO, kOOt, 2);
      return d < ro + 93 ? 1 : 0;
    default:
      return d < rs + ro + 20 ? 1 : 0;
  }
}

int QvxBufferIsXRay(FileBuffer* b) {
  if (!QvxBufferIsText(b)) return 0;
  HbSeek(b, 0, 0);
  Cell cell;
  int ok = ReadCell(b, &cell);
  for (double angle : {cell.alpha, cell.beta, cell.gamma}) {
    // Written as a negated range so that a NaN angle fails too; missing angles, read as 0, also
    // fail.
    if (!(angle >= 45 && angle <= 135)) ok = 0;
  }
  // Four complete atom lines must follow the cell, so a shorter list is not recognized.
  for (int i = 0; i < 4 && ok; ++i) {
    double x, y, z;
    char sym[3];
    if (QvxXRayAtomLine(b, &x, &y, &z, sym) != 31) ok = 0;
  }
  // Rewinds, because the checks above have moved the read position.
  HbSeek(b, 0, 0);
  return ok;
}

int QvxReadXRay(FileBuffer* b, int16_t slot) {
  HbSeek(b, 0, 0);
  Cell cell;
  if (!ReadCell(b, &cell)) return 0;
  double ra = cell.alpha / 180 * kPi, rb = cell.beta / 180 * kPi, rg = cell.gamma / 180 * kPi;
  struct Atom {
    double x, y, z;
    uint16_t code;
  };
  // Atoms are gathered here first, so a damaged or oversized file is refused before the slot is
  // touched, and the count is known when memory is requested.
  std::vector<Atom> atoms;
  for (;;) {
    double x = 0, y = 0, z = 0;
    char sym[3];
    int r = QvxXRayAtomLine(b, &x, &y, &z, sym);
    if (r < 0) return fyfmt::FailDamaged();
    // A line short of a label and three coordinates ends the atom list.
    if (r != 31) break;
    // The reader's tables hold 599 atoms; a larger file is refused whole.
    if (static_cast<int>(atoms.size()) >= kMaxAtoms) return 0;
    // Fractions become lengths along the axes: 0.25 of a 10 Angstrom axis is 2.5.
    double xa = x * cell.a, yb = y * cell.b, zc = z * cell.c;
    Atom a;
    a.x = xa + yb * std::cos(rg) + zc * std::cos(rb);
    a.y = yb * std::sin(rg) + zc * std::cos(ra);
    a.z = zc * std::sin(rb) + yb * std::cos(ra);
    a.code = QvxSymbolCode(sym);
    atoms.push_back(a);
  }
  int n = static_cast<int>(atoms.size());
  // One atom or none is no structure this reader can give.
  if (n < 2) return 0;
  if (!QvxMem(slot, 1, n, n / 2)) return 0;
  MolHeader* h = QvxHeader(slot);
  h->atom_count = 0;
  h->bond_count = 0;
  for (int i = 0; i < n; ++i) {
    AtomRec* a = QvxAtom(slot, ++h->atom_count);
    *a = AtomRec{};
    a->atom_code = atoms[i].code;
    // The valence goes in the low four bits; the high four, which count folded hydrogens, stay
    // zero.
    if (a->atom_code) a->hydrogens = static_cast<uint8_t>(QvxElementValence(a) & 0x0F);
    a->x = fyfmt::StoreCoord(atoms[i].x, 10000);
    a->y = fyfmt::StoreCoord(atoms[i].y, 10000);
    a->z = fyfmt::StoreCoord(atoms[i].z, 10000);
  }
  // Tests each pair once, at most 179101 pairs for 599 atoms. Only atoms listed in the file are
  // compared, with no symmetry copies.
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      double dx = atoms[i].x - atoms[j].x, dy = atoms[i].y - atoms[j].y, dz = atoms[i].z - atoms[j].z;
      // Hundredths of an Angstrom, with 0.5 added so that the cast rounds: 1.396 becomes 140.1,
      // then 140.
      double dist = std::sqrt(dx * dx + dy * dy + dz * dz) * 100 + 0.5;
      // Skips NaN as well as huge distances, which the cast to int could not hold.
      if (!(dist < 1e6)) continue;
      int t = QvxXRayBondType(atoms[i].code, atoms[j].code, static_cast<int>(dist));
      if (!t) continue;
      // Growth by n / 4 would be none below four atoms.
      if (h->bond_count >= QvxSlot(slot)->bond_capacity && !QvxMemGrow(slot, 0, n / 4 > 8 ? n / 4 : 8)) return 0;
      // Fetched again because growing the slot may have moved the header.
      h = QvxHeader(slot);
      BondRec* r = QvxBond(slot, ++h->bond_count);
      *r = BondRec{};
      // Atom numbers in the store start at 1, the vector's at 0.
      r->atom1 = static_cast<uint16_t>(i + 1);
      r->atom2 = static_cast<uint16_t>(j + 1);
      r->bond_type = static_cast<uint16_t>(t);
    }
  }
  // The distance rules mark aromatic bonds as 8 and never 16, so the records handed on here hold
  // no settled Kekule form.
  return fyfmt::FinishRead(slot, fyfmt::kReadAromaticBonds);
}
