// Plain-text pieces of atom labels: the hydrogen text, query counts,
// reaction flags, the label as one line of text for editing, and the
// reversal of left-pointing abbreviations.
#include "sketch/view/atom_label_drawing.h"

#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/implicit_hydrogens.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/atom_list_text.h"
#include "sketch/model/sketch.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/view/drawing_points.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/atom_label_internal.h"
#include "sketch/view/atom_map_display.h"
#include "sketch/view/clock_positions.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Appends as much of the text as fits and drops the rest silently. The buffer must already hold a
// terminated string, because strlen finds the end, so callers clear it first.
void Append(char* buffer, int32_t size, const char* text) {
  if (!buffer || size <= 0 || !text) return;
  size_t used = std::strlen(buffer);
  if (used + 1 >= static_cast<size_t>(size)) return;
  // strncat writes its terminator beyond the count it is given, hence the extra 1: with size 8 and
  // 5 characters used, at most 2 more are copied.
  std::strncat(buffer, text, static_cast<size_t>(size) - used - 1);
}

int32_t HydrogenPosition(const SkAtom* a) { return static_cast<int32_t>(SkAtomField(a->flags, kAtomShiftHPos, 0xF)); }

void HydrogenTextOf(const SkAtom* a, char* buffer, int32_t size) {
  // An explicit H0 comes before the display checks, so it is written even where implicit hydrogens
  // are not shown.
  if (a->flags & kAtomH0) {
    Append(buffer, size, "H0");
    return;
  }
  // The position is a 4-bit field, so it can hold 0 to 15; values from 5 up give no hydrogen text
  // here.
  if (!ShowsImplicitHydrogens(a) || HydrogenPosition(a) >= 5) return;
  int32_t n = GetImplicitHydrogens(a);
  if (n <= 0) return;
  Append(buffer, size, "H");
  // A single hydrogen is written as plain "H"; the count appears only from 2 up, as in "H3".
  if (n > 1) {
    char t[16];
    std::snprintf(t, sizeof t, "%d", n);
    Append(buffer, size, t);
  }
}
}  // namespace

void AppendHydrogenText(Sketch* sketch, int32_t atom, char* buffer, int32_t size) {
  SkAtom* a = SkAtomItem(sketch, atom);
  if (a) HydrogenTextOf(a, buffer, size);
}

void FormatAtomQueryCounts(const SkAtom* a, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (!a) return;
  std::string parts;
  // Zero means the count is not set and adds nothing. Since zero is taken, -1 stands for a count
  // of 0 and -2 prints "*". With rbcount -2, substcount 3 and the unsaturation flag, the result is
  // "(r*,s3,u)".
  auto count = [&](int8_t v, char letter) {
    if (v == 0) return;
    if (!parts.empty()) parts += ",";
    char t[16];
    if (v == -2)
      std::snprintf(t, sizeof t, "%c*", letter);
    else
      std::snprintf(t, sizeof t, "%c%d", letter, v == -1 ? 0 : v);
    parts += t;
  };
  count(a->rbcount, 'r');
  count(a->substcount, 's');
  if (a->flags & kAtomUnsat) {
    if (!parts.empty()) parts += ",";
    parts += "u";
  }
  if (parts.empty()) return;
  Append(buffer, size, ("(" + parts + ")").c_str());
}

void FormatAtomReactionFlags(const SkAtom* a, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (!a) return;
  // A two-bit field: 1 gives "inv", any other nonzero value "ret". Together with exact change, a
  // value of 1 yields ".inv,ext."; with neither set the buffer stays empty.
  uint32_t invRet = SkAtomField(a->flags, kAtomShiftRxnStereo, 3);
  bool exact = (a->flags & kAtomExactChange) != 0;
  if (!invRet && !exact) return;
  std::string t = ".";
  if (invRet) t += invRet == 1 ? "inv" : "ret";
  if (invRet && exact) t += ",";
  if (exact) t += "ext";
  t += ".";
  Append(buffer, size, t.c_str());
}

void FormatAtomQueryText(const SkAtom* a, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (!a) return;
  FormatAtomQueryCounts(a, buffer, size);
  // The reaction flags follow while the program shows them.
  if ((SkAtomField(a->flags, kAtomShiftRxnStereo, 3) || (a->flags & kAtomExactChange)) && *GetShowInvRetMarksPtr()) {
    char flags[32];
    FormatAtomReactionFlags(a, flags, sizeof flags);
    Append(buffer, size, flags);
  }
}

// An alias replaces the whole label; otherwise the pieces are appended in reading order, and text
// that does not fit is cut at the end. The result is empty for a missing atom or one whose label
// is not shown.
void GetAtomLabelText(Sketch* sketch, int32_t atom, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  SkAtom* a = SkAtomItem(sketch, atom);
  if (!a) return;
  if (SkGetAtomRecAlias(a, buffer, size)) return;
  // Drops anything the failed alias lookup may have left, since the pieces below are appended.
  buffer[0] = 0;
  if (!AtomRecLabelShown(a)) return;
  // H0 stays behind the symbol whichever side is free, so the side is not even asked for then.
  bool hydrogensFirst = !(a->flags & kAtomH0) && ChooseHydrogenSide(sketch, atom) == kHydrogenLeft;
  // Fetched again so that the code below does not rely on the pointer from before the
  // ChooseHydrogenSide call.
  a = SkAtomItem(sketch, atom);
  if (hydrogensFirst) HydrogenTextOf(a, buffer, size);
  if (a->msdif != 0) {
    char t[16];
    // msdif is an offset from the nominal mass, but -19 asks for the nominal mass itself, as 0
    // already means no isotope. For a nominal mass of 12, msdif 1 prints 13 and -19 prints 12.
    int32_t mass = GetElementNominalMass(a->element) + (a->msdif == -19 ? 0 : a->msdif);
    std::snprintf(t, sizeof t, "%d", mass);
    Append(buffer, size, t);
  }
  char symbol[128] = {};
  FormatAtomSymbol(a, symbol, sizeof symbol);
  Append(buffer, size, symbol);
  if (!hydrogensFirst) HydrogenTextOf(a, buffer, size);
  Append(buffer, size, FormatChargeText(a->chg));
  Append(buffer, size, GetRadicalText(a->rad));
  char value[80];
  if (a->value && SkGetAtomValueText(sketch, atom, value, sizeof value)) {
    Append(buffer, size, "<");
    Append(buffer, size, value);
    Append(buffer, size, ">");
  }
  char query[64];
  FormatAtomQueryCounts(a, query, sizeof query);
  Append(buffer, size, query);
  // Unlike FormatAtomQueryText, this adds the reaction flags without asking whether marks are
  // displayed. The buffer can be reused because the formatter clears it first.
  FormatAtomReactionFlags(a, query, sizeof query);
  Append(buffer, size, query);
}

// Splits before every upper-case letter and puts the groups in reverse
// order: COOH becomes HOOC, CH3 becomes H3C.
std::string ReverseLabelGroups(const std::string& text) {
  std::string out;
  size_t end = text.size();
  for (size_t k = text.size(); k-- > 0;) {
    // Scanning runs backwards, so each group is complete when its capital is reached; lower-case
    // letters and digits stay with it, and CO2Et becomes EtO2C. The test for k == 0 keeps leading
    // characters that have no capital before them.
    if (std::isupper(static_cast<unsigned char>(text[k])) || k == 0) {
      out += text.substr(k, end - k);
      end = k;
    }
  }
  return out;
}

void FormatAtomSymbol(const SkAtom* a, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  if (!a) return;
  if (a->element == kElemRGroup) {
    int32_t n = SkGetAtomRecListCount(a);
    // List entries are numbered from 1 and joined without a separator, so groups 1 and 2 read
    // "R1R2".
    for (int32_t k = 1; k <= n; ++k) {
      char t[16];
      std::snprintf(t, sizeof t, "R%d", SkGetAtomRecListElement(a, k));
      Append(buffer, size, t);
    }
  } else if (a->element == kElemList || a->element == kElemNotList) {
    FormatAtomList(a, buffer, size);
  } else {
    char t[8];
    AtomicNumberToSymbol(a->element, t);
    Append(buffer, size, t);
  }
}
