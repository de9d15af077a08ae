// Label texts and their layout into cells. The cell list and the string
// list stop at their sizes; a label that does not fit is left out whole.
#include "converter/depiction/label_layout.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "converter/depiction/device_layer.h"
#include "converter/depiction/font_metrics.h"
#include "converter/perception/hydrogens.h"
#include "converter/store/element_table.h"
#include "converter/store/mem_manager.h"
#include "converter/store/messages.h"
#include "converter/store/mol_store.h"

namespace {
// Both blocks are allocated by QvxCalcDrawText and released by QvxFreeAllText; null means that
// there is no layout.
LabelCell* g_cells = nullptr;
char* g_strings = nullptr;
int g_ncells = 0;
int g_string_used = 0;

// Bytes C0 to C9 stand for superscript digits inside a label under construction, with the digit in
// the low four bits.
bool IsSuper(unsigned char c) { return c >= 0xC0 && c <= 0xC9; }

int CountBonds(int16_t slot, int n) { return QvxAtomBondCount(slot, n); }

// Hydrogens shown at an atom: those folded in from explicit atoms and
// those the valence rule adds.
int ShownHydrogens(int16_t slot, int n, const AtomRec* a) {
  // The high four bits of the field count the folded hydrogens.
  int h = (a->hydrogens >> 4) + QvxImplicitHydrogens(slot, n);
  return h < 0 ? 0 : h;
}

// A group label goes before an alias, an alias before the element symbol. A group number without a
// record falls through to the other two. strnlen bounds the read when a label fills its field
// without a terminator.
std::string Body(int16_t slot, const AtomRec* a) {
  if (a->group) {
    if (GroupRec* g = QvxGroup(slot, a->group)) return std::string(g->label, strnlen(g->label, 40));
  }
  if (a->atom_flags & kAtomAlias) return std::string(a->label, strnlen(a->label, 20));
  char sym[4];
  QvxElementSymbol(a, sym);
  return sym;
}
}  // namespace

// May set kAtomNoHydrogens in the record it is given, so the caller must pass that same record on
// to QvxTextAtomLabel. The order of the tests matters: a charge, isotope, radical or number forces
// a label before the carbon and hiding rules are reached.
int QvxShouldDrawLabel(AtomRec* a, int16_t slot, int n) {
  if (a->atom_flags & (0x0002 | kAtomAlias)) return 1;
  bool special = a->mass != 0 || QvxGetCharge(a) != 0 || QvxGetRadical(a) != 0 || a->label_number > 0;
  if ((a->atom_flags & 0x0004) && CountBonds(slot, n) == 1) return 1;
  if (special) {
    if (!(a->atom_flags & kAtomShowHydrogens)) a->atom_flags |= kAtomNoHydrogens;
    return 1;
  }
  if (a->atom_code == kCodeC && a->group == 0) return 0;
  if (a->atom_flags & 0x0001) return 0;
  if (a->hidden & 1) return 0;
  return 1;
}

// Writes the label to out, which must hold kLabelTextSize bytes. A result of -1 or -2 means that
// out lacks the hydrogen and the caller must add it above or below; other results ask for nothing
// more.
int QvxTextAtomLabel(int16_t slot, AtomRec* a, int n, char* out) {
  HmTrace("QvxTextAtomLabel: entry %d.", n);
  std::string body = Body(slot, a);
  if (!a->group && (a->atom_flags & kAtomAlias)) {
    std::snprintf(out, kLabelTextSize, "%s", body.c_str());
    HmTrace("QvxTextAtomLabel: exit USEALIAS.");
    return static_cast<int>(std::strlen(out));
  }
  std::snprintf(out, kLabelTextSize, "%s", body.c_str());
  int result = static_cast<int>(std::strlen(out));
  if (n <= 0) return result;
  int deg = CountBonds(slot, n);
  // Such an atom takes the one-bond path whatever its bond count; with several bonds and no chosen
  // placement its hydrogens go to the right.
  if (a->atom_flags & 0x0002) {
    if (deg > 1 && !(a->atom_flags & kAtomPlacementBits)) a->atom_flags |= kAtomHRight;
    deg = 1;
  }
  if (deg == 1) {
    int h = (a->atom_flags & kAtomNoHydrogens) ? 0 : ShownHydrogens(slot, n, a);
    if (h > 0) {
      if (a->atom_flags & kAtomHAbove) {
        HmTrace("QvxTextAtomLabel: exit -1.");
        return -1;
      }
      if (a->atom_flags & kAtomHBelow) {
        HmTrace("QvxTextAtomLabel: exit -2.");
        return -2;
      }
      char htext[16];
      if (h == 1) std::snprintf(htext, sizeof htext, "H");
      else std::snprintf(htext, sizeof htext, "H%d", h);
      bool left;
      if (a->atom_flags & kAtomHRight) left = false;
      else if (a->atom_flags & kAtomHLeft) left = true;
      else left = QvxLabelLeftOfNeighbours(slot, n) == 1;
      // With three hydrogens N becomes "NH3", or "H3N" when they go to the left.
      std::string t = left ? std::string(htext) + body : body + htext;
      std::snprintf(out, kLabelTextSize, "%s", t.c_str());
    }
    HmTrace("QvxTextAtomLabel: exit end.");
    return 1;
  }
  if (deg == 2) {
    bool counts = (a->ring_flags & 1) && QvxGetCharge(a) == 0 && !(a->atom_flags & kAtomNoHydrogens);
    // Exactly one hydrogen on such an atom is stacked above or below, because bonds may occupy
    // both sides.
    if (counts && ShownHydrogens(slot, n, a) == 1) {
      int r = -1;
      if (a->atom_flags & kAtomHAbove) r = -1;
      else if (a->atom_flags & kAtomHBelow) r = -2;
      else r = QvxLabelBelowNeighbours(slot, n) == -2 ? -2 : -1;
      HmTrace(r == -1 ? "QvxTextAtomLabel: exit -1." : "QvxTextAtomLabel: exit -2.");
      return r;
    }
  }
  HmTrace("QvxTextAtomLabel: exit end.");
  return result;
}

namespace {
bool AddCell(const LabelCell& c) {
  // The list stops one short of its size, so the loops that read up to code 0 find an end.
  if (g_ncells >= kLabelCells - 1) return false;
  g_cells[g_ncells++] = c;
  return true;
}

// Lays out one atom's label; returns false when the lists are full.
void LayoutAtom(int16_t slot, int n, int32_t w, int32_t h) {
  // The label functions change flags to steer the layout; a copy keeps those changes out of the
  // stored atom.
  AtomRec copy = *QvxAtom(slot, n);
  HmTrace("QvxCalcDrawText: Checking %d", n);
  if (!QvxShouldDrawLabel(&copy, slot, n)) return;
  char text[kLabelTextSize];
  int r = QvxTextAtomLabel(slot, &copy, n, text);
  if (!text[0]) return;
  bool rightwards;
  if (copy.atom_flags & kAtomPlacementBits) {
    rightwards = true;
    if (copy.atom_flags & kAtomHRight) rightwards = true;
    if (copy.atom_flags & kAtomHLeft) rightwards = false;
  } else {
    rightwards = QvxLabelLeftOfNeighbours(slot, n) != 1;
  }
  // Drops the chosen placement in favour of the right. Rebuilding the text also moves the
  // hydrogens behind the symbol, so "H3N" becomes "NH3".
  auto make_rightwards = [&](bool rebuild) {
    rightwards = true;
    copy.atom_flags = static_cast<uint16_t>((copy.atom_flags & ~kAtomPlacementBits) | kAtomHRight);
    if (rebuild) r = QvxTextAtomLabel(slot, &copy, n, text);
  };
  std::string prefix;
  if (copy.mass) {
    make_rightwards(true);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d", copy.mass);
    // Mass 13 becomes the bytes C1 C3.
    for (char* d = digits; *d; ++d) prefix += static_cast<char>(0xC0 | (*d & 15));
  }
  std::string suffix;
  int charge = QvxGetCharge(&copy);
  if (charge) {
    if (copy.ring_flags & 1) make_rightwards(true);
    for (int i = 0; i < (charge < 0 ? -charge : charge); ++i) suffix += charge > 0 ? '+' : '-';
  }
  int radical = QvxGetRadical(&copy);
  if (radical >= 1 && radical <= 3) {
    make_rightwards(true);
    suffix += radical == 1 ? ":" : radical == 2 ? "^" : "^^";
  }
  if (copy.label_number) {
    make_rightwards(false);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", copy.label_number);
    for (char* d = digits; *d; ++d) suffix += static_cast<char>(0xC0 | (*d & 15));
  }
  std::string all = prefix + text + suffix;
  if (all.size() > kLabelTextSize - 1) all.resize(kLabelTextSize - 1);
  bool visible = false;
  bool plain = prefix.empty();
  for (unsigned char c : all) {
    visible |= c > 32;
    // Signs and digits are raised or lowered one by one, which a single string cannot do: "OH"
    // stays plain, "NH3" does not.
    if (c == '+' || c == '-' || (c >= '0' && c <= '9') || IsSuper(c)) plain = false;
  }
  if (!visible) return;
  if (!prefix.empty()) rightwards = true;
  const int first_cell = g_ncells;
  const AtomRec* a = QvxAtom(slot, n);
  const bool whole_string = plain && all.size() >= 2;
  if (whole_string) {
    int len = static_cast<int>(all.size());
    // Space is checked first and the text copied only after its cell was accepted, so a refused
    // label leaves nothing behind.
    if (g_string_used + len + 1 > kLabelStrings) return;
    // The character that sits on the atom: the first one when the label runs right, the last one
    // when it runs left.
    int32_t w0 = QvxCharWidth(static_cast<unsigned char>(rightwards ? all[0] : all[len - 1]), w);
    int32_t total = w0 / 3;
    for (unsigned char c : all) total += QvxCharWidth(c, w);
    int32_t x = a->x + w0 / 3;
    // With all widths 300, total is 700 for two characters. Running right, x is 100 left of the
    // atom and the box spans -200 to 500; running left, x is 450 left of it and the box spans -550
    // to 150.
    if (!rightwards) x = x - total + w0 / 2;
    else x = x - 2 * w0 / 3;
    LabelCell c{};
    // Code 26 marks a whole-string cell, whose text starts at offset in g_strings.
    c.code = 26;
    c.offset = static_cast<int16_t>(g_string_used);
    c.x = x;
    c.y = a->y;
    c.x1 = x - w0 / 3;
    c.x2 = c.x1 + total;
    c.y1 = c.y - h / 2;
    c.y2 = c.y + h / 2;
    if (!AddCell(c)) return;
    std::memcpy(g_strings + g_string_used, all.c_str(), len + 1);
    g_string_used += len + 1;
  } else {
    int len = static_cast<int>(all.size());
    // Counts the later hydrogen cell too, so a label is either laid out completely or not at all.
    int needed = len + (r == -1 || r == -2 ? 1 : 0);
    if (g_ncells + needed > kLabelCells - 1) return;
    int32_t x = a->x;
    for (int k = 0; k < len; ++k) {
      // A label running left is placed from its last character backwards, which keeps the symbol
      // on the atom and the text readable.
      unsigned char c = static_cast<unsigned char>(all[rightwards ? k : len - 1 - k]);
      bool super = IsSuper(c);
      int code = super ? '0' + (c & 15) : c;
      int32_t wc = QvxCharWidth(code, w);
      // Puts the atom near the middle of the first character placed: a width of 240 starts 100 to
      // the left.
      if (k == 0) x -= 5 * wc / 12;
      LabelCell cell{};
      cell.code = static_cast<int16_t>(code);
      cell.x = x;
      cell.y = a->y;
      bool raised = c == '+' || c == '-' || super;
      bool lowered = !super && c >= '0' && c <= '9';
      if (raised) cell.y = a->y + h / 2;
      if (lowered) cell.y = a->y - h / 2;
      // Only the drawing position is nudged; the box keeps the unshifted x.
      if ((raised || lowered) && !rightwards) cell.x += wc / 5;
      cell.x1 = x;
      cell.x2 = x + wc;
      cell.y1 = cell.y - h / 2;
      cell.y2 = cell.y + h / 2;
      AddCell(cell);
      x = rightwards ? x + wc : x - wc;
    }
  }
  if (!prefix.empty()) {
    // Moves the label left by the width of the isotope digits so that the symbol returns to the
    // atom. For mass 13 on C with widths of 240, the cells start at -100, 140 and 380 and end up
    // at -580, -340 and -100.
    int32_t shift = 0;
    for (unsigned char c : prefix) shift += QvxCharWidth('0' + (c & 15), w);
    for (int i = first_cell; i < g_ncells; ++i) {
      g_cells[i].x -= shift;
      g_cells[i].x1 -= shift;
      g_cells[i].x2 -= shift;
    }
  }
  // Only a label laid out character by character carries the hydrogen
  // cell above or below; a whole string stands alone.
  if ((r == -1 || r == -2) && !whole_string && g_ncells > first_cell) {
    // The hydrogen copies the last cell placed, box included, and moves by one character height.
    LabelCell c = g_cells[g_ncells - 1];
    int32_t dy = r == -2 ? -h : h;
    c.y += dy;
    c.y1 += dy;
    c.y2 += dy;
    c.code = 'H';
    c.offset = 0;
    AddCell(c);
  }
}
}  // namespace

// The character size is read from the current context, so it must be set before this call. Without
// a context the previous layout stays as it is; otherwise it is freed first.
int QvxCalcDrawText(int16_t slot) {
  HdGC* gc = HdCurrentGC();
  if (!gc) return 0;
  QvxFreeAllText();
  g_cells = static_cast<LabelCell*>(HMemAllocLarge(sizeof(LabelCell) * kLabelCells));
  if (!g_cells) {
    HmTrace("QvxCalcDrawText: hchList allocation failed. %d", 19200);
    return 0;
  }
  g_strings = static_cast<char*>(HMemAlloc(kLabelStrings));
  if (!g_strings) {
    HmTrace("QvxCalcDrawText: strList allocation failed.");
    QvxFreeAllText();
    return 0;
  }
  // The readers never look at g_ncells: the zeroed code after the last cell is what stops them.
  std::memset(g_cells, 0, sizeof(LabelCell) * kLabelCells);
  g_ncells = 0;
  g_string_used = 0;
  int na = QvxAtomCount(slot);
  for (int i = 1; i <= na; ++i) LayoutAtom(slot, i, gc->log_char_w, gc->log_char_h);
  return 1;
}

int HdDrawAllText() {
  if (!g_cells) return 0;
  for (int i = 0; i < kLabelCells && g_cells[i].code; ++i) {
    const LabelCell& c = g_cells[i];
    // Codes up to 32 other than 26 are skipped, so a blank takes up width but is not drawn.
    if (c.code == 26) HdText(c.x, c.y, g_strings + c.offset);
    else if (c.code > 32) HdChar(c.x, c.y, c.code);
  }
  return 1;
}

// Tests logical coordinates against each cell's box, edges included; returns 0 too when nothing is
// laid out.
int QvxPointInLabel(int32_t x, int32_t y) {
  if (!g_cells) return 0;
  for (int i = 0; i < kLabelCells && g_cells[i].code; ++i) {
    const LabelCell& c = g_cells[i];
    if (x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2) return 1;
  }
  return 0;
}

// Resetting the pointers lets this be called repeatedly and makes drawing and hit tests return 0
// until the next layout.
int QvxFreeAllText() {
  if (g_cells) HMemFree(g_cells);
  if (g_strings) HMemFree(g_strings);
  g_cells = nullptr;
  g_strings = nullptr;
  g_ncells = 0;
  g_string_used = 0;
  return 1;
}

// Both pointers are valid only until the next layout or QvxFreeAllText.
const LabelCell* QvxLabelCellsForTest() { return g_cells; }
const char* QvxLabelStringsForTest() { return g_strings; }
