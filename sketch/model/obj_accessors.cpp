// Item accessors by type.
#include "sketch/model/obj_accessors.h"

#include "sketch/chem/records/data_value_text.h"

#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/atom_label_mode.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/item_texts.h"
#include "sketch/view/object_bounds.h"
#include "sketch/model/tree_utils.h"
#include "sketch/tools/selection_handles.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/window_data_access.h"

#include <cmath>

namespace {
// Reads and writes the properties of a sketch item by index, hiding that each item type keeps them
// in a different record or in packed bits of the shared header. Has guards the record accessors:
// with a bad index or a missing record, getters give a neutral value or leave the outputs alone,
// and setters do nothing. The yes-or-no questions at the end mostly go by the type number alone
// and work without a record. Most setters only store the value; a caller that needs the item
// marked as changed must see to it, except for the font, which marks it here.
bool Has(Sketch* s, int32_t i) { return SkValidItem(s, i) && s->items[i].rec; }
// The type words of the header are read as a rectangle here, while text and external objects keep
// a handle in the first of them, so this may be used only for types that store a rectangle there.
SkRect& TypeRect(SkObjHeader* h) { return *reinterpret_cast<SkRect*>(h->typeWords); }
bool GeomRectType(int32_t t) { return t == 3 || t == 7 || t == 19 || t == 20 || t == 21 || t == 24; }
// These types have no rectangle of their own: reading falls through to the header bounds, and
// writing stores there.
bool BoxType(int32_t t) { return t == 9 || t == 11 || t == 15 || t == 26; }
}  // namespace

// Gives the rectangle that defines the item, taken from wherever its type keeps it, and not the
// drawn extent, which GetObjBoundingBox returns. A missing item gives an empty rectangle.
void GetObjBounds(Sketch* s, int32_t i, SkRect* out) {
  if (!out) return;
  *out = {0, 0, 0, 0};
  if (!Has(s, i)) return;
  int32_t t = s->items[i].type;
  SkObjHeader* h = SkHeader(s, i);
  if (t == kObjRect || t == kObjEllipse || t == kObjLine || t == kObjRxnArrow || Is3DType(t))
    *out = TypeRect(h);
  else if (GeomRectType(t))
    *out = SkRec<SkGraphicRec>(s, i)->geom;
  else if (t == kObjRxnPlus || t == kObjRGroupLabel)
    *out = SkRec<SkGraphicRec>(s, i)->labelBox;
  else if (t == kObjDataSgroup)
    *out = SkRec<SkDataSgroup>(s, i)->displayRect;
  else if (t == kObjAtom && AtomsMeasuredByLabel() && AtomRecLabelShown(SkRec<SkAtom>(s, i)))
    GetAtomRect(s, i, out);
  else
    *out = h->bounds;
}

bool AtomsMeasuredByLabel() {
  return GetEffectiveTool() == kFormUngrouped && GetCurrentTool() != tid::kMoleculeSelect;
}

// The counterpart of GetObjBounds, except that types not listed, atoms among them, are left
// unchanged.
void SetObjBounds(Sketch* s, int32_t i, const SkRect& r) {
  if (!Has(s, i)) return;
  int32_t t = s->items[i].type;
  SkObjHeader* h = SkHeader(s, i);
  if (t == kObjRect || t == kObjEllipse)
    TypeRect(h) = SkNormalRect(r);
  else if (t == kObjLine || t == kObjRxnArrow || Is3DType(t))
    TypeRect(h) = r;
  else if (GeomRectType(t))
    SkRec<SkGraphicRec>(s, i)->geom = r;
  else if (t == kObjRxnPlus || t == kObjRGroupLabel)
    SkRec<SkGraphicRec>(s, i)->labelBox = r;
  else if (BoxType(t))
    h->bounds = SkNormalRect(r);
  else if (t == kObjDataSgroup)
    SkRec<SkDataSgroup>(s, i)->displayRect = r;
}

void GetObjBoundingBox(Sketch* s, int32_t i, SkRect* out) {
  if (!out) return;
  *out = {0, 0, 0, 0};
  if (!Has(s, i)) return;
  // Bounds are calculated late: edits only set the dirty flag, so it has to be checked before the
  // stored box is used.
  if (s->items[i].flags & kItemBoundsDirty) CalcObjectBounds(s, i);
  *out = SkHeader(s, i)->bounds;
}

// Goes by type only and is true for types not listed, so the crop accessors also check that there
// is a record.
int ObjTypeAllowsCrop(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i)) return 0;
  int32_t t = s->items[i].type;
  return !(t == 4 || t == 13 || t == 14 || t == 17 || t == 19 || t == 32 || t == 33 || Is3DType(t));
}

// The output is left untouched when the item has no crop, so the caller should fill in a default
// first.
void GetObjCropRect(Sketch* s, int32_t i, SkRect* out) {
  if (out && Has(s, i) && ObjTypeAllowsCrop(s, i)) *out = SkHeader(s, i)->crop;
}
void SetObjCropRect(Sketch* s, int32_t i, const SkRect& r) {
  if (Has(s, i) && ObjTypeAllowsCrop(s, i)) SkHeader(s, i)->crop = SkNormalRect(r);
}

int32_t GetObjArrowStyle(Sketch* s, int32_t i) {
  return Has(s, i) ? static_cast<int32_t>(SkHeader(s, i)->arrowWord & 0xFF) : 0;
}
void SetObjArrowStyle(Sketch* s, int32_t i, int32_t style) {
  if (!Has(s, i)) return;
  uint32_t& w = SkHeader(s, i)->arrowWord;
  // The style shares its word with the direction in the next byte, so only the low byte is
  // replaced: 0x0302 with style 5 becomes 0x0305.
  w = (w & ~0xFFu) | (static_cast<uint32_t>(style) & 0xFF);
}
void SetObjArrowDir(Sketch* s, int32_t i, int32_t pos) {
  // Values outside 0 to 4 are refused and not masked, so the old direction stays.
  if (!Has(s, i) || pos < 0 || pos > 4) return;
  uint32_t& w = SkHeader(s, i)->arrowWord;
  w = (w & ~0xFF00u) | (static_cast<uint32_t>(pos) << 8);
}
void GetObjArrowSize(Sketch* s, int32_t i, int32_t* len, int32_t* wid) {
  if (!Has(s, i)) return;
  if (len) *len = SkHeader(s, i)->arrowLength;
  if (wid) *wid = SkHeader(s, i)->arrowWidth;
}
void SetObjArrowSize(Sketch* s, int32_t i, int32_t len, int32_t wid) {
  if (!Has(s, i)) return;
  SkHeader(s, i)->arrowLength = len;
  SkHeader(s, i)->arrowWidth = wid;
}
void GetObjArrowUnits(Sketch* s, int32_t i, int32_t* lu, int32_t* wu) {
  if (!Has(s, i)) return;
  if (lu) *lu = static_cast<int32_t>(SkHeader(s, i)->lengthUnitWord & 0xF);
  if (wu) *wu = static_cast<int32_t>(SkHeader(s, i)->widthUnitWord & 0xF);
}
// Only the low four bits of each word hold a unit; the mask keeps the other bits, and a unit above
// 15 loses its upper part.
void SetObjArrowUnits(Sketch* s, int32_t i, int32_t lu, int32_t wu) {
  if (!Has(s, i)) return;
  SkObjHeader* h = SkHeader(s, i);
  h->lengthUnitWord = (h->lengthUnitWord & ~0xFu) | (static_cast<uint32_t>(lu) & 0xF);
  h->widthUnitWord = (h->widthUnitWord & ~0xFu) | (static_cast<uint32_t>(wu) & 0xF);
}

void ScaleArrowheads(Sketch* s, int32_t i, double factor, int keepMinimum) {
  // Written as a negated test so that a factor that is not a number is refused along with zero and
  // negative ones.
  if (!Has(s, i) || !(factor > 0)) return;
  SkObjHeader* h = SkHeader(s, i);
  if (keepMinimum) {
    // Length first, then width with the factor the length check left, so
    // a narrow head being shrunk can come out larger than it was (40 x 20
    // at 0.5 gives 60 x 30).
    if (h->arrowLength != 0 && h->arrowLength * factor < 30) factor = 30.0 / h->arrowLength;
    if (h->arrowWidth != 0 && h->arrowWidth * factor < 30) factor = 30.0 / h->arrowWidth;
  }
  // Adding a half before the floor rounds to the nearest whole number; a head size of 0 stays 0.
  h->arrowLength = static_cast<int32_t>(std::floor(h->arrowLength * factor + 0.5));
  h->arrowWidth = static_cast<int32_t>(std::floor(h->arrowWidth * factor + 0.5));
}

// Bonds keep the index in the low byte of their type word and S-groups in the second byte; the
// graphic and 3D records have a full field. -1 means the type has no font here.
int32_t GetObjFontIndex(Sketch* s, int32_t i) {
  if (!Has(s, i)) return -1;
  int32_t t = s->items[i].type;
  switch (t) {
    case kObjBond: return static_cast<int32_t>(SkRec<SkBond>(s, i)->typeWord & 0xFF);
    case kObjAtom: return SkAtomFontIndex(SkRec<SkAtom>(s, i));
    case kObjSgroup: return static_cast<int32_t>((SkRec<SkSgroup>(s, i)->typeWord >> 8) & 0xFF);
    case 17: case 19: case 20: case 26: return SkRec<SkGraphicRec>(s, i)->fontIndex;
    default:
      if (Is3DType(t)) return SkRec<Sk3DObject>(s, i)->fontIndex;
      return -1;
  }
}

void SetObjFontIndex(Sketch* s, int32_t i, int32_t f) {
  if (!Has(s, i)) return;
  int32_t t = s->items[i].type;
  switch (t) {
    case kObjBond: {
      auto* b = SkRec<SkBond>(s, i);
      // Just eight bits are kept, so an index of 300 would be read back as 44 and -1 as 255.
      b->typeWord = (b->typeWord & ~0xFFu) | (static_cast<uint32_t>(f) & 0xFF);
      break;
    }
    case kObjAtom: SkAtomSetFontIndex(SkRec<SkAtom>(s, i), f); break;
    case kObjSgroup: {
      auto* g = SkRec<SkSgroup>(s, i);
      g->typeWord = (g->typeWord & ~0xFF00u) | ((static_cast<uint32_t>(f) & 0xFF) << 8);
      break;
    }
    case 17: case 19: case 20: case 26: SkRec<SkGraphicRec>(s, i)->fontIndex = f; break;
    default:
      // Returns before the change mark, so an item without a font is not reported as changed.
      if (!Is3DType(t)) return;
      SkRec<Sk3DObject>(s, i)->fontIndex = f;
      break;
  }
  MarkObjChanged(s, i);
}

void SetArcKind(Sketch* s, int32_t i, int32_t kind) {
  if (Has(s, i) && s->items[i].type == kObjArc) SkRec<SkGraphicRec>(s, i)->arcKind = kind;
}

// Atoms and chiral items store the index. A 3D object has none and takes that of the first item in
// its basis list, which may itself be a 3D object, so the lookup repeats until it reaches a stored
// index or -1.
int32_t GetObjMolIndex(Sketch* s, int32_t i) {
  if (!Has(s, i)) return -1;
  int32_t t = s->items[i].type;
  if (t == kObjAtom) return SkRec<SkAtom>(s, i)->molIndex;
  if (t == kObjChiral) return SkRec<SkGraphicRec>(s, i)->molIndex;
  if (Is3DType(t)) {
    auto* f = SkRec<Sk3DObject>(s, i);
    // The first entry is read without a further check, so an empty or missing list must end here.
    if (f->basisCount < 1 || !f->basisList) return -1;
    auto* v = static_cast<int32_t*>(QELGlobalLock(f->basisList));
    int32_t first = v[0];
    QELGlobalUnlock(f->basisList);
    // An object listed as its own first basis item would otherwise recurse without end.
    if (first == i) return -1;
    return GetObjMolIndex(s, first);
  }
  return -1;
}

// A 3D object is left out because its index is derived from its basis.
void SetObjMolIndex(Sketch* s, int32_t i, int32_t index) {
  if (!Has(s, i)) return;
  if (s->items[i].type == kObjAtom) SkRec<SkAtom>(s, i)->molIndex = index;
  if (s->items[i].type == kObjChiral) SkRec<SkGraphicRec>(s, i)->molIndex = index;
}

// The link has a different meaning by type: the S-group an atom belongs to, the parent of an
// S-group, or the S-group tied to a mol group.
int32_t GetObjSgroupLink(Sketch* s, int32_t i) {
  if (!Has(s, i)) return -1;
  switch (s->items[i].type) {
    case kObjAtom: return SkRec<SkAtom>(s, i)->sgroupIndex;
    case kObjSgroup: return SkRec<SkSgroup>(s, i)->parentSgroup;
    case kObjMolGroup: return SkRec<SkGraphicRec>(s, i)->sgroupLink;
    default: return -1;
  }
}

void SetObjSgroupLink(Sketch* s, int32_t i, int32_t index) {
  if (!Has(s, i)) return;
  switch (s->items[i].type) {
    case kObjAtom: SkRec<SkAtom>(s, i)->sgroupIndex = index; break;
    case kObjSgroup: SkRec<SkSgroup>(s, i)->parentSgroup = index; break;
    case kObjMolGroup: {
      auto* g = SkRec<SkGraphicRec>(s, i);
      g->sgroupLink = index;
      // Linking also turns the group into an S-group member. A negative index removes the link but
      // leaves the type, so the caller must set that separately.
      if (index >= 0) g->molType = kMolTypeSgroupMember;
      break;
    }
    default: break;
  }
}

// A sketch does not store its own index, so the parent's items are searched for the container
// whose child it is; -1 for a sketch without a parent.
int32_t GetContainerIndexInParent(Sketch* s) {
  Sketch* p = GetParentSketch(s);
  if (!p) return -1;
  for (int32_t i = 0; i < p->itemCount; ++i)
    if (GetObjChildSketch(p, i) == s) return i;
  return -1;
}

// The deleted flag is not looked at, so a deleted container still gives its child.
Sketch* GetObjChildSketch(Sketch* s, int32_t i) {
  if (!Has(s, i) || !IsContainerType(s->items[i].type)) return nullptr;
  return SkRec<SkGraphicRec>(s, i)->child;
}

// Keeps the three links together: the child pointer, its handle and the child's way back to its
// item. A child that was there before is neither released nor told.
int SetObjChildSketch(Sketch* s, int32_t i, Sketch* child) {
  if (!Has(s, i) || !IsContainerType(s->items[i].type)) return 0;
  auto* g = SkRec<SkGraphicRec>(s, i);
  g->child = child;
  g->childHandle = child ? child->self : 0;
  // This is an address inside the item array, so it has to be set again whenever the items move.
  if (child) child->parentSlot = &s->items[i];
  return 1;
}

QELGlobalHandle GetTextObjText(Sketch* s, int32_t i) {
  if (!Has(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t != kObjText && t != kObjDataSgroup) return 0;
  return static_cast<QELGlobalHandle>(SkHeader(s, i)->typeWords[0]);
}

// The old handle is overwritten and not released, so a caller that still owns that text must get
// it first.
void SetTextObjText(Sketch* s, int32_t i, QELGlobalHandle text) {
  if (!Has(s, i)) return;
  int32_t t = s->items[i].type;
  if (t != kObjText && t != kObjDataSgroup) return;
  SkHeader(s, i)->typeWords[0] = static_cast<int32_t>(text);
  if (t == kObjDataSgroup) {
    // A data value text carries its tag and operator in a fixed form.
    NormalizeDataValueText(s, i);
    return;
  }
  char buf[81];
  // The plus test sees at most the first 80 characters. A null text gives an empty string and so
  // no plus flag.
  EditTextToStr(text, buf, sizeof buf);
  int plus = 0, other = 0;
  for (const char* p = buf; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '+')
      ++plus;
    else if (!(c == ' ' || (c >= 9 && c <= 13)))
      ++other;
  }
  // Set only for a single plus with nothing but white space around it: " + " qualifies, while "+
  // +" and "A+" do not.
  SkRec<SkGraphicRec>(s, i)->plusFlag = (plus == 1 && other == 0) ? 1 : 0;
}

QELGlobalHandle GetObjExtHandle(Sketch* s, int32_t i) {
  if (!Has(s, i) || !IsExtObjType(s->items[i].type)) return 0;
  return static_cast<QELGlobalHandle>(SkHeader(s, i)->typeWords[0]);
}
void SetObjExtHandle(Sketch* s, int32_t i, QELGlobalHandle object) {
  if (Has(s, i) && IsExtObjType(s->items[i].type))
    SkHeader(s, i)->typeWords[0] = static_cast<int32_t>(object);
}

int AddObjCheckFlags(Sketch* s, int32_t i, int32_t which, uint32_t bits) {
  if (!s || !Has(s, i)) return 0;
  // Maps the single bits 1, 2, 4 and 8 to words 0 to 3; a combination such as 3 is refused with 0.
  // Bits are only added, never cleared.
  int k = which == 1 ? 0 : which == 2 ? 1 : which == 4 ? 2 : which == 8 ? 3 : -1;
  if (k < 0) return 0;
  SkHeader(s, i)->markWords[k] |= bits;
  return 1;
}

void SetTextPlusFlag(Sketch* s, int32_t i, int32_t v) {
  if (Has(s, i) && s->items[i].type == kObjText) SkRec<SkGraphicRec>(s, i)->plusFlag = v;
}
int IsTextPlusSign(Sketch* s, int32_t i) {
  return Has(s, i) && s->items[i].type == kObjText && SkRec<SkGraphicRec>(s, i)->plusFlag ? 1 : 0;
}

int32_t GetMolType(Sketch* s, int32_t i) {
  return Has(s, i) && s->items[i].type == kObjMolGroup ? SkRec<SkGraphicRec>(s, i)->molType : 0;
}
void SetMolType(Sketch* s, int32_t i, int32_t v) {
  // Stored in one byte, so just the low eight bits of the value survive.
  if (Has(s, i) && s->items[i].type == kObjMolGroup)
    SkRec<SkGraphicRec>(s, i)->molType = static_cast<uint8_t>(v);
}
int32_t GetMolGroupWord(Sketch* s, int32_t i) {
  return Has(s, i) && s->items[i].type == kObjMolGroup ? SkRec<SkGraphicRec>(s, i)->molWord : 0;
}
void SetMolGroupWord(Sketch* s, int32_t i, int32_t v) {
  if (Has(s, i) && s->items[i].type == kObjMolGroup) SkRec<SkGraphicRec>(s, i)->molWord = v;
}
// For anything but a mol group the outputs keep what the caller put in them.
void GetMolGroupPair(Sketch* s, int32_t i, int32_t* a, int32_t* b) {
  if (!Has(s, i) || s->items[i].type != kObjMolGroup) return;
  if (a) *a = SkRec<SkGraphicRec>(s, i)->molPair[0];
  if (b) *b = SkRec<SkGraphicRec>(s, i)->molPair[1];
}
void SetMolGroupPair(Sketch* s, int32_t i, int32_t a, int32_t b) {
  if (!Has(s, i) || s->items[i].type != kObjMolGroup) return;
  SkRec<SkGraphicRec>(s, i)->molPair[0] = a;
  SkRec<SkGraphicRec>(s, i)->molPair[1] = b;
}

int IsObjSelected(Sketch* s, int32_t i) { return SkValidItem(s, i) && (s->items[i].flags & kItemSelected) ? 1 : 0; }
// Excluded means that the item carries the locked flag.
int IsObjExcluded(Sketch* s, int32_t i) { return SkValidItem(s, i) && (s->items[i].flags & kItemLocked) ? 1 : 0; }
int IsContainerObj(Sketch* s, int32_t i) { return SkValidItem(s, i) && IsContainerType(s->items[i].type); }
int IsLinkNodeSgroup(Sketch* s, int32_t i) {
  return Has(s, i) && s->items[i].type == kObjSgroup && SkSgroupTypeOf(SkRec<SkSgroup>(s, i)) == kSgroupLinkNode;
}
int IsLabelObj(Sketch* s, int32_t i) {
  if (!Has(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t == 9 || t == 17 || t == 26 || t == 35) return 1;
  // An atom counts as a label only while it has no bonds, so the answer changes when a bond is
  // added or removed.
  return t == kObjAtom && SkRec<SkAtom>(s, i)->bondCount == 0;
}
int ObjTypeHasArrowStyle(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i)) return 0;
  int32_t t = s->items[i].type;
  return t == 4 || t == 7 || t == 8 || t == 14 || t == 24 || t == 25 || t == 55;
}
// Type 55 takes an arrow style but no head size, which is the only difference from the test above.
int ObjHasArrowSize(Sketch* s, int32_t i) { return ObjTypeHasArrowStyle(s, i) && s->items[i].type != 55; }
int ObjTypeHasPen(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].type != 11 && s->items[i].type != 15;
}
int ObjCanBeFilled(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i)) return 0;
  int32_t t = s->items[i].type;
  if (t == 2 || t == 3 || t == 5 || t == 6 || t == 8 || t == 25) return 1;
  // A line or arrow has an area to fill only when it is drawn as a broad arrow, so here the item's
  // style decides along with its type.
  return IsLineOrArrowType(t) && IsBroadArrow(s, i);
}
// Lists the types without a pen style, so a type added later has one unless it is entered here.
int ObjHasPenStyle(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i)) return 0;
  int32_t t = s->items[i].type;
  if ((t >= 9 && t <= 13) || t == 15 || t == 17 || t == 19 || t == 20 || t == 22 || t == 23 ||
      t == 26 || t == 32 || t == 33 || t == 35 || t == 64)
    return 0;
  return 1;
}
// Bonds are named separately, so they have a pen width whatever the style test says of them.
int ObjHasPenWidth(Sketch* s, int32_t i) {
  return ObjHasPenStyle(s, i) || (SkValidItem(s, i) && s->items[i].type == kObjBond);
}
int ObjHasOpacity(Sketch* s, int32_t i) {
  return ObjCanBeFilled(s, i) || (SkValidItem(s, i) && (s->items[i].type == 9 || s->items[i].type == 35));
}
// Should agree with the types GetObjFontIndex handles when a type is added, though this list is
// the wider one: it also holds types for which that function returns -1.
int ObjHasFont(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i)) return 0;
  int32_t t = s->items[i].type;
  return t == 9 || t == 13 || t == 17 || t == 19 || t == 20 || t == 26 || (t >= 32 && t <= 35) || Is3DType(t);
}
