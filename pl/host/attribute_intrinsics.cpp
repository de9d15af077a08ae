// Group 3000: object attributes.
#include "pl/host/attribute_intrinsics.h"

#include "core/drawing/drawing_layer.h"
#include "core/framework/window_ops.h"
#include "core/styledtext/edit_text.h"
#include "pl/host/intrinsic_locks.h"
#include "pl/host/pl_default_font.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_types.h"
#include "sketch/model/shape_accessors.h"
#include "sketch/chem/records/atom.h"
#include "sketch/tools/default_atom.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/font_description.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pl {
namespace {

// The object id that names the program's default text font.
constexpr int32_t kDefaultFontObject = -1;
// The styled-text layout flag of a text whose box a program set.
constexpr uint32_t kTextFixedBox = 8192;
constexpr int32_t kMaxTextResult = 255;

SkObjHeader* Header(const PLObjectLock& o) { return SkHeader(o.sketch(), o.item()); }

// The item when it has the attribute, else "invalid sketch object type".
bool Has(const PLObjectLock& o, int (*test)(Sketch*, int32_t)) {
  // A failed lock raises no error here, so callers just see false; the object type error is kept
  // for an object that exists but lacks the attribute.
  if (!o) return false;
  if (test(o.sketch(), o.item())) return true;
  PLArgError(kArgErrObjectType);
  return false;
}

// The types whose font is an index into the font table. Text objects are not among them, because
// their fonts live in the styled text; the font functions test for them first.
bool IsLabelledType(int32_t t) {
  return t == kObjRGroupLabel || t == 19 || t == 20 || t == kObjBond || t == kObjAtom ||
         t == kObjSgroup || (t >= 48 && t <= 65);
}


void GetType(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  int32_t t = o.type();
  // Scheme and R-group groups are reported as ordinary molecule groups, so a program cannot tell
  // the three apart by this number.
  a.SetInt(t == kObjSchemeGroup || t == kObjRGroupGroup ? kObjMolGroup : t);
}

void SetBox(const HostArgs& a) {
  SkRect n = PLRectArgs(a, 1, true);
  PLObjectLock o(a.Int(0));
  if (!o) return;
  Sketch* s = o.sketch();
  int32_t item = o.item();
  MarkObjChanged(s, item);
  // Rectangles, lines and arrows take the new box directly. The other types have no box to assign
  // and are scaled from their present bounds, which therefore have to be computed first.
  if (IsRectLineArrowType(o.type())) return SetObjBounds(s, item, n);
  PLWindowContextScope context;
  CalcSketchBounds(s);
  SkRect r{};
  GetObjBounds(s, item, &r);
  if (o.type() == kObjText) {
    // The flag is set before the scaling, so the text already counts as having a box fixed by the
    // program when its size changes.
    QELEditTextSetFlags(GetTextObjText(s, item), kTextFixedBox);
    // A text is scaled in two steps, width first and then height. Going from 0, 0, 100, 50 to 10,
    // 20, 210, 100, it passes through 10, 0, 210, 50.
    SkRect across{n.left, r.top, n.right, r.bottom};
    ScaleObjToRect(s, item, r, across, 0);
    ScaleObjToRect(s, item, across, n, 0);
  } else {
    ScaleObjToRect(s, item, r, n, 0);
  }
  MarkObjChanged(s, item);
}

void GetBox(const HostArgs& a) {
  // Stays all zero for a bad id, so the program then gets four zeros.
  SkRect r{};
  {
    PLObjectLock o(a.Int(0));
    if (o) {
      // The sketch's bounds are worked out again before reading, as in SetBox, except for
      // rectangles, lines and arrows, which are read directly.
      if (!IsRectLineArrowType(o.type())) {
        PLWindowContextScope context;
        CalcSketchBounds(o.sketch());
      }
      GetObjBounds(o.sketch(), o.item(), &r);
    }
  }
  a.SetRealRef(1, SketchToPLUnits(r.left));
  a.SetRealRef(2, SketchToPLUnits(r.top));
  a.SetRealRef(3, SketchToPLUnits(r.right));
  a.SetRealRef(4, SketchToPLUnits(r.bottom));
}

// Setters of a header field: the item is marked changed first.
template <typename Store>
void SetHeaderField(const HostArgs& a, int (*test)(Sketch*, int32_t), Store store) {
  PLObjectLock o(a.Int(0));
  if (!Has(o, test)) return;
  MarkObjChanged(o.sketch(), o.item());
  // The store function reads the program's arguments itself, so they are fetched only once the
  // object is known to have the attribute.
  store(Header(o));
}

// Getters: the value, -1 (or 0) for a type without it, 0 for a bad id.
template <typename Load>
void GetHeaderInt(const HostArgs& a, int (*test)(Sketch*, int32_t), int32_t wrongType, Load load) {
  PLObjectLock o(a.Int(0));
  if (!o) return a.SetInt(0);
  if (!Has(o, test)) return a.SetInt(wrongType);
  a.SetInt(load(Header(o)));
}

uint32_t MakeColor(const HostArgs& a) {
  COLORREF c = 0;
  // Each component keeps only its low eight bits: 256 becomes 0 and -1 becomes 255, with no error
  // raised.
  QELMakeRGBColor(&c, a.Int(1) & 255, a.Int(2) & 255, a.Int(3) & 255);
  return c;
}

// The member pointer lets one function serve both the pen and the fill colour. A bad id or a type
// without the attribute gives 0, 0, 0, which a program cannot tell from black by the values alone.
void GetColor(const HostArgs& a, int (*test)(Sketch*, int32_t), uint32_t SkObjHeader::*field) {
  int32_t red = 0, green = 0, blue = 0;
  {
    PLObjectLock o(a.Int(0));
    if (Has(o, test)) {
      COLORREF c = Header(o)->*field;
      QELGetRGB(&c, &red, &green, &blue);
    }
  }
  a.SetIntRef(1, red);
  a.SetIntRef(2, green);
  a.SetIntRef(3, blue);
}

void SetFlag(const HostArgs& a, uint32_t bit, int (*test)(Sketch*, int32_t), bool markChanged) {
  PLObjectLock o(a.Int(0));
  // A null test accepts any object that could be locked; otherwise the object must pass the test,
  // and Has reports the one that does not.
  if (test != nullptr ? !Has(o, test) : !o) return;
  if (markChanged) MarkObjChanged(o.sketch(), o.item());
  if (a.Bool(1)) {
    o.flags() |= bit;
  } else {
    o.flags() &= ~bit;
  }
}

void GetFlag(const HostArgs& a, uint32_t bit, int (*test)(Sketch*, int32_t)) {
  PLObjectLock o(a.Int(0));
  if (test != nullptr ? !Has(o, test) : !o) return a.SetBool(false);
  a.SetBool((o.flags() & bit) != 0);
}

int AnyType(Sketch*, int32_t) { return 1; }
int IsTextItem(Sketch* s, int32_t i) { return SkType(s, i) == kObjText; }

void SetArrowEnds(const HostArgs& a) {
  int32_t ends = a.Int(1);
  PLObjectLock o(a.Int(0));
  if (!Has(o, ObjTypeHasArrowStyle)) return;
  // Checked after the type, so a wrong object gives the type error even when the value is out of
  // range too. Nothing is marked changed on either error.
  if (ends < 0 || ends > 3) return PLArgError(kArgErrValue);
  MarkObjChanged(o.sketch(), o.item());
  SetObjArrowDir(o.sketch(), o.item(), ends);
}

void GetText(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!Has(o, IsTextItem)) return a.SetStr("");
  // One byte more than the limit, so 255 characters fit together with the terminating zero.
  char text[kMaxTextResult + 1] = {};
  QELEditTextToStr(GetTextObjText(o.sketch(), o.item()), text, sizeof text);
  a.SetStr(text);
}

// Changing styled text is done inside a window context, so the text setters ask this first and
// stop, with the error raised, when no window is active.
bool NeedActiveWindow() {
  if (QELGetActiveWindow() != nullptr) return true;
  PLArgError(kArgErrNoActiveWindow);
  return false;
}

FontSpec MakeFontSpec(const char* face, int32_t size, int32_t emphasis) {
  FontSpec f{};
  // The structure starts zeroed and the copy stops one byte short, so the name stays terminated; a
  // longer face name is cut.
  strncpy(f.faceName, face, sizeof f.faceName - 1);
  f.fontSize = size;
  f.fontStyle = emphasis & kFontAllStyleBits;
  f.fontStyleMask = kFontAllStyleBits;
  return f;
}

// Takes one of three paths: the default font for object -1, the styled text of a text object, or a
// font table index for labelled objects.
void SetTextFont(const HostArgs& a) {
  const char* face = a.Str(1);
  int32_t size = a.Int(2), emphasis = a.Int(3);
  if (a.Int(0) == kDefaultFontObject) {
    FontSpec f = MakeFontSpec(face, size, emphasis);
    int32_t index = AddFontToTable(&f);
    // The default atom, when there is one, gets the same font, so that it agrees with the new
    // default.
    if (SkAtom* atom = GetDefaultAtom()) SkAtomSetFontIndex(atom, index);
    SetDefaultFontSpec(&f);
    return;
  }
  PLObjectLock o(a.Int(0));
  if (!o) return;
  if (o.type() == kObjText) {
    if (!NeedActiveWindow()) return;
    PLWindowContextScope context;
    MarkObjChanged(o.sketch(), o.item());
    // Only the emphasis bits change: the text's own super- and subscripts
    // stay.
    QELEditTextRestyleFromHdl(GetTextObjText(o.sketch(), o.item()), face, size, 255,
                              static_cast<uint8_t>(emphasis & 255));
    return;
  }
  if (!IsLabelledType(o.type())) return PLArgError(kArgErrObjectType);
  FontSpec f = MakeFontSpec(face, size, emphasis);
  MarkObjChanged(o.sketch(), o.item());
  // Labelled objects store only an index, so the font has to be in the table before the object can
  // refer to it.
  SetObjFontIndex(o.sketch(), o.item(), AddFontToTable(&f));
}

void GetTextFont(const HostArgs& a) {
  std::string face;
  int32_t size = 0, emphasis = 0;
  if (a.Int(0) == kDefaultFontObject) {
    FontSpec f{};
    GetDefaultFontSpec(&f);
    // Termination is forced before the name becomes a string, because a name that fills the whole
    // array would otherwise be read past its end.
    f.faceName[sizeof f.faceName - 1] = '\0';
    face = f.faceName;
    size = f.fontSize;
    emphasis = f.fontStyle;
  } else {
    PLObjectLock o(a.Int(0));
    if (o && o.type() == kObjText) {
      char name[64] = {};
      uint8_t mask = 0, style = 0;
      // The mask is needed for the call but is not passed on; the program gets only the style
      // bits.
      QELEditTextGetStyleFromHdl(GetTextObjText(o.sketch(), o.item()), name, &size, &mask, &style);
      face = name;
      emphasis = style;
    } else if (o && IsLabelledType(o.type())) {
      FontSpec f{};
      GetTableFont(GetObjFontIndex(o.sketch(), o.item()), &f);
      f.faceName[sizeof f.faceName - 1] = '\0';
      face = f.faceName;
      size = f.fontSize;
      emphasis = f.fontStyle;
    } else if (o) {
      PLArgError(kArgErrObjectType);
    }
  }
  // Written on every path: a bad id or an object without a font leaves an empty name, size 0 and
  // emphasis 0.
  a.SetStrRef(2, face);
  a.SetIntRef(3, size);
  a.SetIntRef(4, emphasis);
}

void SetTextAlign(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  // The type is tested before the window, so an object that is not a text gives the type error
  // even with no active window.
  if (!Has(o, IsTextItem) || !NeedActiveWindow()) return;
  PLWindowContextScope context;
  MarkObjChanged(o.sketch(), o.item());
  QELEditTextSetAlign(GetTextObjText(o.sketch(), o.item()), static_cast<uint32_t>(a.Int(1)));
}

void GetTextAlign(const HostArgs& a) {
  PLObjectLock o(a.Int(0));
  if (!Has(o, IsTextItem)) return a.SetInt(0);
  a.SetInt(static_cast<int32_t>(QELEditTextGetAlign(GetTextObjText(o.sketch(), o.item()))));
}

void GetDefaultTextFont(const HostArgs& a) {
  std::string face;
  int32_t size = 0, style = 0;
  // Reads the font that number 26 sets through PLSetDefaultFont. Object -1 in GetTextFont goes
  // through GetDefaultFontSpec instead.
  PLGetDefaultFont(&face, &size, &style);
  a.SetStrRef(1, face);
  a.SetIntRef(2, size);
  a.SetIntRef(3, style);
}

}  // namespace

// Handlers return nothing; results and errors travel through the argument record and PLArgError. A
// number without a case is ignored. The lambdas refer to the local argument object and run before
// their setter returns, so they must not be kept for later.
void PLDispatchGroup3000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  switch (localNumber) {
    case 0: return GetType(a);
    case 1: return SetBox(a);
    case 2: return GetBox(a);
    case 3: return SetHeaderField(a, ObjTypeHasPen, [&](SkObjHeader* h) { h->penWidth = a.Int(1); });
    case 4: return GetHeaderInt(a, ObjTypeHasPen, -1, [](SkObjHeader* h) { return h->penWidth; });
    case 5: return SetHeaderField(a, ObjTypeHasPen, [&](SkObjHeader* h) { h->penColor = MakeColor(a); });
    case 6: return GetColor(a, ObjTypeHasPen, &SkObjHeader::penColor);
    case 7: return SetHeaderField(a, ObjTypeHasPen, [&](SkObjHeader* h) { h->penStyle = a.Int(1); });
    case 8: return GetHeaderInt(a, ObjTypeHasPen, -1, [](SkObjHeader* h) { return h->penStyle; });
    case 9: return SetHeaderField(a, ObjCanBeFilled, [&](SkObjHeader* h) { h->fillStyle = a.Int(1); });
    case 10: return GetHeaderInt(a, ObjCanBeFilled, 0, [](SkObjHeader* h) { return h->fillStyle; });
    case 11: return SetHeaderField(a, ObjCanBeFilled, [&](SkObjHeader* h) { h->fillColor = MakeColor(a); });
    case 12: return GetColor(a, ObjCanBeFilled, &SkObjHeader::fillColor);
    case 13: return SetFlag(a, kItemOpaque, ObjHasOpacity, true);
    case 14: return GetFlag(a, kItemOpaque, ObjHasOpacity);
    case 15:
      return SetHeaderField(a, ObjTypeHasArrowStyle, [&](SkObjHeader* h) {
        // The style is the low byte of the arrow word, and the higher bytes are kept: 0x0302 with
        // style 5 becomes 0x0305.
        h->arrowWord = (h->arrowWord & ~0xFFu) | (static_cast<uint32_t>(a.Int(1)) & 0xFFu);
      });
    case 16:
      return GetHeaderInt(a, ObjTypeHasArrowStyle, 0,
                          [](SkObjHeader* h) { return static_cast<int32_t>(h->arrowWord & 0xFFu); });
    case 17: return SetArrowEnds(a);
    case 18:
      // Reads the second byte of the same word: 0x0302 gives 3.
      return GetHeaderInt(a, ObjTypeHasArrowStyle, 0,
                          [](SkObjHeader* h) { return static_cast<int32_t>((h->arrowWord >> 8) & 0xFFu); });
    // Works on objects of any type and, unlike the opacity flag, does not mark the object as
    // changed.
    case 19: return SetFlag(a, kItemLocked, AnyType, false);
    case 20: return GetFlag(a, kItemLocked, AnyType);
    case 21: return GetText(a);
    case 22: return SetTextFont(a);
    case 23: return GetTextFont(a);
    case 24: return SetTextAlign(a);
    case 25: return GetTextAlign(a);
    case 26: return PLSetDefaultFont(a.Str(0), a.Int(1), a.Int(2));
    case 27: return GetDefaultTextFont(a);
    case 28: return;  // font overrides do not exist in this program
    default: break;
  }
}

}  // namespace pl
