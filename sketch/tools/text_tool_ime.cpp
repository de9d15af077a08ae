/*
 * Gives the input method the font and screen position for composing text. Country, window and
 * input context are checked in turn, and a context once taken is released at the end. Font height
 * and position both pass through the virtual-to-device mapping, so they follow the zoom.
 */
#include "sketch/tools/text_tool_ime.h"

#include "core/framework/window_table.h"
#include "core/locale/country.h"
#include "platform/gdi.h"
#include "platform/imm.h"
#include "platform/windows.h"
#include "sketch/view/text_menu_commands.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <cstdlib>

void PlaceTextToolComposition(Sketch* sketch) {
  if (QELGetCountry() != 81) return;
  QELWindowRecord* record = GetSketchWindow();
  HWND window = record ? record->window : 0;
  if (window == 0) return;
  HIMC context = ImmGetContext(window);
  if (context == 0) return;
  FontSpec spec{};
  GetCurrentTextFont(sketch, &spec);
  LOGFONTA font{};
  if (spec.faceName[0]) {
    std::strncpy(font.lfFaceName, spec.faceName, sizeof font.lfFaceName - 1);
    // The size in device pixels, as the text will show at this zoom.
    SkPoint origin = VirtualToDevicePoint(SkPoint{0, 0});
    SkPoint size = VirtualToDevicePoint(SkPoint{0, spec.fontSize});
    // Subtracting the mapped origin removes the view's offset: y values of 10 and 34 give -24. GDI
    // reads a negative height as character height without internal leading.
    font.lfHeight = -std::abs(size.y - origin.y);
    font.lfWeight = (spec.fontStyle & kFontBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (spec.fontStyle & kFontItalic) ? 1 : 0;
  } else {
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
  }
  ImmSetCompositionFontA(context, &font);
  SkPoint at = VirtualToDevicePoint(SkPoint{30, 44});
  POINT p{at.x, at.y};
  ClientToScreen(window, &p);
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = p;
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(window, context);
}
