/*
 * Turns a sketch into V3000 text and lists the differences between two sketches, which lets
 * round-trip tests check what was written against what was read. WriteToText passes the writer's
 * output through a temporary file and returns an empty string when the file cannot be opened or
 * the write fails. CompareAtomsAndBonds pairs undeleted atoms and bonds by item order, stops early
 * when the counts differ, and otherwise gathers one line of text per mismatch.
 */
#include "sketch/molfile/tests/v3000_sketch_compare.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/v3000_sketch.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

std::vector<int32_t> ItemsOf(Sketch* s, int32_t type) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (SkType(s, i) == type && !(SkFlags(s, i) & kItemDeleted)) v.push_back(i);
  }
  return v;
}

}  // namespace

std::string WriteToText(Sketch* s) {
  FILE* f = std::tmpfile();
  if (!f) return "";
  int ok = WriteSketchV3000(s, f);
  std::string text;
  // The stream was just written, so it must be repositioned before it can be read from the start.
  std::rewind(f);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  if (!ok) std::fprintf(stderr, "write failed after:\n%s\n", text.c_str());
  return ok ? text : "";
}

std::string CompareAtomsAndBonds(Sketch* a, Sketch* b, double tolerance) {
  std::string diff;
  char line[200];
  auto note = [&](const char* fmt, int32_t i, long x, long y) {
    std::snprintf(line, sizeof line, fmt, i, x, y);
    diff += line;
  };
  std::vector<int32_t> aa = ItemsOf(a, kObjAtom), ba = ItemsOf(b, kObjAtom);
  std::vector<int32_t> ab = ItemsOf(a, kObjBond), bb = ItemsOf(b, kObjBond);
  if (aa.size() != ba.size()) note("atoms %d: %ld != %ld\n", 0, static_cast<long>(aa.size()), static_cast<long>(ba.size()));
  if (ab.size() != bb.size()) note("bonds %d: %ld != %ld\n", 0, static_cast<long>(ab.size()), static_cast<long>(bb.size()));
  // The loops below use positions from a's lists to index b's lists, so unequal counts have to end
  // the comparison here.
  if (!diff.empty()) return diff;
  // Atoms are compared in item order; bonds name atoms by that order.
  std::vector<int32_t> rankA(a->itemCount, -1), rankB(b->itemCount, -1);
  for (size_t k = 0; k < aa.size(); ++k) {
    rankA[aa[k]] = static_cast<int32_t>(k);
    rankB[ba[k]] = static_cast<int32_t>(k);
  }
  for (size_t k = 0; k < aa.size(); ++k) {
    const SkAtom* x = SkRec<SkAtom>(a, aa[k]);
    const SkAtom* y = SkRec<SkAtom>(b, ba[k]);
    int32_t i = static_cast<int32_t>(k + 1);
    // Flags are masked to the bits of 0x6FEE on both sides; a difference in other bits is not
    // reported.
    struct Field {
      const char* name;
      long x, y;
    } fields[] = {{"element", x->element, y->element},   {"charge", x->chg, y->chg},
                  {"isotope", x->msdif, y->msdif},       {"radical", x->rad, y->rad},
                  {"valence", x->valence, y->valence},   {"substitution", x->substcount, y->substcount},
                  {"ring bonds", x->rbcount, y->rbcount}, {"flags", static_cast<long>(x->flags & 0x6FEEu),
                                                            static_cast<long>(y->flags & 0x6FEEu)}};
    for (const Field& f : fields) {
      if (f.x != f.y) {
        std::snprintf(line, sizeof line, "atom %d %s: %ld != %ld\n", i, f.name, f.x, f.y);
        diff += line;
      }
    }
    double p[3], q[3];
    SkGetAtomXYZ(a, aa[k], p);
    SkGetAtomXYZ(b, ba[k], q);
    for (int c = 0; c < 3; ++c) {
      // Sketch positions are 240 units to one molfile unit, so a tolerance of 0.01 allows a shift
      // of 2.4 units.
      if (std::fabs(p[c] - q[c]) / 240 > tolerance) {
        std::snprintf(line, sizeof line, "atom %d coordinate %d: %g != %g\n", i, c, p[c] / 240, q[c] / 240);
        diff += line;
      }
    }
  }
  for (size_t k = 0; k < ab.size(); ++k) {
    const SkBond* x = SkRec<SkBond>(a, ab[k]);
    const SkBond* y = SkRec<SkBond>(b, bb[k]);
    int32_t i = static_cast<int32_t>(k + 1);
    // An end that is negative, or that names an item other than an undeleted atom, ranks as -1.
    long xa1 = x->atom1 >= 0 ? rankA[x->atom1] : -1, xa2 = x->atom2 >= 0 ? rankA[x->atom2] : -1;
    long ya1 = y->atom1 >= 0 ? rankB[y->atom1] : -1, ya2 = y->atom2 >= 0 ? rankB[y->atom2] : -1;
    // Both zero-based ranks are packed into one number for the message: ends 4 and 5 print as
    // 40005. Swapped ends count as a difference.
    if (xa1 != ya1 || xa2 != ya2) note("bond %d ends: %ld != %ld\n", i, xa1 * 10000 + xa2, ya1 * 10000 + ya2);
    if (SkBondType(x) != SkBondType(y)) note("bond %d type: %ld != %ld\n", i, SkBondType(x), SkBondType(y));
    if (SkBondStereo(x) != SkBondStereo(y)) note("bond %d stereo: %ld != %ld\n", i, SkBondStereo(x), SkBondStereo(y));
  }
  return diff;
}
