/*
 * Lets the user choose a font and turns the answer into a face, a size and style bits.
 * PickScreenFont fills a LOGFONT from the given font, passes it through ChooseScreenFont and
 * writes the result back only after OK. FontDescription puts the same three values into words
 * without opening a dialog.
 */
#include "addins/common/screen_font.h"

#include "platform/choose_font.h"
#include "platform/gdi.h"

#include <cstring>

bool ChooseScreenFont(HWND owner, LOGFONTA* font, int32_t* tenthsOfPoint) {
  if (font == nullptr) return false;
  CHOOSEFONTA choice{};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = owner;
  choice.lpLogFont = font;
  choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  if (!ChooseFontA(&choice)) return false;
  if (tenthsOfPoint != nullptr) *tenthsOfPoint = choice.iPointSize;
  return true;
}

bool PickScreenFont(HWND owner, ScreenFont* chosen) {
  if (chosen == nullptr) return false;
  LOGFONTA font = {};
  std::strncpy(font.lfFaceName, chosen->face.c_str(), 31);
  HDC dc = GetDC(0);
  int dpi = dc != 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != 0) ReleaseDC(0, dc);
  // Size 120 at 96 dots per inch gives -(96 * 12) / 72 = -16; the minus sign asks for character
  // height instead of cell height. Tenths are dropped first, so 125 also opens as 12 points.
  font.lfHeight = -(dpi * (chosen->size / 10)) / 72;
  font.lfWeight = (chosen->style & 1) ? FW_BOLD : 0;
  font.lfItalic = (chosen->style & 2) ? 1 : 0;
  int32_t size = 0;
  if (!ChooseScreenFont(owner, &font, &size)) return false;
  chosen->size = size;
  chosen->style = (font.lfWeight == FW_BOLD ? 1u : 0u) | (font.lfItalic ? 2u : 0u);
  chosen->face.assign(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
  return true;
}

std::string FontDescription(const std::string& face, int32_t size, uint32_t style) {
  std::string text = face + ", " + std::to_string(static_cast<long>(size / 10)) + " point";
  if (style & 1) text += ", bold";
  if (style & 2) text += ", italic";
  return text;
}
