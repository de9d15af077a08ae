// The Font page of the Edit Objects dialog, driven by the Font dialog's
// engine.
#include "core/fontdialog/font_dialog.h"
#include "core/framework/framework_messages.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/tools/selection_summary.h"
#include "sketch/tools/style_page.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/text_menu_commands.h"
#include "sketch/view/window_stack.h"

namespace {

// The page's font and alignment (0 on an axis that differs).
FontSpec g_font{};

Sketch* WindowSketch() { return GetWindowSketch(GetSketchWindow()); }

// The colour shown here is the pen of the Style page, so it is read again on each tab select as
// well as at the start.
void SampleColour() {
  StylePagePen pen;
  GetStylePagePen(&pen);
  QELSetFontDlgColor(pen.colour);
}

// Fills g_font from the selection, or from the default font when the variant is not the general
// one, there is no sketch or gathering fails. The alignment is then replaced by that of the
// dialog's attributes.
void Init(int32_t variant) {
  Sketch* s = WindowSketch();
  if (variant != kEditObjectsGeneral || !s || !GatherSelectionFont(s, &g_font)) GetDefaultFontSpec(&g_font);
  const ObjectAttributes* a = GetEditObjectsAttributes();
  int32_t align = 0;
  // An axis without its mask bit stays 0. Horizontal uses the low three bits and vertical bits 4
  // to 6, so 2 and 0x20 combine to 0x22.
  if (a->mask & kAttrMaskHAlign) align |= a->textHAlign & 7;
  if (a->mask & kAttrMaskVAlign) align |= a->textVAlign & 0x70;
  g_font.fontAlign = align;
  int32_t groups = kQELFontGroupStyles | kQELFontGroupScripts | kQELFontGroupFormula;
  if (s) {
    SelectionSummary summary;
    GetSelectionSummary(s, &summary);
    if (summary.hasText) groups |= kQELFontGroupAlign;
  }
  QELFontDlgInfo info;
  FontDlgInfoFromSpec(&g_font, &info);
  // Objects whose faces or sizes differ show those fields empty, and an
  // empty field then leaves each object its own.
  info.multiple = g_font.faceName[0] == 0 || g_font.fontSize == -1 ? 1 : 0;
  QELSetFontDlgValues(&info, groups);
}

void ReadBack() {
  QELFontDlgInfo info;
  GetFontDlgValues(&info);
  FontSpecFromFontDlgInfo(&info, &g_font);
}

// Reads the fields first, so that the selection and the attributes get the same values. An axis
// that reads 0 loses its mask bit and so counts as not set.
void Commit() {
  ReadBack();
  if (Sketch* s = WindowSketch()) ApplyFontToSelection(s, &g_font, 0);
  ObjectAttributes* a = GetEditObjectsAttributes();
  int32_t h = g_font.fontAlign & 7, v = g_font.fontAlign & 0x70;
  a->textHAlign = h;
  a->mask = h ? (a->mask | kAttrMaskHAlign) : (a->mask & ~kAttrMaskHAlign);
  a->textVAlign = v;
  a->mask = v ? (a->mask | kAttrMaskVAlign) : (a->mask & ~kAttrMaskVAlign);
}

}  // namespace

int32_t FontPageEvent(QELEvent* event, int32_t variant) {
  if (!event || !event->record) return 0;
  switch (event->message) {
    case QELM_INITDIALOG:
      Init(variant);
      SampleColour();
      return 1;
    case QELM_TABSELECT:
      SampleColour();
      break;
    case QELM_TABCHANGE: {
      // The font dialog's procedure judges the fields first; only a nonzero answer lets them into
      // g_font.
      int32_t result = QELFontDlgProc(event);
      if (result) ReadBack();
      return result;
    }
    case WM_COMMAND:
      if (LOWORD(event->wparam) == IDOK && event->lparam == 0) {
        Commit();
        return 1;
      }
      // Cancel is answered here and leaves the selection and attributes as they are.
      if (LOWORD(event->wparam) == IDCANCEL && event->lparam == 0) return 1;
      break;
    default:
      break;
  }
  return QELFontDlgProc(event);
}
