// Atom and bond accessors.
#include "sketch/view/grid.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/chem/records/atom_access.h"

#include "sketch/tools/selection_handles.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/bond_record.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/view/atom_map_display.h"

#include <initializer_list>

#include <cmath>
#include <cstring>
#include <string>

// Looks up atom and bond records by item index and reads or changes their positions, bonds,
// labels, element lists, owned memory blocks and display settings. The lookup gives null for a bad
// index, another item type or an item without a record, and the accessors turn that null into a
// neutral answer or do nothing. Functions taking a sketch and index mostly fetch the record and
// pass it to a form that works on the record alone. Alias, value text, element list, extra data
// and contracted fragment are handles held in the atom, so replacing or copying a record means
// deciding who frees them.
SkAtom* SkAtomItem(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjAtom || !s->items[i].rec) return nullptr;
  return SkRec<SkAtom>(s, i);
}

namespace {
SkAtom* Atom(Sketch* s, int32_t i) { return SkAtomItem(s, i); }
// Indices taken from an atom's bond list also pass through here, so an entry that no longer names
// a bond item gives null instead of a record of the wrong type.
SkBond* Bond(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || s->items[i].type != kObjBond || !s->items[i].rec) return nullptr;
  return SkRec<SkBond>(s, i);
}
}  // namespace

// The answer for an item that is no atom, (0, 0), cannot be told from an atom at the origin;
// callers that care must check the item first.
SkRealPoint SkGetAtomXY(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  if (!a) return {0, 0};
  return {JoinFixed(a->xInt, a->xFrac), JoinFixed(a->yInt, a->yFrac)};
}

// Each coordinate is stored in two words that must be written together. For -1.25, SplitFixed
// stores -1 and 0.25 * 65536 = 16384, and JoinFixed reads back -1 - 0.25. The z words are left as
// they were.
void SkSetAtomXY(Sketch* s, int32_t i, SkRealPoint p) {
  if (SkAtom* a = Atom(s, i)) {
    SplitFixed(p.x, &a->xInt, &a->xFrac);
    SplitFixed(p.y, &a->yInt, &a->yFrac);
  }
}

// Returns the integer parts alone, which are cut toward zero: 10.75 gives 10 and -1.25 gives -1.
SkPoint SkGetAtomPoint(Sketch* s, int32_t i) {
  SkAtom* a = SkAtomItem(s, i);
  return a ? SkPoint{a->xInt, a->yInt} : SkPoint{0, 0};
}

void SkSetAtomPoint(Sketch* s, int32_t i, SkPoint p) {
  if (SkAtom* a = Atom(s, i)) {
    a->xInt = p.x;
    a->yInt = p.y;
    // The fractions stay; a sign mark made for the old integer part 0 no
    // longer applies.
    a->xFrac &= ~kFixedNegativeMark;
    a->yFrac &= ~kFixedNegativeMark;
  }
}

void SkGetAtomXYZ(Sketch* s, int32_t i, double out[3]) {
  SkAtom* a = Atom(s, i);
  out[0] = a ? JoinFixed(a->xInt, a->xFrac) : 0;
  out[1] = a ? JoinFixed(a->yInt, a->yFrac) : 0;
  out[2] = a ? JoinFixed(a->zInt, a->zFrac) : 0;
}

void SkSetAtomXYZ(Sketch* s, int32_t i, const double v[3]) {
  if (SkAtom* a = Atom(s, i)) {
    SplitFixed(v[0], &a->xInt, &a->xFrac);
    SplitFixed(v[1], &a->yInt, &a->yFrac);
    SplitFixed(v[2], &a->zInt, &a->zFrac);
  }
}

int32_t SkGetAtomNeighbor(Sketch* s, int32_t i, int32_t k) {
  SkAtom* a = Atom(s, i);
  if (!a || k < 0 || k >= a->bondCount) return -1;
  SkBond* b = Bond(s, SkAtomBondList(a)[k]);
  if (!b) return -1;
  // When atom i is not the first end it is taken to be the second without a check, so the bond
  // list of an atom must hold only bonds that end at it.
  return b->atom1 == i ? b->atom2 : b->atom1;
}

// Searches only the bond list of x, but accepts the two ends in either order. The first match
// wins, and -1 means that x is no atom or lists no such bond.
int32_t SkGetBondBetweenAtoms(Sketch* s, int32_t x, int32_t y) {
  SkAtom* a = Atom(s, x);
  if (!a) return -1;
  for (int32_t k = 0; k < a->bondCount; ++k) {
    int32_t bi = SkAtomBondList(a)[k];
    SkBond* b = Bond(s, bi);
    if (b && ((b->atom1 == x && b->atom2 == y) || (b->atom1 == y && b->atom2 == x))) return bi;
  }
  return -1;
}

// Looks at the final entry of the bond list alone. If that entry is a stub or no bond the answer
// is -1, even when earlier entries are ordinary bonds.
int32_t SkGetAtomLastBond(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  if (!a || a->bondCount == 0) return -1;
  int32_t bi = SkAtomBondList(a)[a->bondCount - 1];
  SkBond* b = Bond(s, bi);
  if (!b || SkBondIsStub(b)) return -1;
  return bi;
}

int SkIsWedgeBond(Sketch* s, int32_t i) {
  SkBond* b = Bond(s, i);
  return b ? IsWedgeStyle(BondStyleCode(b)) : 0;
}

int SkAtomHasMapNumber(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  return a && a->aamapNum > 0;
}

void SkSetAtomMapNumber(Sketch* s, int32_t i, int32_t n) {
  if (SkAtom* a = Atom(s, i)) a->aamapNum = n;
}

int32_t SkGetAtomMapNumber(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  return a ? a->aamapNum : 0;
}

namespace {
int32_t g_mapNumberDisplay = -1;
}

void SetMapNumberDisplay(int32_t mode) { g_mapNumberDisplay = mode; }

int SkAtomMapNumberShown(const SkAtom* a) {
  // A number of 0 or less counts as no map number, so even the setting that forces the display on
  // shows nothing for it.
  if (!a || a->aamapNum <= 0) return 0;
  if (g_mapNumberDisplay >= 0) return g_mapNumberDisplay > 0 ? 1 : 0;
  const int32_t* view = GetShowAtomMapsPtr();
  return view && *view ? 1 : 0;
}

int SkGetAtomRecAlias(const SkAtom* a, char* dst, int32_t size) {
  if (!dst || size <= 0) return 0;
  // Emptying the buffer first means that an answer of 0 still leaves a valid empty string.
  dst[0] = 0;
  if (!a) return 0;
  if (a->flags & kAtomBlankAlias) {
    std::strncpy(dst, "BLANK", static_cast<size_t>(size - 1));
    dst[size - 1] = 0;
    return 1;
  }
  if (!a->alias) return 0;
  const char* t = static_cast<const char*>(QELGlobalLock(a->alias));
  std::strncpy(dst, t, static_cast<size_t>(size - 1));
  // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
  // With size 4 the blank mark reads back as "BLA".
  dst[size - 1] = 0;
  QELGlobalUnlock(a->alias);
  return 1;
}

int SkGetAtomAlias(Sketch* s, int32_t i, char* dst, int32_t size) { return SkGetAtomRecAlias(Atom(s, i), dst, size); }

void SkSetAtomAlias(Sketch* s, int32_t i, const char* text) {
  SkAtom* a = Atom(s, i);
  if (!a) return;
  SkSetAtomRecAlias(a, text);
  if (a->alias) MarkObjChanged(s, i);
}

int SkAtomHasAlias(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  return a && (a->alias || (a->flags & kAtomBlankAlias)) ? 1 : 0;
}

// The fraction word is tested as well, because a z of 0.25 has the integer part 0 and would
// otherwise count as flat.
int SkHasNonZeroZ(Sketch* s) {
  if (!s) return 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkAtom* a = Atom(s, i))
      if (a->zInt != 0 || a->zFrac != 0) return 1;
  return 0;
}

void SkGetAtomFileXYZ(Sketch* s, int32_t i, double out[3]) {
  SkAtom* a = Atom(s, i);
  for (int k = 0; k < 3; ++k) out[k] = a ? a->origCoords[k] : 0;
}

void SkSetAtomFileXYZ(Sketch* s, int32_t i, const double v[3]) {
  if (SkAtom* a = Atom(s, i))
    for (int k = 0; k < 3; ++k) a->origCoords[k] = v[k];
}

void SkGetAtomFileXYZInSketchUnits(Sketch* s, int32_t i, int perAxis, const double scale[3], double out[3]) {
  SkGetAtomFileXYZ(s, i, out);
  for (int k = 0; k < 3; ++k) out[k] *= 240.0 * (perAxis && scale ? scale[k] : 1.0);
}

void SkSetAtomFileXYZFromSketchUnits(Sketch* s, int32_t i, const double v[3], int perAxis, const double scale[3]) {
  double f[3];
  for (int k = 0; k < 3; ++k) {
    double d = 240.0 * (perAxis && scale ? scale[k] : 1.0);
    // A zero scale on an axis would divide by zero, so that axis is stored as 0. With scale 1, a
    // value of 360 gives 360 / 240 = 1.5.
    f[k] = d != 0 ? v[k] / d : 0;
  }
  SkSetAtomFileXYZ(s, i, f);
}

namespace {
int CopyText(QELGlobalHandle h, char* dst, int32_t size) {
  if (!dst || size <= 0) return 0;
  dst[0] = 0;
  if (!h) return 0;
  const char* t = static_cast<const char*>(QELGlobalLock(h));
  int32_t cap = QELGlobalSize(h);
  int32_t n = 0;
  // TextBlock copies characters without their terminator, so the loop is bounded by the block size
  // as well as by the buffer and a zero byte.
  while (n < size - 1 && n < cap && t[n]) {
    dst[n] = t[n];
    ++n;
  }
  dst[n] = 0;
  QELGlobalUnlock(h);
  return 1;
}

// Null and empty text both give handle 0, so "no text" has a single form and callers need only
// test the handle. A failed allocation also gives 0.
QELGlobalHandle TextBlock(const char* text) {
  if (!text || !*text) return 0;
  int32_t n = static_cast<int32_t>(std::strlen(text));
  QELGlobalHandle h = qelGlobalAlloc(n);
  if (h) {
    std::memcpy(QELGlobalLock(h), text, static_cast<size_t>(n));
    QELGlobalUnlock(h);
  }
  return h;
}

QELGlobalHandle CopyBlock(QELGlobalHandle h) {
  if (!h) return 0;
  // The size is taken as one byte more than was asked for, the same convention as in the list
  // capacity, so a copy is requested with the source's original length.
  int32_t n = QELGlobalSize(h) - 1;
  QELGlobalHandle c = n >= 0 ? qelGlobalAlloc(n) : 0;
  if (!c) return 0;
  std::memcpy(QELGlobalLock(c), QELGlobalLock(h), static_cast<size_t>(n));
  QELGlobalUnlock(h);
  QELGlobalUnlock(c);
  return c;
}
}  // namespace

int SkGetAtomValueText(Sketch* s, int32_t i, char* dst, int32_t size) {
  SkAtom* a = Atom(s, i);
  return a && a->value ? CopyText(a->value, dst, size) : (dst && size > 0 ? (dst[0] = 0, 0) : 0);
}

void SkSetAtomValueText(Sketch* s, int32_t i, const char* text) { SkSetAtomRecValueText(Atom(s, i), text); }

void SkSetAtomRecValueText(SkAtom* a, const char* text) {
  if (!a) return;
  // The old block is freed before the new text is read, so the text must not point into the atom's
  // own value block. Null or empty text just removes the value.
  if (a->value) qelGlobalFree(a->value);
  a->value = TextBlock(text);
}

void SkSetAtomRecAlias(SkAtom* a, const char* text) {
  if (!a) return;
  // The old alias and the blank mark go first, so an atom never ends up with both a text and the
  // mark. The text passed in must not lie in the old alias block, and a null text only clears.
  SkClearAtomAlias(a);
  if (!text) return;
  // Blanks around the text do not count (" BLANK " is the blank mark).
  while (*text == ' ' || *text == '\t') ++text;
  std::string t(text);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.pop_back();
  if (t.empty()) return;
  // The comparison is case-sensitive: "BLANK" sets the flag, while "blank" is stored as an
  // ordinary alias.
  if (t == "BLANK") {
    a->flags |= kAtomBlankAlias;
    return;
  }
  a->alias = TextBlock(t.c_str());
}

int SkNewAtomList(Sketch* s, int32_t i) { return SkNewAtomRecList(Atom(s, i)); }

int SkNewAtomRecList(SkAtom* a) {
  if (!a) return 0;
  if (a->list) qelGlobalFree(a->list);
  // The block is an array of 32-bit words: word 0 is the member count and the members start at
  // word 1. Six words leave room for five members, and zero filling makes the count 0.
  a->list = qelGlobalAlloc(6 * 4);
  if (a->list) std::memset(QELGlobalLock(a->list), 0, 6 * 4), QELGlobalUnlock(a->list);
  return a->list ? 1 : 0;
}

int32_t SkGetAtomRecListCount(const SkAtom* a) {
  if (!a || !a->list) return 0;
  auto* v = static_cast<int32_t*>(QELGlobalLock(a->list));
  // One word is taken off for the count. A reported size of 25 bytes gives (25 - 1) / 4 - 1 = 5
  // members. The stored count is then held within 0 and this capacity, so a bad count cannot lead
  // reads outside the block.
  int32_t cap = (QELGlobalSize(a->list) - 1) / 4 - 1;
  int32_t n = v[0] < 0 ? 0 : (v[0] > cap ? cap : v[0]);
  QELGlobalUnlock(a->list);
  return n;
}

int32_t SkGetAtomRecListElement(const SkAtom* a, int32_t k) {
  int32_t n = SkGetAtomRecListCount(a);
  if (k < 1 || k > n) return 0;
  auto* v = static_cast<int32_t*>(QELGlobalLock(a->list));
  int32_t e = v[k];
  QELGlobalUnlock(a->list);
  return e;
}

int32_t SkGetAtomListCount(Sketch* s, int32_t i) { return SkGetAtomRecListCount(Atom(s, i)); }

int32_t SkGetAtomListElement(Sketch* s, int32_t i, int32_t k) { return SkGetAtomRecListElement(Atom(s, i), k); }

int SkAddAtomListElement(Sketch* s, int32_t i, int32_t number) { return SkAddAtomRecListElement(Atom(s, i), number); }

int SkAddAtomRecListElement(SkAtom* a, int32_t number) {
  if (!a) return 0;
  if (!a->list && !SkNewAtomRecList(a)) return 0;
  // Members stay unique, so adding a present value answers 0, the same as when memory runs out.
  // Callers that must tell the two apart can look the value up first.
  if (SkFindAtomRecListElement(a, number) > 0) return 0;
  int32_t n = SkGetAtomRecListCount(a);
  int32_t cap = (QELGlobalSize(a->list) - 1) / 4 - 1;
  if (n + 1 > cap) {
    // The new size covers the count word, the n old members and the new one: with five members, 7
    // words or 28 bytes. The atom's handle is replaced only on success, so after a failure it
    // still has its old one.
    QELGlobalHandle h = qelGlobalReAlloc(a->list, (n + 2) * 4);
    if (!h) return 0;
    a->list = h;
  }
  auto* v = static_cast<int32_t*>(QELGlobalLock(a->list));
  v[n + 1] = number;
  v[0] = n + 1;
  QELGlobalUnlock(a->list);
  return 1;
}

// Position 0 can mean "absent" because word 0 holds the count and members start at 1.
int32_t SkFindAtomRecListElement(const SkAtom* a, int32_t value) {
  int32_t n = SkGetAtomRecListCount(a);
  for (int32_t k = 1; k <= n; ++k)
    if (SkGetAtomRecListElement(a, k) == value) return k;
  return 0;
}

void SkRemoveAtomRecListElement(SkAtom* a, int32_t position) {
  int32_t n = SkGetAtomRecListCount(a);
  if (position < 1 || position > n) return;
  auto* v = static_cast<int32_t*>(QELGlobalLock(a->list));
  // Removing position 2 from count 3 and members 6, 7, 8 copies 8 down and sets the count to 2.
  // The last word still holds the old 8, but the count keeps it out of reach; the block does not
  // shrink.
  for (int32_t k = position; k < n; ++k) v[k] = v[k + 1];
  v[0] = n - 1;
  QELGlobalUnlock(a->list);
}

void SkCopyAtomAlias(const SkAtom* src, SkAtom* dst) {
  if (!src || !dst) return;
  // The old handle in dst is overwritten, not freed, which suits a record just copied byte for
  // byte whose handles still belong to the source. Clear the alias first if dst owns one. A source
  // without an alias leaves dst with handle 0.
  dst->alias = CopyBlock(src->alias);
  dst->flags = (dst->flags & ~kAtomBlankAlias) | (src->flags & kAtomBlankAlias);
}

void SkClearAtomAlias(SkAtom* a) {
  if (!a) return;
  if (a->alias) qelGlobalFree(a->alias);
  a->alias = 0;
  a->flags &= ~kAtomBlankAlias;
}

void SkFreeAtomValueText(SkAtom* a) {
  if (!a) return;
  if (a->value) qelGlobalFree(a->value);
  a->value = 0;
}

void SkFreeAtomList(SkAtom* a) {
  if (!a) return;
  if (a->list) qelGlobalFree(a->list);
  a->list = 0;
}

void SkCopyAtomValueText(const SkAtom* src, SkAtom* dst) {
  // Unlike the alias copy, nothing is written when the source has no value, so dst then keeps
  // whatever handle it had. Otherwise the old handle is overwritten without being freed.
  if (src && dst && src->value) dst->value = CopyBlock(src->value);
}

void SkCopyAtomList(const SkAtom* src, SkAtom* dst) {
  if (src && dst && src->list) dst->list = CopyBlock(src->list);
}

int SkSameAtomText(QELGlobalHandle x, QELGlobalHandle y) {
  if (!x || !y) return !x && !y;
  const char* p = static_cast<const char*>(QELGlobalLock(x));
  const char* q = static_cast<const char*>(QELGlobalLock(y));
  int32_t n = QELGlobalSize(x), m = QELGlobalSize(y);
  int32_t i = 0;
  while (i < n && i < m && p[i] && p[i] == q[i]) ++i;
  // A text ends at a zero byte or at the end of its block, whichever comes first, so equal texts
  // match even if their blocks differ in size. "OH" and "OH2" stop at index 2, where only the
  // first has ended, and so differ.
  int same = (i == n || !p[i]) && (i == m || !q[i]);
  QELGlobalUnlock(x);
  QELGlobalUnlock(y);
  return same;
}

void SkCopyAtomExtraData(const SkAtom* src, SkAtom* dst) {
  if (src && dst) dst->extraData = CopyBlock(src->extraData);
}

void SkFreeAtomExtraData(SkAtom* a) {
  if (!a) return;
  if (a->extraData) qelGlobalFree(a->extraData);
  a->extraData = 0;
}

// The loop goes over the addresses of the handles so that each can be set to 0 after freeing,
// which makes a second call harmless. The contracted fragment is a whole sketch and must be locked
// and disposed of, not freed as a plain block. The record itself stays allocated.
void FreeAtomResources(SkAtom* a) {
  if (!a) return;
  for (QELGlobalHandle* h : {&a->alias, &a->list, &a->extraData, &a->value}) {
    if (*h) qelGlobalFree(*h);
    *h = 0;
  }
  if (a->subSketch) DisposeSketch(LockSketch(a->subSketch));
  a->subSketch = 0;
}

void CopyAtomLabelStyle(Sketch* ds, int32_t da, Sketch* ss, int32_t sa) {
  SkAtom* a = Atom(ds, da);
  SkAtom* b = Atom(ss, sa);
  if (!a || !b) return;
  a->attachLen = b->attachLen;
  a->numSize = b->numSize;
  a->dotWidth = b->dotWidth;
  SetObjFontIndex(ds, da, GetObjFontIndex(ss, sa));
  CopyPenAttrs(ds, da, ss, sa);
}

// The font and pen are copied along with the sizes by CopyAtomLabelStyle; only the S-group index
// is added here, since it has meaning only within one sketch.
void CopyAtomDisplayAttrs(Sketch* s, int32_t t, int32_t f) {
  SkAtom* a = Atom(s, t);
  SkAtom* b = Atom(s, f);
  if (!a || !b) return;
  CopyAtomLabelStyle(s, t, s, f);
  a->sgroupIndex = b->sgroupIndex;
}

void SkMakeStarAtom(Sketch* s, int32_t i) {
  if (SkAtom* a = Atom(s, i)) a->element = kElemStar;
}

void CopyBondDisplayAttrs(Sketch* s, int32_t t, int32_t f) {
  if (f >= 0 && Bond(s, t) && Bond(s, f)) CopyBondStyleBetween(s, t, s, f);
}

// The chemistry and display flags a new atom takes over from the atom it
// replaces; the drawn caches and perception marks stay its own.
constexpr uint32_t kAtomCarriedFlags = kAtomH0 | kAtomUnsat | (3u << kAtomShiftRGroupAtch) | kAtomAtchOrder |
                                       (3u << kAtomShiftRxnStereo) | (3u << kAtomShiftHShow) | kAtomExactChange |
                                       kAtomCanReverse | kAtomFixedAtom | (0xFu << kAtomShiftHPos);

void CopyAtomExtraWords(Sketch* s, int32_t t, int32_t f) {
  SkAtom* a = Atom(s, t);
  SkAtom* b = Atom(s, f);
  uint32_t numberPos = b ? SkAtomField(b->displayInfo, kAtomShiftNumberPos, 0xF) : 0;
  // A source with nothing to carry leaves the target's flags alone. Otherwise the whole carried
  // set is replaced, clearing bits too: a source with only kAtomH0 set removes kAtomUnsat from the
  // target.
  if (!a || !b || (!(b->flags & kAtomCarriedFlags) && !numberPos)) return;
  a->flags = (a->flags & ~kAtomCarriedFlags) | (b->flags & kAtomCarriedFlags);
  SkAtomSetField(&a->displayInfo, kAtomShiftNumberPos, 0xF, numberPos);
}

// The valence and value bits are inverted: they are set when the item is not shown. An atom with
// none of the four flags therefore gives 0x4 + 0x8 = 0xC, which is kAtomDisplayFlagsNone, while an
// item that is no atom gives 0.
int32_t SkGetAtomDisplayFlags(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  if (!a) return 0;
  int32_t code = 0;
  if (a->flags & kAtomShowNumber) code |= 0x2;
  if (!(a->flags & kAtomShowValence)) code |= 0x4;
  if (!(a->flags & kAtomShowValue)) code |= 0x8;
  if (a->flags & kAtomShowCarbon) code |= 0x20;
  return code;
}

void SkSetAtomDisplayFlags(Sketch* s, int32_t i, int32_t code) {
  SkAtom* a = Atom(s, i);
  if (!a) return;
  // All four flags are cleared first, so the code fully decides them. Code 0 does not hide
  // everything: it shows valence and value, and 0x22 shows the number and carbon label as well.
  uint32_t f = a->flags & ~(kAtomShowNumber | kAtomShowValence | kAtomShowValue | kAtomShowCarbon);
  if (code & 0x2) f |= kAtomShowNumber;
  if (!(code & 0x4)) f |= kAtomShowValence;
  if (!(code & 0x8)) f |= kAtomShowValue;
  if (code & 0x20) f |= kAtomShowCarbon;
  // A hydrogen display read later from the same file overrides this.
  SkAtomSetField(&f, kAtomShiftHShow, 3, static_cast<uint32_t>(GetDrawSettings()->hydrogenDisplay));
  a->flags = f;
}

void SkSetAtomDisplayDefaults(Sketch* s, int32_t i, int oldFile) {
  SkAtom* a = Atom(s, i);
  if (!a) return;
  const SkDrawSettings* d = GetDrawSettings();
  a->marginWidth = oldFile ? 30 : d->marginWidth;
  // SkScaleAtomDisplay falls back on the same 180 and 30 for sizes stored as 0, so these numbers
  // must be changed in both places.
  a->attachLen = 180;
  a->dotWidth = 30;
  a->numSize = oldFile ? 6 : d->numberSize;
}

void SkInitAtomDisplay(Sketch* s, int32_t i) {
  SkSetAtomDisplayDefaults(s, i, 0);
  if (SkAtom* a = Atom(s, i)) SkAtomSetFontIndex(a, AddDefaultFont());
}

void InitBondSpacing(Sketch* s, int32_t i, int oldFile) {
  SkBond* b = Bond(s, i);
  if (!b) return;
  // The spacing depends on the bond's current style, so the style must be set before this call; a
  // later change between wedge and plain does not update it by itself.
  bool wedge = SkIsWedgeBond(s, i);
  if (oldFile) {
    b->hashSpacing = 20;
    b->spacing = wedge ? 25 : 18;
    return;
  }
  const SkDrawSettings* d = GetDrawSettings();
  // The hash spacing from the settings is held to at least 20, the value old files get; a setting
  // of 12 gives 20.
  b->hashSpacing = d->hashSpacing < 20 ? 20 : d->hashSpacing;
  b->spacing = wedge ? d->wedgeSpacing : d->bondSpacing;
}

void InitBondStyle(Sketch* s, int32_t i) {
  InitBondSpacing(s, i, 0);
  // The low byte of the type word is the font index; the mask keeps the upper bits, which hold
  // other bond data.
  if (SkBond* b = Bond(s, i))
    b->typeWord = (b->typeWord & ~0xFFu) | (static_cast<uint32_t>(AddDefaultFont()) & 0xFF);
}

namespace {
// The cast cuts toward zero, so half a unit is added away from zero first: 5 * 0.5 = 2.5 gives 3
// and -5 * 0.5 gives -3.
int32_t Scaled(int32_t v, double f) {
  double r = v * f;
  return static_cast<int32_t>(r < 0 ? r - 0.5 : r + 0.5);
}
}  // namespace

void SkScaleAtomDisplay(Sketch* s, int32_t i, double f) {
  SkAtom* a = Atom(s, i);
  // Written as a negated test so that a NaN factor is refused along with zero and negative ones.
  if (!a || !(f > 0)) return;
  // A size of 0 stands for "not set" and is replaced by its default before scaling, as it would
  // otherwise stay 0 at any factor. An unset attachment length at factor 0.5 becomes 90, and even
  // a factor of 1 stores the defaults.
  a->numSize = Scaled(a->numSize ? a->numSize : GetDrawSettings()->numberSize, f);
  a->dotWidth = Scaled(a->dotWidth ? a->dotWidth : 30, f);
  a->attachLen = Scaled(a->attachLen ? a->attachLen : 180, f);
  // The label grows and shrinks with the rest of the atom; an unchanged
  // size keeps the atom's font entry.
  if (f != 1.0) ScaleObjFont(s, i, f);
}

void ScaleBondStyle(Sketch* s, int32_t i, double f) {
  SkBond* b = Bond(s, i);
  if (!b || !(f > 0)) return;
  b->hashSpacing = Scaled(b->hashSpacing ? b->hashSpacing : 20, f);
  // Only wedge bonds have their spacing scaled; for other styles it stays as stored, while the
  // hash spacing above is scaled for both.
  if (SkIsWedgeBond(s, i)) b->spacing = Scaled(b->spacing, f);
  if (f != 1.0) ScaleObjFont(s, i, f);
}

// Pair this with SkUnlockAtomSubSketch. Until then the caller alone holds the fragment: a second
// lock answers null, and FreeAtomResources on the atom would not dispose of it. If locking fails,
// the atom keeps its handle.
Sketch* SkLockAtomSubSketch(Sketch* s, int32_t i) {
  SkAtom* a = Atom(s, i);
  if (!a || !a->subSketch) return nullptr;
  Sketch* c = LockSketch(a->subSketch);
  if (!c) return nullptr;
  // While locked the fragment is a sketch of its own: the atom holds no
  // handle and the fragment has no parent.
  a->subSketch = 0;
  c->parentSlot = nullptr;
  return c;
}

QELGlobalHandle SkUnlockAtomSubSketch(Sketch* s, int32_t i, Sketch* child) {
  SkAtom* a = Atom(s, i);
  if (!a || !child) return 0;
  // The parent slot is a pointer into the parent's movable slot array, so
  // an unlocked fragment keeps none.
  child->parentSlot = nullptr;
  a->subSketch = UnlockSketch(child);
  return a->subSketch;
}

// For a record that is not reached through a sketch. Any handle already in the record is
// overwritten without disposing of its fragment, so the record must not own one at this point.
void SkStoreAtomSubSketch(SkAtom* a, Sketch* child) {
  if (!a || !child) return;
  child->parentSlot = nullptr;
  a->subSketch = UnlockSketch(child);
}

// Deleted atoms are passed over, and where several atoms lie within reach the lowest index wins,
// not the nearest. Fragments inside atoms are not searched.
int32_t SkFindAtomInHandle(Sketch* s, SkPoint p) {
  if (!s) return -1;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    SkAtom* a = Atom(s, i);
    if (!a || (s->items[i].flags & kItemDeleted)) continue;
    // The selection handle of size 2: one screen size at every zoom.
    if (PtInHandle(p, a->xInt, a->yInt, 2)) return i;
  }
  return -1;
}

