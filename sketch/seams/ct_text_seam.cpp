// Memory text mode of the molfile writer, and a stand-in reader.
#include "sketch/seams/ct_text_seam.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/seams/geometry_seam.h"
#include "sketch/view/object_bounds.h"
#include "sketch/seams/molfile_seam.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Process-wide state: the writers send lines to g_out, the readers pull from g_in, and the two
// counters describe the last read that had an input.
CTLineOutput g_out = nullptr;
CTLineInput g_in = nullptr;
int32_t g_linesRead = 0;
int32_t g_lastReader = 0;

int Put(const char* line) { return g_out ? g_out(line) : 0; }

// Calls g_in without a null test, so ReadUntilEnd checks it first; a failed call is not counted.
bool NextLine(char* line, int32_t size) {
  if (!g_in(line, size)) return false;
  ++g_linesRead;
  return true;
}

// The field of a fixed-column line from start, width characters, blanks
// trimmed; empty past the line's end.
void Field(const char* line, size_t start, size_t width, char* out, size_t size) {
  // Drops every blank, inner ones too, so "1 2" gives "12"; n + 1 < size keeps room for the
  // terminating null.
  size_t len = std::strlen(line);
  size_t n = 0;
  for (size_t k = start; k < start + width && k < len && n + 1 < size; ++k)
    if (line[k] != ' ') out[n++] = line[k];
  out[n] = 0;
}

// A blank or missing field gives 0, as strtol finds no digits in an empty string.
int32_t IntField(const char* line, size_t start, size_t width) {
  char f[16];
  Field(line, start, width, f, sizeof f);
  return static_cast<int32_t>(std::strtol(f, nullptr, 10));
}

double RealField(const char* line, size_t start, size_t width) {
  char f[24];
  Field(line, start, width, f, sizeof f);
  double v = std::strtod(f, nullptr);
  // NaN, infinities and magnitudes from 1e6 up become 0, which keeps the scaled coordinates within
  // int32_t.
  return std::isfinite(v) && std::fabs(v) < 1e6 ? v : 0.0;
}

// The atom block codes a charge as 4 minus the charge: 1 means +3, 5 means -1. Code 4 and unknown
// codes give 0.
int8_t ChargeOf(int32_t code) {
  switch (code) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    case 5: return -1;
    case 6: return -2;
    case 7: return -3;
    default: return 0;
  }
}

// Reads a V2000 connection table: header, counts, atoms and bonds, then
// lines up to "M  END". Atoms take their element, position and charge,
// bonds their type; a bond naming an atom outside the table is left out.
Sketch* ReadConnectionTable() {
  char line[256];
  for (int k = 0; k < 3; ++k)
    if (!NextLine(line, sizeof line)) return nullptr;
  if (!NextLine(line, sizeof line)) return nullptr;
  // Two three-character columns: "  6  5" means 6 atoms and 5 bonds. A blank line gives an empty
  // table, not a failure.
  int32_t atoms = IntField(line, 0, 3), bonds = IntField(line, 3, 3);
  if (atoms < 0 || bonds < 0) return nullptr;
  Sketch* s = NewSketch(atoms + bonds > 0 ? atoms + bonds : 4);
  if (!s) return nullptr;
  std::vector<int32_t> items;
  bool ok = true;
  for (int32_t k = 0; k < atoms && ok; ++k) {
    if (!NextLine(line, sizeof line)) {
      ok = false;
      break;
    }
    // Scales by 240 units and flips y, since file y points up: x 1.5, y 1.0 becomes 1800, 720.
    double v[3] = {(RealField(line, 0, 10) + 6.0) * 240.0, (4.0 - RealField(line, 10, 10)) * 240.0,
                   RealField(line, 20, 10) * 240.0};
    int32_t a = AddAtomObjXY(s, {v[0], v[1]});
    if (a < 0) {
      ok = false;
      break;
    }
    SkSetAtomXYZ(s, a, v);
    char sym[8];
    Field(line, 31, 3, sym, sizeof sym);
    int32_t element = SymbolToAtomicNumber(sym);
    // An unrecognised symbol leaves the element that AddAtomObjXY set.
    if (element > 0) SkRec<SkAtom>(s, a)->element = element;
    SkRec<SkAtom>(s, a)->chg = ChargeOf(IntField(line, 36, 3));
    items.push_back(a);
  }
  for (int32_t k = 0; k < bonds && ok; ++k) {
    if (!NextLine(line, sizeof line)) {
      ok = false;
      break;
    }
    int32_t a1 = IntField(line, 0, 3), a2 = IntField(line, 3, 3), type = IntField(line, 6, 3);
    // File atom numbers start at 1 and items holds the atoms in file order, so a valid number n is
    // items[n - 1].
    if (a1 < 1 || a2 < 1 || a1 > atoms || a2 > atoms || a1 == a2) continue;
    AddBondObj(s, type >= 1 && type <= 8 ? type : 1, items[a1 - 1], items[a2 - 1]);
  }
  bool chargesReset = false;
  // Input that ends before "M  END" still counts as a complete table. Stopping right at that line
  // leaves the next "$MOL" block unread for ReadReactionTables.
  while (ok && NextLine(line, sizeof line)) {
    if (std::strncmp(line, "M  END", 6) == 0) break;
    if (std::strncmp(line, "M  CHG", 6) == 0) {
      // Charge lines replace every charge of the atom block.
      if (!chargesReset)
        for (int32_t a : items) SkRec<SkAtom>(s, a)->chg = 0;
      // Only the first charge line clears the charges; later ones add to it, as one line carries
      // at most eight pairs.
      chargesReset = true;
      int32_t n = IntField(line, 6, 3);
      // Each pair takes eight columns from column 9: in "M  CHG  2   1   1   4  -1" the second
      // pair starts at 17 and gives atom 4 charge -1.
      for (int32_t k = 0; k < n && k < 8; ++k) {
        int32_t atom = IntField(line, 9 + 8 * static_cast<size_t>(k), 4);
        int32_t chg = IntField(line, 13 + 8 * static_cast<size_t>(k), 4);
        if (atom >= 1 && atom <= static_cast<int32_t>(items.size()) && chg >= -15 && chg <= 15)
          SkRec<SkAtom>(s, items[static_cast<size_t>(atom - 1)])->chg = static_cast<int8_t>(chg);
      }
    }
  }
  if (!ok) {
    DisposeSketch(s);
    return nullptr;
  }
  return s;
}

// Reads the "$MOL" blocks of an rxnfile after its header: each component
// becomes a mol group, laid out from left to right with an arrow between
// the reactants and the products.
Sketch* ReadReactionTables() {
  char line[256];
  for (int k = 0; k < 4; ++k)
    if (!NextLine(line, sizeof line)) return nullptr;
  if (!NextLine(line, sizeof line)) return nullptr;
  int32_t reactants = IntField(line, 0, 3), products = IntField(line, 3, 3);
  if (reactants < 0 || products < 0) return nullptr;
  Sketch* s = NewSketch(reactants + products + 1);
  if (!s) return nullptr;
  constexpr int32_t kGap = 480;
  int32_t x = 0, arrowX = 0;
  for (int32_t k = 0; k < reactants + products; ++k) {
    bool found = false;
    while (!found && NextLine(line, sizeof line)) found = std::strncmp(line, "$MOL", 4) == 0;
    // A missing "$MOL" or an unreadable table fails the whole reaction; no partial sketch is
    // returned.
    Sketch* mol = found ? ReadConnectionTable() : nullptr;
    if (!mol) {
      DisposeSketch(s);
      return nullptr;
    }
    // Until this succeeds mol is still owned here, so the failure path disposes of both sketches;
    // afterwards disposing of s is enough.
    int32_t g = AddChildSketchObj(s, mol);
    if (g < 0) {
      DisposeSketch(mol);
      DisposeSketch(s);
      return nullptr;
    }
    // At the first product, leaves room for the arrow and a gap after it. With one reactant 1000
    // wide, x is 1480: the arrow spans 1480 to 1960 and the product starts at 2440.
    if (k == reactants) {
      arrowX = x;
      x += 2 * kGap;
    }
    CalcObjectBounds(s, g);
    SkRect b = SkHeader(s, g)->bounds;
    // Puts the component's left edge at x and its top at 0; the bounds are computed again because
    // the next x depends on the moved right edge.
    MoveObj(s, g, x - b.left, -b.top);
    CalcObjectBounds(s, g);
    x = SkHeader(s, g)->bounds.right + kGap;
  }
  // Without products the loop never sets arrowX, so the arrow goes after the last reactant.
  if (reactants + products == 0 || products == 0) arrowX = x;
  SkRect arrow = {arrowX, 0, arrowX + kGap, 0};
  AddRxnArrowObj(s, -1, -1, &arrow);
  return s;
}

Sketch* ReadUntilEnd(int32_t reader) {
  if (!g_in) return nullptr;
  g_lastReader = reader;
  g_linesRead = 0;
  return reader == 1 ? ReadConnectionTable() : ReadReactionTables();
}

// The mol groups of the level on the tail side of the first reaction
// arrow are the reactants, the others the products.
bool IsReactant(Sketch* s, int32_t group, int32_t arrow) {
  // Compares midpoints: for an arrow from 1480 to 1960 the middle is 1720, so a group centred at
  // 500 is a reactant. A centre exactly on the middle makes a product.
  SkRect a;
  GetObjBounds(s, arrow, &a);
  const SkRect& b = SkHeader(s, group)->bounds;
  int32_t mid = (a.left + a.right) / 2;
  int32_t centre = (b.left + b.right) / 2;
  return a.left <= a.right ? centre < mid : centre > mid;
}

}  // namespace

void SetMolfileMemoryTextMode(CTLineOutput output, CTLineInput input) {
  g_out = output;
  g_in = input;
}

// One callback is enough to count as memory mode, even if the other is null.
int IsMolfileMemoryTextMode() { return g_out || g_in ? 1 : 0; }

int WriteMolfileText(Sketch* s) {
  // The connection table is written by the molfile writer into memory and
  // handed on line by line.
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  if (!f) return 0;
  int ok = WriteMolfileStream(s, f, 1);
  // The stream must be closed before text and size are used, as open_memstream only settles them
  // on flush or close; the buffer is then freed here.
  ok = (std::fclose(f) == 0) && ok;
  if (ok && text) {
    char* line = text;
    char* end = text + size;
    while (ok && line < end) {
      char* nl = static_cast<char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
      char* stop = nl ? nl : end;
      if (stop > line && stop[-1] == '\r') --stop;
      // Ends the line in place for Put, then restores the character. For a last line without a
      // line feed, stop is the null byte that open_memstream keeps after the data.
      char saved = *stop;
      *stop = 0;
      ok = Put(line);
      *stop = saved;
      line = nl ? nl + 1 : end;
    }
  }
  std::free(text);
  return ok;
}

int WriteRxnfileText(Sketch* s) {
  if (!s) return 0;
  int32_t arrow = -1;
  // Takes the first arrow not deleted; without one both lists stay empty and the counts line reads
  // "  0  0".
  for (int32_t i = 0; i < s->itemCount && arrow < 0; ++i)
    if (s->items[i].type == kObjRxnArrow && s->items[i].rec && !(s->items[i].flags & kItemDeleted)) arrow = i;
  std::vector<int32_t> reactants, products;
  for (int32_t i = 0; arrow >= 0 && i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || !s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (!GetObjChildSketch(s, i)) continue;
    (IsReactant(s, i, arrow) ? reactants : products).push_back(i);
  }
  char counts[16];
  std::snprintf(counts, sizeof counts, "%3d%3d", static_cast<int>(reactants.size() % 1000),
                static_cast<int>(products.size() % 1000));
  // Four header lines and the counts, the layout ReadReactionTables expects; the first Put that
  // returns 0 stops the writing.
  int ok = Put("$RXN") && Put("") && Put("  VOKA") && Put("") && Put(counts);
  for (const auto* list : {&reactants, &products})
    for (int32_t g : *list) ok = ok && Put("$MOL") && WriteMolfileText(GetObjChildSketch(s, g));
  return ok;
}

Sketch* ReadMolfileText() { return ReadUntilEnd(1); }
Sketch* ReadRxnfileText() { return ReadUntilEnd(2); }

int32_t StubMolfileLinesRead() { return g_linesRead; }
int32_t StubLastMolfileReader() { return g_lastReader; }
