/*
 * Shows sample sketches in dialog frames with the bracket values under edit, and runs the Settings
 * dialog's Bracket page. GetBracketPreview loads a sample at the first request and keeps it until
 * FreeBracketPreviews, so the apply functions change that shared copy in place and their results
 * stay on it from draw to draw. DrawInFrame does the window and mapping work for both draw
 * functions, which differ only in the mapping they pass. On the Settings page a control change
 * goes into g_settings first; DrawBracketPreview then puts the record on the sample and redraws
 * it.
 */
#include "sketch/chem/dialogs/bracket_preview.h"

#include "core/controls/dialog_controls.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_data.h"
#include "core/framework/framework_messages.h"
#include "sketch/chem/dialogs/bracket_page.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/tools/preview_frame.h"
#include "sketch/chem/dialogs/sgroup_attributes.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bracket_shape.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/view/window_stack.h"
#include "sketch/model/obj_ops.h"
#include "sketch/view/display_units.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"

#include <algorithm>
#include "sketch/view/geometry_ops.h"

namespace {

enum : int32_t {
  kHeightField = 1730,
  kUnitsPopup = 20480,
  kWidthField = 1731,
  kStarsBox = 1732,
  kSettingsPreview = 1734,
};
constexpr LPARAM kPopupCommand = 1192;
constexpr int32_t kHeightRow = 19;
constexpr int32_t kWidthRow = 20;

// Null until first asked for, and again after FreeBracketPreviews. A failed load leaves null here,
// so the next request tries again.
Sketch* g_sru = nullptr;
Sketch* g_monomer = nullptr;
BracketSettings g_settings{};

// The star atoms at the S-group's crossing bonds back to carbon.
void RemoveOwnStarAtoms(Sketch* s, int32_t g) {
  for (int32_t k = 0; k < SkGetSgroupXBondCount(s, g); ++k) {
    // An atom with more than one bond is not an open end and keeps its element, star or not.
    SkAtom* a = SkAtomItem(s, SkGetSgroupEntryOuterAtom(s, g, k));
    if (a && a->bondCount == 1 && a->element == kElemStar) a->element = kElemCarbon;
  }
}

// The Edit Objects page's attributes on the previewed S-groups; a mixed
// type shows as generic.
void ApplyPageToPreview(Sketch* s, const SgroupAttributes& page) {
  for (int32_t g = 0; s && g < s->itemCount; ++g) {
    if (Sketch* child = GetObjChildSketch(s, g)) ApplyPageToPreview(child, page);
    if (!SkSgroupItem(s, g)) continue;
    // The type override below goes into a copy made anew for each S-group, so the page's record
    // keeps its mixed type.
    SgroupAttributes a = page;
    if (GetBracketSetFlag(&a.bracket, kBracketFlagType) != 1) a.bracket.sgroupType = 17;
    // Heights below 10 are scaled as 10: a height of 4 gives 10, while 240 stays 240.
    ScaleSgroupBrackets(s, g, a.bracket.bracketHeight < 10 ? 10 : a.bracket.bracketHeight);
    // The attributes go in before the star atoms because AddStarAtomsAlways looks at the S-group's
    // type and does nothing for a type it does not accept.
    SetSgroupAttributes(s, g, &a, kAttrBracket);
    const SkDrawSettings* d = GetDrawSettings();
    if (d && d->autoStarAtoms)
      AddStarAtomsAlways(s, g);
    else
      RemoveOwnStarAtoms(s, g);
  }
}

}  // namespace

// The packed resource is freed as soon as it has been unpacked. The sketch passes to the caller,
// who has to dispose of it; GetBracketPreview does so by way of FreeBracketPreviews.
Sketch* LoadPreviewSketch(const char* type, int32_t id) {
  uint32_t size = 0;
  HGLOBAL res = QELExternalLoadExternalData2(type, id, 0, &size);
  if (!res) return nullptr;
  Sketch* s = UnpackSketchFromResource(res, static_cast<int32_t>(size));
  QELFreeResource(res);
  return s;
}

Sketch* GetBracketPreview(int32_t id) {
  if (id == kPreviewSru) {
    if (!g_sru) g_sru = LoadPreviewSketch("PREVIEW1", kPreviewSru);
    return g_sru;
  }
  if (id == kPreviewMonomer) {
    if (!g_monomer) g_monomer = LoadPreviewSketch("PREVIEW5", kPreviewMonomer);
    return g_monomer;
  }
  return nullptr;
}

int HasBracketPreviews() { return g_sru || g_monomer ? 1 : 0; }

// Both pointers go back to null with the disposal, so HasBracketPreviews turns 0 and a later
// request loads samples without the earlier changes.
void FreeBracketPreviews() {
  if (g_sru) DisposeSketch(g_sru);
  if (g_monomer) DisposeSketch(g_monomer);
  g_sru = g_monomer = nullptr;
}

void ApplySettingsToPreview(Sketch* s, const BracketSettings* st) {
  if (!s || !st) return;
  for (int32_t g = 0; g < s->itemCount; ++g) {
    if (Sketch* child = GetObjChildSketch(s, g)) ApplySettingsToPreview(child, st);
    if (!SkSgroupItem(s, g)) continue;
    SgroupAttributes a{};
    // The S-group's own attributes are read first and only the width is replaced, so writing the
    // set back keeps its type and other bracket values.
    GetSgroupAttributes(s, g, &a, kAttrBracket);
    a.bracket.bracketWidth = st->bracketWidth;
    SetSgroupAttributes(s, g, &a, kAttrBracket);
    ScaleSgroupBrackets(s, g, st->bracketHeight < 10 ? 10 : st->bracketHeight);
    if (st->autoStarAtoms) {
      AddStarAtomsAlways(s, g);
    } else {
      RemoveOwnStarAtoms(s, g);
    }
  }
}

namespace {

// The bounding box of the sketch's objects after fresh bounds; false when
// none has a size.
bool ObjectsBox(Sketch* s, SkRect* box) {
  bool any = false;
  CalcSketchBounds(s);
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    SkRect b;
    GetObjBoundingBox(s, i, &b);
    b = SkNormalRect(b);
    // A zero rectangle would pull the union to the origin: (0, 0, 0, 0) joined with (10, 10, 20,
    // 20) would give (0, 0, 20, 20).
    if (SkRectIsZero(b)) continue;
    *box = any ? SkRect{std::min(box->left, b.left), std::min(box->top, b.top), std::max(box->right, b.right),
                        std::max(box->bottom, b.bottom)}
               : b;
    any = true;
  }
  return any;
}

// Erases and frames the control, lets map set the mapping and draws the
// objects in it. The drawing goes into the control's own window, which lies
// above the dialog and any tab control beneath it, so the preview is what
// shows there.
template <class Map>
int DrawInFrame(QELWindowRecord* d, int32_t control, Sketch* s, Map map) {
  HWND frame = d && s && d->window ? GetDlgItem(d->window, control) : 0;
  if (frame == 0) return 0;
  RECT r{};
  GetClientRect(frame, &r);
  if (r.right <= 0 || r.bottom <= 0) return 0;
  // The frame's pixels, right and bottom inclusive: one pixel in, whatever
  // mapping the last drawing left behind.
  r.right -= 1;
  r.bottom -= 1;
  if (!QELPushWindow(d)) return 0;
  // From here on each way out has to pop the window pushed above. The target is also switched away
  // from the DC before the DC is released.
  HDC dc = GetDC(frame);
  if (dc == 0) {
    QELPopWindow();
    return 0;
  }
  QELSwapTargetDC(dc);
  // Objects are measured, and drawn, only in virtual units: a preview
  // built in memory has no bounds before this. The frame is in pixels.
  int wasVirtual = QELIsVirtualOn();
  QELSetVirtualOn();
  SkRect box{};
  bool any = ObjectsBox(s, &box);
  // The erasing and framing use r, which is in pixels, so virtual units stay off until map has set
  // the new mapping.
  QELSetVirtualOff();
  ClearDefaultMoleculeFonts();
  QELEraseRect(&r);
  QELFrameRect(&r);
  // A sketch without any sized object still gets its erased, empty frame, but the result is 0.
  if (any) {
    map(r, box);
    QELSetVirtualOn();
    DrawSketchObjects(s, 3, nullptr);
  }
  if (wasVirtual)
    QELSetVirtualOn();
  else
    QELSetVirtualOff();
  QELSwapTargetDC(0);
  ReleaseDC(frame, dc);
  QELPopWindow();
  ClearDefaultMoleculeFonts();
  return any ? 1 : 0;
}

bool SelectionHoldsKind(int32_t kind) {
  bool found = false;
  ForSelectedOfType(GetWindowSketch(GetSketchWindow()), kind, [&](Sketch* s, int32_t i) {
    if (!IsObjExcluded(s, i)) found = true;
  });
  return found;
}

}  // namespace

int DrawPreviewSketch(QELWindowRecord* d, int32_t control, Sketch* s) {
  return DrawInFrame(d, control, s, [d](RECT r, const SkRect& box) {
    // The preview scale: 720 sketch units an inch on a 96-dpi screen.
    int32_t cx = box.left + (box.right - box.left) / 2, cy = box.top + (box.bottom - box.top) / 2;
    // These are half extents, so 15 / 4 is half of 7.5 units a pixel. A client area 200 pixels
    // wide arrives as 199: 199 * 15 / 4 gives 746, and the view of 1492 units over 199 pixels is
    // close to 7.5.
    int32_t hw = (r.right - r.left) * 15 / 4, hh = (r.bottom - r.top) * 15 / 4;
    RECT v{cx - hw, cy - hh, cx + hw, cy + hh};
    QELSetVirtualCoords(d, &r, &v);
  });
}

// Unlike DrawPreviewSketch, the scale follows the size of the objects. A client area of 100 by 60
// arrives as (0, 0, 99, 59) and leaves (3, 3, 96, 56) before the aspect is fixed.
int DrawFittedPreview(QELWindowRecord* d, int32_t control, Sketch* s) {
  return DrawInFrame(d, control, s, [d](RECT r, const SkRect& box) {
    // A few pixels inside the frame, narrowed to the objects' aspect.
    SkRect area{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    RectFixAspect(&area, box);
    RECT a{area.left, area.top, area.right, area.bottom};
    RECT v{box.left, box.top, box.right, box.bottom};
    QELSetVirtualCoords(d, &a, &v);
  });
}

int ApplyPreviewPen(Sketch* s, int32_t item, int32_t kind, uint32_t colour, double width, int32_t style,
                    int clearOpaque) {
  if (!s || item < 0 || item >= s->itemCount || !s->items[item].rec) return 0;
  // Kind -1 skips the look at the selection. Otherwise the sample changes only where OK would have
  // something of that kind to change.
  if (kind != -1 && !SelectionHoldsKind(kind)) return 0;
  SkObjHeader* h = SkRec<SkObjHeader>(s, item);
  h->penColor = colour;
  // The fraction is dropped, not rounded: a width of 1.9 becomes 1.
  h->penWidth = static_cast<int32_t>(width);
  h->penStyle = style;
  if (clearOpaque) s->items[item].flags &= ~kItemOpaque;
  return 1;
}

void ApplyStylePenToPreview(Sketch* s, const StylePagePen* pen) {
  if (!pen || (!pen->thicknessSet && !pen->colourChosen)) return;
  for (int32_t i = 0; s && i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    int32_t type = s->items[i].type;
    // The flag is cleared here whether or not the pen is taken below, which is why ApplyPreviewPen
    // is called with clearOpaque 0.
    if (type != kObjAtom) s->items[i].flags &= ~kItemOpaque;
    if (type == kObjAtom || type == kObjBond || type == kObjSgroup || type == kObjDataSgroup)
      ApplyPreviewPen(s, i, type, pen->colour, pen->thickness, 0, 0);
    // An item without a child sketch passes null, and the loop's test of s ends the recursion
    // there.
    ApplyStylePenToPreview(GetObjChildSketch(s, i), pen);
  }
}

int DrawBracketPreview(int32_t control, QELWindowRecord* d) {
  if (control == kSettingsPreview) {
    Sketch* s = GetBracketPreview(kPreviewSru);
    ApplySettingsToPreview(s, &g_settings);
    return DrawPreviewSketch(d, control, s);
  }
  const SgroupAttributes* page = GetBracketPageAttributes();
  const BracketAttributes& r = page->bracket;
  // A mixed selection has no set flag for the type, so it shows the monomer sample whatever type
  // value the record holds.
  bool polymer = SgroupTypeListedFor(r.sgroupType, 1) && GetBracketSetFlag(&r, kBracketFlagType) == 1;
  Sketch* s = GetBracketPreview(polymer ? kPreviewSru : kPreviewMonomer);
  StylePagePen pen{};
  GetStylePagePen(&pen);
  ApplyStylePenToPreview(s, &pen);
  ApplyPageToPreview(s, *page);
  return DrawPreviewSketch(d, control, s);
}

BracketSettings* GetSettingsBracketPageRecord() { return &g_settings; }

void FillSettingsBracketPage(QELWindowRecord* d, const BracketSettings* st) {
  if (!d || !st) return;
  DlgLength h{st->bracketHeight, st->heightUnits};
  ShowDlgLength(&h, d, kUnitsPopup, kHeightField);
  SetDlgItemLimits(st->heightUnits, d, kHeightField, kHeightRow, 1);
  SetDlgItemReal(d, kWidthField, st->bracketWidth);
  SetDlgItemLimits(-1, d, kWidthField, kWidthRow, 1);
  CheckDlgButton(d->window, kStarsBox, st->autoStarAtoms ? BST_CHECKED : BST_UNCHECKED);
  // The result is not needed here. The call loads the sample, so that HasBracketPreviews is
  // already 1 when the frame paints.
  GetBracketPreview(kPreviewSru);
}

// A field that cannot be read leaves its old value in the record. The result is the check box
// state, so 0 means either an unchecked box or a null argument.
int ReadSettingsBracketPage(QELWindowRecord* d, BracketSettings* st) {
  if (!d || !st) return 0;
  double v = 0;
  // The typed number is in the record's height unit, so heightUnits has to be current before this
  // call; the record itself holds sketch units.
  if (ReadDlgItemDimension(d, kHeightField, &v) && v != kInvalidReal) st->bracketHeight = UnitsToVirtual(v, st->heightUnits);
  if (ReadDlgItemDimension(d, kWidthField, &v) && v != kInvalidReal) st->bracketWidth = v;
  st->autoStarAtoms = QELIsCheckBoxChecked(d, kStarsBox) ? 1 : 0;
  return st->autoStarAtoms;
}

int32_t SettingsBracketPageProc(QELEvent* ev) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case QELM_TABSELECT:
      FillSettingsBracketPage(d, &g_settings);
      // A paint that arrives after the page has been left finds no sample and draws nothing;
      // without the test, DrawBracketPreview would load the sample again.
      DrawPreviewWhenFramePaints(d, kSettingsPreview, [](QELWindowRecord* dialog) {
        if (HasBracketPreviews()) DrawBracketPreview(kSettingsPreview, dialog);
      });
      DrawBracketPreview(kSettingsPreview, d);
      return 1;
    case QELM_TABCHANGE:
      FreeBracketPreviews();
      return 1;
    case WM_COMMAND: {
      uint32_t id = LOWORD(ev->wparam);
      if (id == IDOK || id == IDCANCEL) {
        FreeBracketPreviews();
        return 0;
      }
      // Without the height field the page's controls are not in the dialog, and the command is
      // none of this page's business.
      if (!GetDlgItem(d->window, kHeightField)) return 0;
      // The high byte of the id names the popup and the low byte is the item, counted from 1:
      // 20483 is 0x5003, so item 3 gives index 2.
      if (ev->lparam == kPopupCommand && (id & 0xFF00u) == kUnitsPopup) {
        // The number stays; it is taken in the new unit.
        g_settings.heightUnits = UnitCodeFromPopupIndex(static_cast<int32_t>(id & 0xFFu) - 1);
        DlgLength h{g_settings.bracketHeight, g_settings.heightUnits};
        ReadDlgLengthWithLimits(&h, d, kHeightField, kHeightRow);
        g_settings.bracketHeight = h.value;
      } else if (id == kHeightField) {
        DlgLength h{g_settings.bracketHeight, g_settings.heightUnits};
        if (ReadDlgLength(&h, d, kHeightField)) g_settings.bracketHeight = h.value;
      } else if (id == kWidthField) {
        double w = 0;
        if (ReadDlgItemDimension(d, kWidthField, &w) && w != kInvalidReal) g_settings.bracketWidth = w;
      } else if (id == kStarsBox && HIWORD(ev->wparam) == BN_CLICKED) {
        // The record is switched first and the box is then set from it, so the two cannot drift
        // apart.
        g_settings.autoStarAtoms = !g_settings.autoStarAtoms;
        CheckDlgButton(d->window, kStarsBox, g_settings.autoStarAtoms ? BST_CHECKED : BST_UNCHECKED);
      } else {
        // Commands that changed nothing leave here and cause no redraw.
        return 0;
      }
      DrawBracketPreview(kSettingsPreview, d);
      return 0;
    }
    default:
      return 0;
  }
}
