// Second-generation classification: the centre flagged by the mapping is
// widened by centre marks derived from the map numbers, then hashed into
// one overall code per level.
#include "reaction/rxtype32/classification.h"

#include "reaction/rxtype32/options.h"
#include "reaction/rxtype32/work_areas.h"

#include <algorithm>
#include <cstring>

namespace rxtype {

namespace {

// Compares component 0 of the current reaction with the other components through their map
// numbers, flags what differs and turns the flags into codes per level. classifyReaction checks
// the mapping if asked, optionally writes first-generation codes and puts the maps back, then
// calls markCentre and hashes each level from the same saved flags. Component is a view, not a
// copy: its writes land in the shared current reaction. Atoms and rows count from 1; a slice of
// flags holds atoms from index 1 and bond rows from 301.
struct Component {
  RxMolRecord* m;
  int16_t* map;
  unsigned char* flags;
  int n;
  int rows;

  static Component of(int c) {
    CurrentReaction& cur = current();
    Component k;
    k.m = &cur.mols[c];
    k.map = cur.maps + static_cast<size_t>(c) * kMapSlice;
    k.flags = cur.flags + static_cast<size_t>(c) * kFlagSlice;
    k.n = std::clamp<int>(k.m->natoms, 0, 299);
    k.rows = std::clamp<int>(k.m->nbonds, 0, 599);
    return k;
  }
  // A hydrogen with a nonzero mass entry counts as heavy, so labelled hydrogens take part in the
  // centre.
  bool heavy(int a) const { return m->attyp[a] != 1 || m->mass[a] != 0; }
  template <typename F>
  void rows_(int a, F f) const {
    if (m->bfirst[a] <= 0) return;
    for (int r = m->bfirst[a]; r <= std::min<int>(m->blast[a], rows); ++r) {
      int t = m->blist[1][r];
      if (t >= 1 && t <= n) f(r, t);
    }
  }
  // A bond has a row at each of its ends; this finds t's row back to a. Rows start at 1, so 0 can
  // mean none.
  int reverseRow(int a, int t) const {
    int found = 0;
    rows_(t, [&](int r, int u) {
      if (u == a && found == 0) found = r;
    });
    return found;
  }
  void flagRow(int r) { flags[300 + r] = 1; }
  void flagBoth(int a, int r, int t) {
    flagRow(r);
    int rev = reverseRow(a, t);
    if (rev) flagRow(rev);
  }
  // True when atom a has a row of order below 4 to a heavy atom carrying
  // the nonzero map number `number`.
  bool bondedToMap(int a, int number) const {
    bool found = false;
    rows_(a, [&](int r, int t) {
      if (m->blist[2][r] < 4 && heavy(t) && map[t] != 0 && map[t] == number) found = true;
    });
    return found;
  }
  // Hydrogens count whether stored in nhydro or as atoms. A carbon with one double and two single
  // bonds to heavy atoms gives h 0, v 4, pi 1; with nhydro 1 and three single bonds it gives h 1,
  // v 4, pi 0, so v alone would miss the change.
  void counts(int a, int& h, int& v, int& pi) const {
    h = v = m->nhydro[a];
    pi = 0;
    rows_(a, [&](int r, int t) {
      int order = m->blist[2][r];
      if (order >= 4) return;
      if (m->attyp[t] == 1) ++h;
      v += order;
      pi += order - 1;
    });
  }
};

// Flags only the bonds that join an unmapped atom to mapped heavy neighbours: the border of an
// unmapped group is marked, its interior is not.
void markUnmapped(Component& c, int a) {
  c.rows_(a, [&](int r, int t) {
    if (c.m->blist[2][r] < 4 && c.heavy(t) && c.map[t] != 0) {
      c.flagBoth(a, r, t);
      c.flags[a] = 1;
      c.flags[t] = 1;
    }
  });
}

// Rows of x (in cx) that have no counterpart around y (in cy).
void markChangedBonds(Component& cx, int x, const Component& cy, int y) {
  cx.rows_(x, [&](int r, int t) {
    if (cx.m->blist[2][r] >= 4 || !cx.heavy(t)) return;
    // One direction is enough here, because markUnmapped, run for the unmapped neighbour, flags
    // the row from its side.
    if (cx.map[t] == 0) {
      cx.flagRow(r);
      cx.flags[x] = 1;
      cx.flags[t] = 1;
    } else if (!cy.bondedToMap(y, cx.map[t])) {
      // Only the presence of the bond is compared; a changed order shows through the v and pi
      // counts in markCentre.
      cx.flagBoth(x, r, t);
      cx.flags[x] = 1;
      cx.flags[t] = 1;
    }
  });
}

void saveFlags(int comps) {
  unsigned char* saved = savedFlags();
  for (int c = 0; c < comps; ++c) {
    Component k = Component::of(c);
    unsigned char* s = saved + static_cast<size_t>(c) * kFlagSlice;
    std::memcpy(s + 301, k.flags + 301, static_cast<size_t>(k.rows));
    std::memcpy(s + 1, k.flags + 1, static_cast<size_t>(k.n));
  }
}

void restoreFlags(int comps) {
  const unsigned char* saved = savedFlags();
  for (int c = 0; c < comps; ++c) {
    Component k = Component::of(c);
    const unsigned char* s = saved + static_cast<size_t>(c) * kFlagSlice;
    std::memcpy(k.flags + 301, s + 301, static_cast<size_t>(k.rows));
    std::memcpy(k.flags + 1, s + 1, static_cast<size_t>(k.n));
  }
}

}  // namespace

// Maps 1, 2, 3 in component 0 against 1, 2, 4 elsewhere leave 1 and 2; atoms 3 and 4 then count as
// unmapped. With a single component, all its map numbers are cleared.
int32_t dropOneSidedMaps() {
  int comps = componentCount();
  Component p = Component::of(0);
  auto carriedBy = [&](int from, int to, int number) {
    for (int c = from; c <= to; ++c) {
      Component k = Component::of(c);
      for (int a = 1; a <= k.n; ++a)
        if (k.map[a] == number) return true;
    }
    return false;
  };
  for (int a = 1; a <= p.n; ++a)
    if (p.map[a] != 0 && !carriedBy(1, comps - 1, p.map[a])) p.map[a] = 0;
  for (int i = 1; i < comps; ++i) {
    Component e = Component::of(i);
    for (int a = 1; a <= e.n; ++a)
      if (e.map[a] != 0 && !carriedBy(0, 0, e.map[a])) e.map[a] = 0;
  }
  return 0;
}

int32_t markCentre() {
  dropOneSidedMaps();
  int comps = componentCount();
  Component p = Component::of(0);
  if (comps <= 1 || p.n == 0) return 0;
  for (int a = 1; a <= p.n; ++a)
    if (p.heavy(a) && p.map[a] == 0) markUnmapped(p, a);
  for (int i = 1; i < comps; ++i) {
    Component e = Component::of(i);
    for (int b = 1; b <= e.n; ++b) {
      if (!e.heavy(b)) continue;
      if (e.map[b] == 0) {
        markUnmapped(e, b);
        continue;
      }
      // The search goes on after a match, so a number repeated in component 0 is compared at each
      // atom carrying it.
      for (int a = 1; a <= p.n; ++a) {
        if (!p.heavy(a) || p.map[a] != e.map[b]) continue;
        int hb, vb, pib, ha, va, pia;
        e.counts(b, hb, vb, pib);
        p.counts(a, ha, va, pia);
        if (hb != ha || vb != va || e.m->chrg[b] != p.m->chrg[a] || pib != pia) {
          e.flags[b] = 1;
          p.flags[a] = 1;
        }
        // Both directions are needed: the first call finds bonds present only in e, the second
        // those present only in component 0, including bonds to atoms that came from another
        // component.
        markChangedBonds(e, b, p, a);
        markChangedBonds(p, a, e, b);
      }
    }
  }
  return 0;
}

int32_t classifyReaction(CodeTexts& texts, bool firstGeneration) {
  const RxOptions& o = options();
  CurrentReaction& cur = current();
  int comps = std::min(componentCount(), kComponents);
  bool first = cur.productNumber == 1;
  int32_t s = 0;
  if (o.rcrMode != 0) s = checkMappingQuality();
  saveFlags(comps);
  int16_t* savedMap = savedMaps();
  for (int c = 0; c < comps; ++c) {
    Component k = Component::of(c);
    std::memcpy(savedMap + static_cast<size_t>(c) * kMapSlice + 1, k.map + 1,
                static_cast<size_t>(k.n) * sizeof(int16_t));
  }
  if (firstGeneration) {
    for (int32_t level = 0; level <= o.maxSpheres; ++level) {
      double h = 0.0;
      int32_t l = std::min(level, 2);
      componentHash(&cur.mols[0], Component::of(0).flags, h, l);
      // The factor makes the sum depend on the side: hashes 1000 and 2000 give 3100, but 3200 when
      // swapped.
      double v = 1.1 * h;
      for (int i = 1; i < comps; ++i) {
        if (cur.mols[i].natoms <= 0) continue;
        componentHash(&cur.mols[i], Component::of(i).flags, h, l);
        v += h;
      }
      LevelCode code;
      if (v >= 1.0) code = codeFromValue(v);
      // A zero code writes neither code nor status in this pass; the second-generation loop below
      // writes zero codes too.
      if (code.high == 0 && code.low == 0) continue;
      if (level <= 2) texts.writeCode(level, code, first);
      if (first)
        texts.writeStatus(s, true);
      else if (level == 0)
        texts.writeStatus(s, false);
    }
    // After this pass markCentre starts from cleared flags and the maps saved above; without it,
    // the marks add to the flags already set.
    clearFlags();
    for (int c = 0; c < comps; ++c) {
      Component k = Component::of(c);
      std::memcpy(k.map + 1, savedMap + static_cast<size_t>(c) * kMapSlice + 1,
                  static_cast<size_t>(k.n) * sizeof(int16_t));
    }
  }
  markCentre();
  saveFlags(comps);
  for (int32_t level = 0; level <= o.maxSpheres; ++level) {
    // With alkylProgress 1, levels 0, 1, 2 use 0, 1, 1.
    int32_t alkyl = std::min(level, o.alkylProgress);
    // Each level starts from the marked centre, so flag changes made while hashing one level
    // cannot carry into the next.
    restoreFlags(comps);
    if (o.overallHashcodes != 0) {
      double v = 0.0;
      overallHashV2(v, level, alkyl, o.normHash, o.uniteElements);
      LevelCode code;
      if (v > 0.0) code = codeFromValue(v);
      if (level <= 2) texts.writeCode(level, code, first);
      // Setting replaces the text, so repeating it per level is harmless; appending is limited to
      // level 0 to avoid one entry per level.
      if (first)
        texts.writeStatus(s, true);
      else if (level == 0)
        texts.writeStatus(s, false);
    }
    // A nonzero clusterHashcodes ends the loop after level 0.
    if (o.clusterHashcodes != 0) return s;
  }
  return s;
}

}  // namespace rxtype
