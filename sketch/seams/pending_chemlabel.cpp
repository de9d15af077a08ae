// Stand-ins of pending_chemlabel.h.
#include "sketch/seams/pending_chemlabel.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/model/sketch.h"

#include <cmath>
#include <cstdio>
#include <cstring>

int32_t DoubleLineOffset(Sketch* s, int32_t bond) {
  SkBond* b = SkBondItem(s, bond);
  if (!b) return 0;
  // For other styles the spacing is a percentage: a length of 600 with spacing 18 gives 108.
  int32_t d = IsWedgeStyle(BondStyleCode(b)) ? b->spacing : static_cast<int32_t>(BondLength(s, bond) * b->spacing / 100);
  // Integer division rounds this lower limit down, so a pen width of 20 gives 13.
  int32_t pen = b->hdr.penWidth * 2 / 3;
  return d > pen ? d : pen;
}

void FormatAtomLabelText(Sketch* s, int32_t atom, char* dst, int32_t size) {
  if (!dst || size <= 0) return;
  dst[0] = 0;
  SkAtom* a = SkAtomItem(s, atom);
  // The buffer was emptied first, so a missing atom yields an empty text. An alias replaces mass,
  // symbol and charge altogether.
  if (!a || SkGetAtomAlias(s, atom, dst, size)) return;
  char sym[16] = {0};
  const char* name = AtomicNumberToSymbol(a->element, sym);
  char mass[8] = "";
  // A difference of -19 shows the nominal mass itself. With a nominal mass of 12, -19 prints 12
  // and 1 prints 13.
  if (a->msdif) std::snprintf(mass, sizeof mass, "%d", GetElementNominalMass(a->element) + (a->msdif == -19 ? 0 : a->msdif));
  char charge[8] = "";
  // The digit comes before the sign and is kept for single charges: 1 gives "1+", -2 gives "2-".
  if (a->chg) std::snprintf(charge, sizeof charge, "%d%c", a->chg < 0 ? -a->chg : a->chg, a->chg < 0 ? '-' : '+');
  std::snprintf(dst, static_cast<size_t>(size), "%s%s%s", mass, name ? name : "", charge);
}

// Multiplying before dividing keeps small values: 15 becomes 2, where dividing first would give 0.
SkPoint VirtualToDevicePoint(SkPoint p) { return {p.x * 96 / 720, p.y * 96 / 720}; }

int IsRxnCenterHashMode() { return 0; }

