// The "M  $3D" molfile block.
#include "sketch/query3d/molfile3d.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/model/obj_ops.h"
#include "sketch/molfile/ct_line_io.h"
#include "sketch/molfile/molfile_fields.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_check.h"
#include "sketch/query3d/feature3d_object.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns the 3D features and fixed atoms of a sketch into molfile lines and back. The writer
// numbers all objects first, then puts a count line, a header and body per feature and one closing
// entry for the fixed atoms. The reader takes the entries in turn: Entry reads the header, Body
// the lines its type needs, and Make checks the basis and creates the feature. Both sides rely on
// the same numbering, so a feature can be named only by entries after its own. A header code is 47
// minus the type, -17 marks fixed atoms and 101 a data query.
constexpr int32_t kLineSize = 111;  // at most 110 characters a line
constexpr int32_t kPerIndexLine = 20;

bool Live(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && !(s->items[i].flags & kItemDeleted);
}

// ---- Writing ----

// Object numbers: atoms in item order from 1, then the features.
struct Numbers {
  std::vector<int32_t> of;
  int32_t atoms = 0;
};

// Items of other kinds keep 0: atom, bond, atom, feature are numbered 1, 0, 2, 3.
Numbers NumberObjects(Sketch* s) {
  Numbers n;
  n.of.assign(static_cast<size_t>(s->itemCount), 0);
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && SkType(s, i) == kObjAtom) n.of[static_cast<size_t>(i)] = ++n.atoms;
  int32_t next = n.atoms;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Is3DFeature(s, i)) n.of[static_cast<size_t>(i)] = ++next;
  return n;
}

struct Writer {
  Sketch* s;
  FILE* f;
  Numbers num;
  bool ok = true;

  int32_t No(int32_t item) const {
    return SkValidItem(s, item) ? num.of[static_cast<size_t>(item)] : 0;
  }
  // After the first failed write ok stays false and later lines are dropped, so callers need not
  // test each one.
  void Put(const std::string& line) {
    if (ok && !WriteTextLine(f, line.c_str())) ok = false;
  }
  // Splits the list into lines of 20 numbers: 45 items make lines of 20, 20 and 5.
  void Index(const std::vector<int32_t>& items) {
    for (size_t k = 0; k < items.size(); k += kPerIndexLine) {
      std::string line = "M  $3D";
      for (size_t j = k; j < items.size() && j < k + kPerIndexLine; ++j) line += FormatLine("%3d", No(items[j]));
      Put(line);
    }
  }
  void Feature(int32_t i);
};

void Writer::Feature(int32_t i) {
  auto* r = SkRec<Sk3DObject>(s, i);
  int32_t t = SkType(s, i);
  std::vector<int32_t> b = Get3DBasisList(s, i);
  auto at = [&](size_t k) { return k < b.size() ? No(b[k]) : 0; };
  char name[32];
  Get3DName(s, i, name, sizeof name);
  int32_t colour = Get3DColorCode(s, i);
  if (t == kObj3DAtomData || t == kObj3DAtomPairData) {
    char query[64];
    Get3DQueryText(s, i, query, sizeof query);
    Put(FormatLine("M  $3D101%3d %s", colour, name));
    Put(FormatLine("M  $3D%3d%3d%s", at(0), t == kObj3DAtomPairData ? at(1) : 0, query));
    return;
  }
  Put(FormatLine("M  $3D%3d%3d %s", 47 - t, colour, name));
  r = SkRec<Sk3DObject>(s, i);
  switch (t) {
    case 48: case 49:
      Put(FormatLine("M  $3D%3d%3d%10.4f", at(0), at(1), r->distance));
      break;
    case 50:
      // A direction is kept as a written plus sign, which is how the reader tells it from a plain
      // positive distance. The two basis numbers go out in reverse order and Body swaps them back.
      Put(FormatLine(r->direction ? "M  $3D%3d%3d%+10.4f" : "M  $3D%3d%3d%10.4f", at(1), at(0), r->distance));
      break;
    case 51: case 52:
      // A tolerance of 0 stands for none, so the flag needs no field of its own.
      Put(FormatLine("M  $3D%3d%10.4f", static_cast<int>(b.size()), r->valueFlag ? r->low : 0.0));
      Index(b);
      break;
    case 53: case 55:
      Put(FormatLine("M  $3D%3d%3d", at(1), at(0)));
      break;
    case 54:
      Put(FormatLine("M  $3D%3d", static_cast<int>(b.size())));
      Index(b);
      break;
    case 63: {
      bool atomCentre = !b.empty() && SkValidItem(s, b[0]) && SkType(s, b[0]) == kObjAtom;
      std::vector<int32_t> listed = b;
      // The centre has its own field. An atom centre stays in the list as well, any other is taken
      // out and the count drops by one; Body puts it back.
      if (!atomCentre && !listed.empty()) listed.erase(listed.begin());
      Put(FormatLine("M  $3D%3d%3d%3d%10.4f", at(0), r->ignore ? 1 : 0, static_cast<int>(listed.size()),
                     r->exclusionRadius[0]));
      Index(listed);
      break;
    }
    default: {  // 56 to 62
      std::string line = "M  $3D";
      if (t == 59 || t == 62) {
        for (size_t k = 0; k < b.size(); ++k) line += FormatLine("%3d", at(k));
      } else {
        // Written second basis first, as Body expects.
        line += FormatLine("%3d%3d", at(1), at(0));
      }
      double lo = r->valueFlag ? r->low : 0.0, hi = r->valueFlag ? r->high : 0.0;
      line += FormatLine(t == 62 && r->chirality ? "%+10.4f%+10.4f" : "%10.4f%10.4f", lo, hi);
      Put(line);
      break;
    }
  }
}

// ---- Reading ----

struct Reader {
  Sketch* s;
  FILE* f;
  int32_t* counter;
  int32_t b0;
  std::vector<int32_t> atoms;  // atom k + 1 is atoms[k]
  char line[kLineSize + 1];
  int32_t len = 0;

  bool Next() {
    if (!ReadTextLine(f, line, kLineSize)) return false;
    // Counted as soon as it is read, so the counter includes a line that then fails the test
    // below.
    if (counter) ++*counter;
    len = static_cast<int32_t>(std::strlen(line));
    return len >= 7 && StartsWithNoCase(line, "M  $3D");
  }
  // A column past the end of the line reads as 0 instead of running beyond the text.
  int32_t Field(int32_t column) const { return column < len ? ReadIntField(line + column, 3) : 0; }
  double Real(int32_t column) const { return column < len ? std::strtod(line + column, nullptr) : 0.0; }
  // The item a number names: an atom, or a feature read earlier in this
  // block; -1 otherwise.
  int32_t Item(int32_t m) const {
    int32_t na = static_cast<int32_t>(atoms.size());
    if (m >= 1 && m <= na) return atoms[static_cast<size_t>(m - 1)];
    // Features read from this block start at item b0. With 3 atoms and b0 10, number 4 gives 10 +
    // 4 - 3 - 1 = 10, the first of them; the 64-bit sum cannot overflow on a huge number.
    int64_t i = int64_t{b0} + m - na - 1;
    if (m <= na || i >= s->itemCount || !Is3DFeature(s, static_cast<int32_t>(i))) return -1;
    return static_cast<int32_t>(i);
  }
  bool Index(int32_t n, std::vector<int32_t>* out) {
    while (n > 0) {
      int32_t k = n < kPerIndexLine ? n : kPerIndexLine;
      // The last field starts at column 3k + 3, so at least one character of it must be present.
      if (!Next() || len < 3 * k + 4) return false;
      for (int32_t j = 0; j < k; ++j) {
        int32_t item = Item(Field(6 + 3 * j));
        if (item < 0) return false;
        out->push_back(item);
      }
      n -= k;
    }
    return true;
  }
  bool Data(int32_t* a1, int32_t* a2) {
    if (!Next() || len <= 9) return false;
    *a1 = Field(6);
    *a2 = Field(9);
    // The second number may be 0, which means a query on one atom instead of a pair.
    return *a1 > 0 && *a2 >= 0;
  }
  int32_t Body(int32_t type);
  bool Entry();
};

// Creates the feature once its list suits the type; -1 when it does not.
int32_t Make(Sketch* s, int32_t type, const std::vector<int32_t>& basis) {
  if (!Check3DBasisKinds(s, type, basis)) return -1;
  QELGlobalHandle h = Make3DBasisHandle(basis);
  if (!h) return -1;
  int32_t i = New3DObject(s, type, h, static_cast<int32_t>(basis.size()));
  // The handle is freed here only when no feature was made to hold it.
  if (i < 0) qelGlobalFree(h);
  return i;
}

int32_t Reader::Body(int32_t type) {
  if (!Next()) return -1;
  std::vector<int32_t> b;
  if (type >= 48 && type <= 50) {
    if (len < 13) return -1;
    int32_t a = Item(Field(6)), c = Item(Field(9));
    if (a < 0 || c < 0) return -1;
    double d = Real(12);
    bool plus = std::strchr(line + 12, '+') != nullptr;
    int32_t i = Make(s, type, type == 50 ? std::vector<int32_t>{c, a} : std::vector<int32_t>{a, c});
    if (i < 0) return -1;
    auto* r = SkRec<Sk3DObject>(s, i);
    r->distance = r->drawDistance = d;
    // "-1.5" and "+1.5" set the direction, "1.5" does not.
    if (type == 50) r->direction = (d < 0 || plus) ? 1 : 0;
    return i;
  }
  if (type == 51 || type == 52 || type == 54) {
    if (len < (type == 54 ? 7 : 10)) return -1;
    int32_t n = Field(6);
    double tol = type == 54 ? 0.0 : Real(9);
    if (n <= 0 || !Index(n, &b)) return -1;
    int32_t i = Make(s, type, b);
    if (i < 0) return -1;
    auto* r = SkRec<Sk3DObject>(s, i);
    r->low = tol;
    r->valueFlag = tol != 0 ? 1 : 0;
    return i;
  }
  if (type == 53 || type == 55) {
    if (len < 10) return -1;
    int32_t a = Item(Field(6)), c = Item(Field(9));
    if (a < 0 || c < 0) return -1;
    return Make(s, type, {c, a});
  }
  if (type == 63) {
    if (len < 16) return -1;
    int32_t centre = Item(Field(6)), flag = Field(9), m = Field(12);
    double radius = Real(15);
    if (centre < 0 || m < 0) return -1;
    // A centre that is no atom is missing from the list and goes in front; an atom centre is
    // expected in the list itself.
    if (SkType(s, centre) != kObjAtom) b.push_back(centre);
    if (!Index(m, &b) || b.empty()) return -1;
    int32_t i = Make(s, type, b);
    if (i < 0) return -1;
    auto* r = SkRec<Sk3DObject>(s, i);
    r->ignore = flag == 1 ? 1 : 0;
    r->exclusionRadius[0] = r->exclusionRadius[1] = radius;
    return i;
  }
  // 56 to 62: the basis numbers, then the range.
  int32_t k = type == 59 ? 3 : type == 62 ? 4 : 2;
  // Covers the k numbers, the ten columns of the lower limit and at least one character of the
  // upper.
  if (len < 3 * k + 17) return -1;
  for (int32_t j = 0; j < k; ++j) {
    int32_t item = Item(Field(6 + 3 * j));
    if (item < 0) return -1;
    b.push_back(item);
  }
  // Undoes the reversed order in which the pair is written.
  if (k == 2) std::swap(b[0], b[1]);
  int32_t column = 6 + 3 * k;
  double lo = Real(column), hi = Real(column + 10);
  int32_t i = Make(s, type, b);
  if (i < 0) return -1;
  auto* r = SkRec<Sk3DObject>(s, i);
  // Two zero limits mean that no range was set.
  if (lo != 0 || hi != 0) {
    r->valueFlag = 1;
    r->low = lo;
    r->high = hi;
  }
  if (type == 62) r->chirality = (lo < 0 || hi < 0 || std::strchr(line + column, '+')) ? 1 : 0;
  return i;
}

bool Reader::Entry() {
  if (!Next()) return false;
  int32_t code = Field(6), colour = Field(9);
  char name[31] = {};
  // At most 30 characters are copied, so the zeroed last byte still ends the name.
  if (len >= 14) std::strncpy(name, line + 13, 30);
  if (code < -17 || code == 0) return false;
  if (code == -17) {
    if (!Next()) return false;
    int32_t n = Field(6);
    std::vector<int32_t> list;
    if (n <= 0 || !Index(n, &list)) return false;
    for (int32_t a : list) {
      if (SkType(s, a) != kObjAtom) return false;
      SkRec<SkAtom>(s, a)->flags |= kAtomFixedAtom;
    }
    return true;
  }
  if (code < 0) {
    // The type comes back from the code: -4 gives 51.
    int32_t i = Body(47 - code);
    if (i < 0) return false;
    Set3DName(s, i, name);
    Set3DColorFromCode(s, i, colour);
    return true;
  }
  int32_t a1 = 0, a2 = 0;
  if (!Data(&a1, &a2)) return false;
  // Other positive codes are skipped; their data line has been read by now, so the next entry
  // starts in the right place.
  if (code != 101) return true;
  std::vector<int32_t> b{Item(a1)};
  if (a2 > 0) b.push_back(Item(a2));
  char query[61] = {};
  if (len > 12) std::strncpy(query, line + 12, 60);
  int32_t i = Make(s, a2 > 0 ? kObj3DAtomPairData : kObj3DAtomData, b);
  if (i < 0) return false;
  Set3DName(s, i, name);
  Set3DQueryText(s, i, query);
  Set3DColorFromCode(s, i, colour);
  return true;
}

}  // namespace

int Write3DMolfileLines(Sketch* s, FILE* file) {
  if (!s) return 1;
  Writer w{s, file, NumberObjects(s)};
  std::vector<int32_t> fixed;
  int32_t features = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (Is3DFeature(s, i)) ++features;
    if (Live(s, i) && SkType(s, i) == kObjAtom && (SkRec<SkAtom>(s, i)->flags & kAtomFixedAtom)) fixed.push_back(i);
  }
  // Nothing to write counts as success and leaves no count line.
  if (features == 0 && fixed.empty()) return 1;
  // All fixed atoms together are one entry: 3 features and 5 fixed atoms give a count of 4.
  w.Put(FormatLine("M  $3D%3d", features + (fixed.empty() ? 0 : 1)));
  for (int32_t i = 0; i < s->itemCount && w.ok; ++i)
    if (Is3DFeature(s, i)) w.Feature(i);
  if (!fixed.empty()) {
    w.Put("M  $3D-17");
    w.Put(FormatLine("M  $3D%3d", static_cast<int>(fixed.size())));
    w.Index(fixed);
  }
  return w.ok ? 1 : 0;
}

int Read3DMolfileLines(Sketch* s, FILE* file, int32_t n, int32_t* lineCounter) {
  if (!s || n < 0) return 0;
  // The item count is taken before any feature is created, since Item resolves feature numbers
  // from it.
  Reader r{s, file, lineCounter, s->itemCount, {}, {}};
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (Live(s, i) && SkType(s, i) == kObjAtom) r.atoms.push_back(i);
  // The first bad entry ends the reading; features made by earlier entries stay in the sketch.
  for (int32_t k = 0; k < n; ++k)
    if (!r.Entry()) return 0;
  return 1;
}
