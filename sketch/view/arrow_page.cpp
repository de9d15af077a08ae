// The Arrow page.
#include "sketch/view/arrow_page.h"

#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/framework/window_table.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/edit_objects_frame.h"
#include "sketch/tools/length_fields.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/arrow_objects.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_stack.h"

#include <cmath>
#include <cstdio>

namespace {

// The one record shared by the whole page: InitArrowPageState fills it from the selection, the
// control handlers edit it, and LeavePage, the apply functions and the preview consult it. Lengths
// in it are held in virtual units, whatever unit the field shows.
ArrowPageState g_state{};
// Owned here and rebuilt by each DrawArrowPreview; FreePreview disposes of it when the page is
// left, confirmed or cancelled.
Sketch* g_preview = nullptr;

// Choice n (1 to 11) of the style popup shows this head style.
constexpr int32_t kChoiceStyles[] = {0, 4, 1, 5, 2, 3, 10, 11, 12, 13, 14};
constexpr int32_t kChoices = 11;
// The size row of a headless object's first heads.
constexpr int32_t kFirstHeadsRow = 1;
// The preview's sizes where the page has none.
constexpr int32_t kPreviewRow = 4;
// Units of heads that were taken away.
constexpr int32_t kNoHeadsUnit = 15;

bool HasHeads(Sketch* s, int32_t i) { return GetObjArrowDir(s, i) > 0; }
bool Is3DNormal(Sketch* s, int32_t i) { return s->items[i].type == kObj3DNormal; }

// Visits children before testing the parent's own flags, so selected objects inside an unselected
// or locked item are still reached. A deleted item, or one without a record, is skipped together
// with its children.
template <typename F>
void ForEachArrowCapable(Sketch* s, F&& f) {
  if (!s) return;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!s->items[i].rec || (s->items[i].flags & kItemDeleted)) continue;
    if (Sketch* c = GetObjChildSketch(s, i)) ForEachArrowCapable(c, f);
    if (!(s->items[i].flags & kItemSelected) || (s->items[i].flags & kItemLocked)) continue;
    if (ObjTypeHasArrowStyle(s, i)) f(s, i);
  }
}

// One field noted from an object: the first value known, a differing one
// mixed.
void NoteInt(int32_t* state, int32_t* value, int32_t v, bool first) {
  // Mixed is final: values 4, 4, 1, 4 give known 4, known 4, then mixed with value 0, and the last
  // 4 changes nothing. A field that did not apply to earlier objects takes the first value that
  // comes.
  if (first || *state == kArrowFieldNotApplicable) {
    *state = kArrowFieldKnown;
    *value = v;
  } else if (*state == kArrowFieldKnown && *value != v) {
    *state = kArrowFieldMixed;
    *value = 0;
  }
}

void NoteLength(int32_t* state, double* value, int32_t* unit, double v, int32_t u, bool first) {
  // Value and unit are compared together, so equal lengths held in different units count as mixed.
  // The unit then becomes -1, the mark of no unit.
  if (first || *state == kArrowFieldNotApplicable) {
    *state = kArrowFieldKnown;
    *value = v;
    *unit = u;
  } else if (*state == kArrowFieldKnown && (*value != v || *unit != u)) {
    *state = kArrowFieldMixed;
    *value = 0;
    *unit = -1;
  }
}

void NoteHeaded(Sketch* s, int32_t i) {
  ArrowPageState& st = g_state;
  bool first = !st.firstTaken;
  st.firstTaken = 1;
  int32_t type = GetArrowType(s, i);
  bool normal = Is3DNormal(s, i);
  if (IsBroadArrow(s, i)) st.broadSeen = 1;
  if (type == kArrowDoubleShaft || type == kArrowBroad || normal) {
    // Set just for the first object, so a double-shaft or broad arrow later in the selection does
    // not wipe out a style already noted from others.
    if (first) st.styleState = kArrowFieldNotApplicable;
  } else {
    NoteInt(&st.styleState, &st.style, GetObjArrowStyle(s, i), first);
  }
  int32_t dir = GetObjArrowDir(s, i);
  if (dir == kHeadEquilibrium || normal) {
    if (first) st.positionState = kArrowFieldNotApplicable;
  } else {
    NoteInt(&st.positionState, &st.position, dir, first);
  }
  int32_t length = 0, width = 0, lu = 0, wu = 0;
  GetObjArrowSize(s, i, &length, &width);
  GetObjArrowUnits(s, i, &lu, &wu);
  NoteLength(&st.lengthState, &st.length, &st.lengthUnit, length, lu, first);
  NoteLength(&st.widthState, &st.width, &st.widthUnit, width, wu, first);
  if (IsCurvedArrow(s, i)) {
    int32_t su = 0;
    double spacing = GetArrowShaftSpacing(s, i, &su);
    NoteLength(&st.spacingState, &st.spacing, &st.spacingUnit, spacing, su, first);
  } else if (first) {
    st.spacingState = kArrowFieldNotApplicable;
  }
}

void Enable(QELWindowRecord* d, int32_t id, bool on) { EnableWindow(GetDlgItem(d->window, id), on ? TRUE : FALSE); }

// Ties a number field and its unit popup to their members of ArrowPageState through member
// pointers, so ShowField, ReadField, Command and LeavePage can handle spacing, length and width
// with one piece of code.
struct LengthField {
  int32_t field, popup;
  int32_t ArrowPageState::*state;
  double ArrowPageState::*value;
  int32_t ArrowPageState::*unit;
  int32_t message;
};
const LengthField kFields[] = {
    {kArrowSpacingField, kArrowSpacingUnitPopup, &ArrowPageState::spacingState, &ArrowPageState::spacing,
     &ArrowPageState::spacingUnit, kArrowSpacingMessage},
    {kArrowLengthField, kArrowLengthUnitPopup, &ArrowPageState::lengthState, &ArrowPageState::length,
     &ArrowPageState::lengthUnit, kArrowLengthMessage},
    {kArrowWidthField, kArrowWidthUnitPopup, &ArrowPageState::widthState, &ArrowPageState::width,
     &ArrowPageState::widthUnit, kArrowWidthMessage},
};

int32_t ShownUnit(int32_t unit) { return unit >= kUnitPoints && unit <= kUnitInches ? unit : kUnitPoints; }

// A field shows its value (virtual units) in its unit; mixed or empty
// values leave it blank.
void ShowField(QELWindowRecord* d, const LengthField& f) {
  ArrowPageState& st = g_state;
  int32_t unit = ShownUnit(st.*f.unit);
  SetLengthSpinLimits(d, f.field, unit);
  QELPopupSetCurrent(d, f.popup, UnitPopupItem(unit));
  bool known = st.*f.state == kArrowFieldKnown && st.*f.unit >= 0;
  char text[32] = "";
  // ConvertLength takes the target unit before the source unit; ReadField passes them the other
  // way round to get back to virtual units.
  if (known) std::snprintf(text, sizeof text, "%.2f", ConvertLength(st.*f.value, unit, kUnitVirtual));
  SetDlgItemTextA(d->window, f.field, text);
  bool on = st.*f.state != kArrowFieldNotApplicable && !(st.styleState == kArrowFieldKnown && st.style == 0);
  Enable(d, f.field, on);
  Enable(d, f.popup, on);
}

void ShowPosition(QELWindowRecord* d) {
  ArrowPageState& st = g_state;
  bool mixed = st.positionState == kArrowFieldMixed;
  // The position is a bit set, finish 1 and start 2, so position 3 checks both boxes and 2 checks
  // the start box alone.
  UINT finish = mixed ? BST_INDETERMINATE : ((st.position & kHeadAtFinish) ? BST_CHECKED : BST_UNCHECKED);
  UINT start = mixed ? BST_INDETERMINATE : ((st.position & kHeadAtStart) ? BST_CHECKED : BST_UNCHECKED);
  if (st.positionState == kArrowFieldNotApplicable) finish = start = BST_UNCHECKED;
  CheckDlgButton(d->window, kArrowFinishBox, finish);
  CheckDlgButton(d->window, kArrowStartBox, start);
  bool on = st.positionState != kArrowFieldNotApplicable && !(st.styleState == kArrowFieldKnown && st.style == 0);
  Enable(d, kArrowFinishBox, on);
  Enable(d, kArrowStartBox, on);
}

void FillPage(QELWindowRecord* d) {
  ArrowPageState& st = g_state;
  int32_t choice = st.styleState == kArrowFieldKnown ? ArrowChoiceOfStyle(st.style) : 0;
  // A selection without heads shows choice 1, which is style 0, while the state stays headless
  // until the user picks a style.
  if (st.styleState == kArrowStyleHeadless) choice = 1;
  QELPopupSetCurrent(d, kArrowStylePopup, choice);
  Enable(d, kArrowStylePopup, st.styleState != kArrowFieldNotApplicable);
  for (const LengthField& f : kFields) ShowField(d, f);
  ShowPosition(d);
}

void Preview(QELWindowRecord* d) {
  StylePagePen pen{};
  GetStylePagePen(&pen);
  DrawArrowPreview(&pen, d);
}

// The preview's frame draws the preview when it paints: it paints after
// the page and the group box beneath it, so a repaint of the whole dialog
// ends with the preview on top.
WNDPROC g_frameProc = nullptr;

LRESULT CALLBACK PreviewFrameProc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = CallWindowProcA(g_frameProc, frame, message, wparam, lparam);
  if (message == WM_PAINT)
    if (QELWindowRecord* d = qelRecordOfWindow(GetParent(frame))) Preview(d);
  return result;
}

void PaintPreviewInFrame(QELWindowRecord* d) {
  HWND frame = GetDlgItem(d->window, kArrowPreview);
  if (frame == 0) return;
  auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(frame, GWLP_WNDPROC));
  // The page can be selected many times. Hooking the frame again would store PreviewFrameProc in
  // g_frameProc, and the procedure would then call itself without end.
  if (current == PreviewFrameProc) return;
  g_frameProc = current;
  SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviewFrameProc));
}

// The box cycles unchecked -> checked -> indeterminate while the position
// is mixed, else toggles.
void CycleBox(QELWindowRecord* d, int32_t id) {
  UINT now = IsDlgButtonChecked(d->window, id);
  UINT next = now == BST_UNCHECKED ? BST_CHECKED
              : (now == BST_CHECKED && g_state.positionState == kArrowFieldMixed) ? BST_INDETERMINATE
                                                                                 : BST_UNCHECKED;
  CheckDlgButton(d->window, id, next);
  auto box = [d](int32_t b) {
    UINT v = IsDlgButtonChecked(d->window, b);
    return v == BST_INDETERMINATE ? 2 : (v == BST_CHECKED ? 1 : 0);
  };
  int32_t state = kArrowFieldKnown;
  // While one box is indeterminate the other decides. From a mixed page with both boxes
  // indeterminate, a click on finish unchecks it: boxes 2 and 0 give a known position of 2, heads
  // at start. The next click checks it, 2 and 1 are mixed again, and a further click brings back
  // indeterminate because the state is mixed at that moment.
  int32_t position = ArrowPositionFromBoxes(box(kArrowStartBox), box(kArrowFinishBox), &state);
  g_state.positionState = state;
  g_state.position = state == kArrowFieldMixed ? 0 : position;
}

void ReadField(QELWindowRecord* d, const LengthField& f) {
  if (IsSpinFieldEmpty(d->window, f.field)) return;
  int32_t unit = ShownUnit(g_state.*f.unit);
  g_state.*f.state = kArrowFieldKnown;
  g_state.*f.unit = unit;
  g_state.*f.value = ConvertLength(ReadSpinNumber(d->window, f.field), kUnitVirtual, unit);
}

int32_t Command(QELWindowRecord* d, QELEvent* event) {
  int32_t id = LOWORD(event->wparam), item = 0;
  // A popup notification packs the control id in the high byte and the chosen item in the low byte
  // of the low word: 0x4302 is kArrowStylePopup with item 2, which ArrowStyleOfChoice turns into
  // style 4.
  if (event->lparam == QELM_POPUPNOTIFY) {
    id = static_cast<int32_t>(event->wparam & 0xFF00);
    item = static_cast<int32_t>(event->wparam & 0xFF);
  }
  if (id == kArrowStylePopup) {
    int32_t style = ArrowStyleOfChoice(item);
    if (style < 0) return 1;
    ChooseArrowPageStyle(style);
    FillPage(d);
  } else if (id == kArrowStartBox || id == kArrowFinishBox) {
    CycleBox(d, id);
  } else {
    bool handled = false;
    for (const LengthField& f : kFields) {
      if (id == f.field) {
        if (HIWORD(event->wparam) == EN_CHANGE) ReadField(d, f);
        handled = true;
      } else if (id == f.popup) {
        int32_t unit = UnitFromPopupItem(item);
        double v = g_state.*f.value;
        // The value stays as it is in virtual units; a new unit changes the displayed number and
        // the limits, not the length. For a mixed field the unit is kept for the number typed
        // next.
        g_state.*f.unit = unit;
        if (g_state.*f.state == kArrowFieldKnown) g_state.*f.value = v;
        ShowField(d, f);
        handled = true;
      }
    }
    if (!handled) return 0;
  }
  InvalidateRect(d->window, nullptr, FALSE);
  return 1;
}

// Leaving the page: an empty known position takes the heads away, and
// every length typed is checked against its limits.
int32_t LeavePage(QELWindowRecord* d) {
  // Taking the heads away is done through style 0, because ApplyArrowPageToObj clears heads on
  // that and ignores a position of 0.
  if (g_state.positionState == kArrowFieldKnown && g_state.position == 0) {
    g_state.styleState = kArrowFieldKnown;
    g_state.style = 0;
  }
  for (const LengthField& f : kFields)
    if (g_state.*f.state == kArrowFieldKnown && !CheckRealSpin(d, f.field, f.message)) return 0;
  return 1;
}

void FreePreview() {
  if (g_preview) DisposeSketch(g_preview);
  g_preview = nullptr;
}

}  // namespace

ArrowPageState* GetArrowPageStateForTest() { return &g_state; }

void InitArrowPageState(Sketch* sketch) {
  g_state = ArrowPageState{};
  g_state.style = g_state.position = 0;
  g_state.lengthUnit = g_state.widthUnit = g_state.spacingUnit = -1;
  // With nothing arrow-capable selected, kind stays 0 and these states make FillPage disable the
  // page's controls.
  g_state.styleState = g_state.positionState = g_state.lengthState = g_state.widthState = g_state.spacingState =
      kArrowFieldNotApplicable;
  // Bits 1 and 2 gather whether objects with and without heads were seen, so a selection with both
  // ends with kind 3.
  ForEachArrowCapable(sketch, [](Sketch* s, int32_t i) {
    if (HasHeads(s, i)) {
      g_state.kind |= 1;
      NoteHeaded(s, i);
    } else {
      g_state.kind |= 2;
    }
  });
  if (g_state.kind == 2) {
    g_state.styleState = kArrowStyleHeadless;
  } else if (g_state.kind == 3) {
    // Objects without heads have no style, position or size to compare, so these fields turn mixed
    // even when the headed objects agree. Spacing keeps what the headed objects gave.
    g_state.styleState = g_state.positionState = g_state.lengthState = g_state.widthState = kArrowFieldMixed;
    g_state.style = g_state.position = 0;
    g_state.length = g_state.width = 0;
    g_state.lengthUnit = g_state.widthUnit = -1;
  }
}

int32_t ArrowStyleOfChoice(int32_t choice) { return choice >= 1 && choice <= kChoices ? kChoiceStyles[choice - 1] : -1; }

// Style 4 gives choice 2; style 7 is not in the table and gives 0, the same item a mixed style
// shows.
int32_t ArrowChoiceOfStyle(int32_t style) {
  for (int32_t k = 0; k < kChoices; ++k)
    if (kChoiceStyles[k] == style) return k + 1;
  return 0;
}

int32_t ArrowPositionFromBoxes(int32_t start, int32_t finish, int32_t* state) {
  if (state) *state = kArrowFieldKnown;
  // An indeterminate box next to an unchecked one counts as that one head, so (2, 0) is
  // kHeadAtStart. With the other box checked or also indeterminate the result is mixed; two plain
  // checks give 1 | 2 = 3.
  if ((start == 2 && finish != 0) || (finish == 2 && start != 0)) {
    if (state) *state = kArrowFieldMixed;
    return 0;
  }
  if (start == 2) return kHeadAtStart;
  if (finish == 2) return kHeadAtFinish;
  return (start ? kHeadAtStart : 0) | (finish ? kHeadAtFinish : 0);
}

void ChooseArrowPageStyle(int32_t style) {
  ArrowPageState& st = g_state;
  // True also for a headless or mixed style, so in a headless selection the first real style
  // picked gets default sizes, while a later switch between styles leaves typed sizes alone.
  bool hadNone = !(st.styleState == kArrowFieldKnown && st.style != 0);
  if (st.kind == 2) {
    if (style != 0 && hadNone) {
      int32_t length = 0, width = 0;
      GetArrowSizeRowSize(kFirstHeadsRow, &length, &width);
      st.length = length;
      st.width = width;
      st.lengthUnit = st.widthUnit = kUnitPoints;
      st.lengthState = st.widthState = kArrowFieldKnown;
      st.position = kHeadAtFinish;
      st.positionState = kArrowFieldKnown;
    } else if (style == 0) {
      st.length = st.width = 0;
      st.lengthUnit = st.widthUnit = -1;
      st.lengthState = st.widthState = st.positionState = kArrowFieldNotApplicable;
    }
  } else if (style != 0 && hadNone && st.positionState == kArrowFieldKnown && st.position == 0) {
    // Without this the known position of 0 would make LeavePage set the style back to 0 and lose
    // the choice.
    st.position = kHeadAtFinish;
  }
  st.style = style;
  st.styleState = kArrowFieldKnown;
}

void ApplyArrowPageToObj(Sketch* s, int32_t i) {
  if (!SkValidItem(s, i) || !s->items[i].rec || !ObjTypeHasArrowStyle(s, i)) return;
  const ArrowPageState& st = g_state;
  bool styleKnown = st.styleState == kArrowFieldKnown;
  bool lengthKnown = st.lengthState == kArrowFieldKnown && st.lengthUnit >= 0;
  bool widthKnown = st.widthState == kArrowFieldKnown && st.widthUnit >= 0;
  if (!HasHeads(s, i)) {
    // An object without heads gains them through a chosen style alone; sizes or positions on the
    // page do not alter it.
    if (!styleKnown || st.style == 0) return;
    int32_t rowLength = 0, rowWidth = 0;
    GetArrowSizeRowSize(kFirstHeadsRow, &rowLength, &rowWidth);
    int32_t lu = 0, wu = 0;
    GetObjArrowUnits(s, i, &lu, &wu);
    SetObjArrowStyle(s, i, st.style);
    SetObjArrowSize(s, i, lengthKnown ? static_cast<int32_t>(st.length) : rowLength,
                    widthKnown ? static_cast<int32_t>(st.width) : rowWidth);
    SetObjArrowUnits(s, i, lengthKnown ? st.lengthUnit : kUnitPoints, widthKnown ? st.widthUnit : kUnitPoints);
    bool positionKnown = st.positionState == kArrowFieldKnown && st.position >= 1 && st.position <= 3;
    SetObjArrowDir(s, i, positionKnown ? st.position : kHeadAtFinish);
    MarkObjChanged(s, i);
    return;
  }
  // Direction 0 is what HasHeads tests, so the object counts as headless from here on. Returning
  // at once keeps the size and position values on the page from bringing heads back.
  if (styleKnown && st.style == 0) {
    SetObjArrowStyle(s, i, 0);
    SetObjArrowDir(s, i, 0);
    SetObjArrowSize(s, i, 0, 0);
    SetObjArrowUnits(s, i, kNoHeadsUnit, kNoHeadsUnit);
    MarkObjChanged(s, i);
    return;
  }
  int32_t type = GetArrowType(s, i);
  if (styleKnown && type != kArrowDoubleShaft && type != kArrowBroad) SetObjArrowStyle(s, i, st.style);
  if (st.positionState == kArrowFieldKnown && st.position >= 1 && st.position <= 3 &&
      GetObjArrowDir(s, i) != kHeadEquilibrium && !Is3DNormal(s, i))
    SetObjArrowDir(s, i, st.position);
  // Start from the object's present sizes and units, so a mixed, blank or zero field on the page
  // writes back what was there.
  int32_t length = 0, width = 0, lu = 0, wu = 0;
  GetObjArrowSize(s, i, &length, &width);
  GetObjArrowUnits(s, i, &lu, &wu);
  if (lengthKnown && st.length > 0) {
    length = static_cast<int32_t>(st.length);
    lu = st.lengthUnit;
  }
  if (widthKnown && st.width > 0) {
    width = static_cast<int32_t>(st.width);
    wu = st.widthUnit;
  }
  SetObjArrowSize(s, i, length, width);
  SetObjArrowUnits(s, i, lu, wu);
  if (IsCurvedArrow(s, i) && st.spacingState == kArrowFieldKnown && st.spacingUnit >= 0 && st.spacing > 0)
    SetArrowShaftSpacing(s, i, st.spacing, st.spacingUnit);
  MarkObjChanged(s, i);
}

void ApplyArrowPage(Sketch* sketch) { ForEachArrowCapable(sketch, [](Sketch* s, int32_t i) { ApplyArrowPageToObj(s, i); }); }

void DrawArrowPreview(const StylePagePen* pen, QELWindowRecord* page) {
  if (!page) return;
  if (g_preview) DisposeSketch(g_preview);
  g_preview = NewSketch(4);
  if (!g_preview) return;
  const ArrowPageState& st = g_state;
  int32_t rowLength = 0, rowWidth = 0, rowSpacing = 0;
  GetArrowSizeRow(kPreviewRow, 1.0, &rowLength, &rowWidth, &rowSpacing, nullptr, nullptr);
  // Mixed, unknown or zero values fall back to row 4 of the size table: length 112, width 51,
  // spacing 28.
  auto known = [](int32_t state, double v, double fallback) {
    return state == kArrowFieldKnown && v > 0 ? v : fallback;
  };
  ArrowParams p{};
  p.headLength = known(st.lengthState, st.length, rowLength);
  p.headWidth = known(st.widthState, st.width, rowWidth);
  p.shaftSpacing = known(st.spacingState, st.spacing, rowSpacing);
  p.position = (st.positionState == kArrowFieldKnown && st.position >= 1 && st.position <= 3) ? st.position : 1;
  p.style = (st.styleState == kArrowFieldKnown && st.style > 0) ? st.style : 1;
  int32_t L = GetDefaultArrowLength();
  int32_t s = static_cast<int32_t>(p.shaftSpacing);
  // The two arrows lie on either side of the origin, each one default length long: with L = 100
  // the plain one runs from -200 to -100 and the broad one from 100 to 200, offset by half the
  // spacing.
  int32_t plain = AddLineObj(g_preview, {-2 * L, 0, -L, 0});
  int32_t broad = AddLineObj(g_preview, {L, -s / 2, 2 * L, -s / 2});
  p.type = kArrowStraight;
  ApplyArrowParams(g_preview, plain, p);
  p.type = kArrowBroad;
  p.style = 1;
  ApplyArrowParams(g_preview, broad, p);
  for (int32_t i : {plain, broad}) {
    if (i < 0) continue;
    SkObjHeader* h = SkHeader(g_preview, i);
    if (pen) {
      h->penColor = pen->colour;
      if (pen->thicknessSet) h->penWidth = static_cast<int32_t>(pen->thickness);
    }
  }
  DrawPreviewSketch(page, kArrowPreview, g_preview);
}

// Runs the page through its life: set up from the locked sketch, filled whenever its tab is
// chosen, checked on leaving, applied on OK. Returns 1 for a handled event, 0 for others, and also
// 0 from a tab change that LeavePage refuses.
int32_t ArrowPageProc(QELEvent* event) {
  if (!event || !event->record) return 0;
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case QELM_INITDIALOG: {
      SketchWindowData* data = LockSketchWindowData();
      InitArrowPageState(data ? data->sketch : nullptr);
      if (data) UnlockSketchWindowData();
      return 1;
    }
    case QELM_TABSELECT:
      FillPage(d);
      PaintPreviewInFrame(d);
      InvalidateRect(GetDlgItem(d->window, kArrowPreview), nullptr, TRUE);
      return 1;
    case WM_PAINT: {
      RECT area{};
      QELBeginPaint(d, &area);
      Preview(d);
      QELEndPaint(d);
      return 1;
    }
    case QELM_TABCHANGE:
      // Frees before checking: if the page refuses to be left, the next paint builds the preview
      // anew.
      FreePreview();
      return LeavePage(d);
    case WM_COMMAND:
      if (LOWORD(event->wparam) == IDOK && event->lparam == 0) {
        SketchWindowData* data = LockSketchWindowData();
        if (data) {
          ApplyArrowPage(data->sketch);
          UnlockSketchWindowData();
        }
        FreePreview();
        return 1;
      }
      if (LOWORD(event->wparam) == IDCANCEL && event->lparam == 0) {
        FreePreview();
        return 1;
      }
      return Command(d, event);
    default:
      return 0;
  }
}
