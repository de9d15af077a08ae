// The Style page of the Edit Objects dialog.
#include "sketch/tools/style_page.h"

#include "core/drawing/drawing_targets.h"
#include "core/framework/framework_messages.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "sketch/chem/dialogs/bracket_preview.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/draw_colors.h"
#include "sketch/tools/preview_frame.h"

namespace {

// Edits fill pattern, fill colour, opacity and line style of the selected objects in a dialog page
// with a live preview. Init copies the dialog's shared attributes into g_fill, Command changes
// g_fill as controls are used, and Commit writes it back on OK. Each value travels with a Set flag
// that mirrors its bit in the attribute mask, so a value that was not common or chosen stays
// marked as unset. The preview sketch is built on first use and freed when the page is left or the
// dialog closes.
constexpr int32_t kLineStyles = 4;
constexpr int32_t kPatterns = 8;

StylePageFill g_fill{0, 0, RGB(255, 255, 255), 0, 1, 0, 0, 0};
Sketch* g_preview = nullptr;

void FreePreview() {
  if (g_preview) DisposeSketch(g_preview);
  // Cleared so that the next DrawStylePreview builds a new sketch instead of using the disposed
  // one.
  g_preview = nullptr;
}

void Enable(QELWindowRecord* d, int32_t id, bool on) { EnableWindow(GetDlgItem(d->window, id), on ? TRUE : FALSE); }

// Fetches the pen anew each time, so the preview combines the current pen values with this page's
// fill.
void Preview(QELWindowRecord* d) {
  StylePagePen pen;
  GetStylePagePen(&pen);
  DrawStylePreview(&pen, &g_fill, d, kStylePreview);
}

void ShowRadios(QELWindowRecord* d) {
  CheckRadioButton(d->window, kOpaqueRadio, kTransparentRadio, g_fill.opaque ? kOpaqueRadio : kTransparentRadio);
}

// Two sets of bits steer the controls: mask tells whether there is a value to show, present
// whether the control is enabled. Popup items count from 1 and the stored values from 0, so
// pattern 3 selects item 4.
void Fill(QELWindowRecord* d) {
  const ObjectAttributes* a = GetEditObjectsAttributes();
  QELPopupSetCurrent(d, kFillPatternPopup, (a->mask & kAttrMaskFillStyle) ? g_fill.pattern + 1 : 1);
  QELPopupSetCurrent(d, kFillColorPopup, (a->mask & kAttrMaskFillColor) ? ColorPopupItem(g_fill.colour) : 0);
  bool fill = (a->present & 0x20) != 0;
  Enable(d, kFillPatternPopup, fill);
  Enable(d, kFillColorPopup, fill);
  if (a->mask & kAttrMaskOpaque) ShowRadios(d);
  bool opacity = (a->present & 0x40) != 0;
  Enable(d, kOpaqueRadio, opacity);
  Enable(d, kTransparentRadio, opacity);
  QELPopupSetCurrent(d, kLineStylePopup, (a->mask & kAttrMaskPenStyle) ? g_fill.lineStyle + 1 : 0);
  Enable(d, kLineStylePopup, (a->present & 0x4) != 0);
  Preview(d);
}

void Init() {
  LoadDrawColorTable();
  const ObjectAttributes* a = GetEditObjectsAttributes();
  bool pattern = (a->mask & kAttrMaskFillStyle) != 0;
  g_fill.pattern = pattern ? a->fillStyle : 0;
  g_fill.patternSet = pattern ? 1 : 0;
  bool colour = (a->mask & kAttrMaskFillColor) != 0;
  g_fill.colour = colour ? a->fillColor : RGB(255, 255, 255);
  g_fill.colourSet = colour ? 1 : 0;
  if (a->mask & kAttrMaskOpaque) {
    // The opacity sits in bits 12 to 15 of arrowWord: 0x1234 gives 1.
    g_fill.opaque = static_cast<int32_t>((a->arrowWord >> 12) & 0xF);
    g_fill.opaqueSet = 1;
  } else {
    g_fill.opaqueSet = 0;
  }
  bool style = (a->mask & kAttrMaskPenStyle) != 0;
  g_fill.lineStyle = style ? a->penStyle : 0;
  g_fill.styleSet = style ? 1 : 0;
}

void Commit() {
  ObjectAttributes* a = GetEditObjectsAttributes();
  // The values are stored in any case; the mask bit says whether they count, and it is cleared for
  // a value that is not set.
  auto set = [a](bool on, uint32_t bit) { a->mask = on ? (a->mask | bit) : (a->mask & ~bit); };
  a->fillStyle = g_fill.pattern;
  set(g_fill.patternSet, kAttrMaskFillStyle);
  a->fillColor = g_fill.colour;
  set(g_fill.colourSet, kAttrMaskFillColor);
  // Replaces only bits 12 to 15 and keeps the rest for its other uses: 0x2345 with opacity 1
  // becomes 0x1345.
  a->arrowWord = (a->arrowWord & ~0xF000u) | ((static_cast<uint32_t>(g_fill.opaque) & 0xF) << 12);
  set(g_fill.opaqueSet, kAttrMaskOpaque);
  a->penStyle = g_fill.lineStyle;
  set(g_fill.styleSet, kAttrMaskPenStyle);
}

// Answers 1 for an event of this page's controls, even when it changes nothing, and 0 for one it
// does not know. Only a real change gets as far as the preview at the end.
int32_t Command(QELWindowRecord* d, QELEvent* event) {
  int32_t id = LOWORD(event->wparam), item = 0;
  if (event->lparam == QELM_POPUPNOTIFY) {
    // A popup notice packs control and item into one word: 0x1203 means control 0x1200, item 3.
    // Popup ids therefore need a low byte of zero.
    id = static_cast<int32_t>(event->wparam & 0xFF00);
    item = static_cast<int32_t>(event->wparam & 0xFF);
  }
  switch (id) {
    case kLineStylePopup:
      // Also stops item 0, which is what a command without a popup notice carries.
      if (item < 1 || item > kLineStyles) return 1;
      g_fill.lineStyle = item - 1;
      g_fill.styleSet = 1;
      break;
    case kFillPatternPopup:
      if (item < 1 || item > kPatterns) return 1;
      g_fill.pattern = item - 1;
      g_fill.patternSet = 1;
      break;
    case kFillColorPopup:
      if (!ChooseColourItem(d, kFillColorPopup, item, &g_fill.colour)) return 1;
      g_fill.colourSet = 1;
      // A colour means a fill: no fill becomes the first pattern.
      if (g_fill.pattern == 0) {
        g_fill.pattern = 1;
        // Item 2 shows pattern 1, as the items count from 1. The popup must be set here because
        // the user touched only the colour.
        QELPopupSetCurrent(d, kFillPatternPopup, 2);
        g_fill.patternSet = 1;
      }
      break;
    case kOpaqueRadio:
    case kTransparentRadio: {
      int32_t want = id == kOpaqueRadio ? 1 : 0;
      if (g_fill.opaque == want) return 1;
      g_fill.opaque = want;
      ShowRadios(d);
      g_fill.opaqueSet = 1;
      break;
    }
    default:
      return 0;
  }
  Preview(d);
  return 1;
}

}  // namespace

void GetStylePageFill(StylePageFill* out) {
  if (out) *out = g_fill;
}

int DrawStylePreview(const StylePagePen* pen, const StylePageFill* fill, QELWindowRecord* d, int32_t control) {
  if (!pen || !fill || !d) return 0;
  if (!g_preview) {
    // Kept in g_preview and reused, so later draws only apply new attributes to the same two
    // objects: a rectangle for the fill and a line below it.
    g_preview = NewSketch(4);
    if (!g_preview) return 0;
    AddRectObj(g_preview, {0, 0, 720, 360});
    AddLineObj(g_preview, {0, 540, 720, 540});
  }
  ObjectAttributes a;
  GetCurrentAttributes(&a);
  // Replaces the mask of the current attributes, so only the values filled in below are marked for
  // use.
  a.mask = kAttrMaskPenColor | kAttrMaskPenStyle | kAttrMaskFillStyle | kAttrMaskFillColor | kAttrMaskOpaque;
  a.penColor = pen->colour;
  // Without a set thickness the width bit stays off and the preview objects are not given one.
  if (pen->thicknessSet) {
    a.penWidth = static_cast<int32_t>(pen->thickness);
    a.penWidthUnit = pen->unit;
    a.mask |= kAttrMaskPenWidth;
  }
  a.penStyle = fill->lineStyle;
  a.fillStyle = fill->pattern;
  a.fillColor = fill->colour;
  a.arrowWord = (a.arrowWord & ~0xF000u) | ((static_cast<uint32_t>(fill->opaque) & 0xF) << 12);
  for (int32_t i = 0; i < g_preview->itemCount; ++i) ApplyAttributesCB(g_preview, i, &a);
  return DrawPreviewSketch(d, control, g_preview);
}

int32_t StylePageEvent(QELEvent* event) {
  if (!event || !event->record) return 0;
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case QELM_INITDIALOG:
      Init();
      return 1;
    case QELM_TABSELECT:
      Fill(d);
      // Preview is registered for the frame's painting first, and the invalidation then asks for
      // that painting.
      DrawPreviewWhenFramePaints(d, kStylePreview, Preview);
      InvalidateRect(GetDlgItem(d->window, kStylePreview), nullptr, TRUE);
      return 1;
    case WM_PAINT: {
      RECT area{};
      QELBeginPaint(d, &area);
      Preview(d);
      QELEndPaint(d);
      return 1;
    }
    case QELM_TABCHANGE:
      // Frees only the sketch. g_fill stays, so choices made here survive a visit to another page.
      FreePreview();
      return 1;
    case WM_COMMAND:
      // The zero lparam tells the plain OK command from a popup notice, whose wparam has another
      // layout.
      if (LOWORD(event->wparam) == IDOK && event->lparam == 0) {
        Commit();
        FreePreview();
        return 1;
      }
      if (LOWORD(event->wparam) == IDCANCEL && event->lparam == 0) {
        // Nothing is committed, and the next Init loads the values from the attributes again.
        FreePreview();
        return 1;
      }
      return Command(d, event);
    default:
      return 0;
  }
}
