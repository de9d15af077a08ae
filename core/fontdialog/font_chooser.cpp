// The Font dialog answering ChooseFont: a LOGFONT turned into the dialog's
// record and back. Only the owner window of the caller is known, so the
// dialog gets a record that carries just that window.
#include "core/fontdialog/font_chooser.h"

#include "core/fontdialog/font_dialog_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kBold = 1;
constexpr uint32_t kItalic = 2;
constexpr uint32_t kUnderline = 4;
// Sizes beyond any the dialog accepts still show as typed; its check
// refuses them at OK.
constexpr int64_t kLargestPoints = 100000;

bool g_effects = false;

int ScreenDpi() {
  HDC dc = GetDC(0);
  int dpi = dc != 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc != 0) ReleaseDC(0, dc);
  return dpi > 0 ? dpi : 96;
}

// A character height in pixels as the nearest whole point size in tenths;
// 0 (no height) stays 0, which the dialog shows as 12 points.
int32_t TenthsOfHeight(LONG height, int dpi) {
  int64_t pixels = std::llabs(static_cast<int64_t>(height));
  int64_t points = (pixels * 72 + dpi / 2) / dpi;
  if (points > kLargestPoints) points = kLargestPoints;
  return static_cast<int32_t>(points * 10);
}

QELFontDlgInfo InfoOf(const CHOOSEFONTA& choice) {
  QELFontDlgInfo info{};
  info.mask = 0x3F;  // every style decided: two-state boxes
  info.align = 1 | 16;
  if (!(choice.Flags & CF_INITTOLOGFONTSTRUCT)) return info;
  const LOGFONTA& font = *choice.lpLogFont;
  std::memcpy(info.face, font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
  info.size = TenthsOfHeight(font.lfHeight, ScreenDpi());
  if (font.lfWeight >= FW_SEMIBOLD) info.style |= kBold;
  if (font.lfItalic) info.style |= kItalic;
  if ((choice.Flags & CF_EFFECTS) && font.lfUnderline) info.style |= kUnderline;
  return info;
}

// The dialog as QELFontDlgProc serves it, without the underline box when
// the caller asked for no effects.
int32_t ChooserProc(QELEvent* event) {
  int32_t result = QELFontDlgProc(event);
  if (event->message == WM_INITDIALOG && !g_effects && event->record != nullptr)
    EnableWindow(GetDlgItem(event->record->window, kQELFontUnderline), FALSE);
  return result;
}

}  // namespace

BOOL QELChooseFont(LPCHOOSEFONTA choice) {
  if (choice == nullptr || choice->lpLogFont == nullptr) return FALSE;
  QELFontDlgInfo info = InfoOf(*choice);
  QELWindowRecord owner{};
  owner.window = IsWindow(choice->hwndOwner) ? choice->hwndOwner : 0;
  g_effects = (choice->Flags & CF_EFFECTS) != 0;
  int32_t result = qelRunFontDialog(owner.window != 0 ? &owner : nullptr, &info,
                                    kQELFontGroupStyles, ChooserProc);
  if (result != 1) return FALSE;

  LOGFONTA& font = *choice->lpLogFont;
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, info.face, strnlen(info.face, LF_FACESIZE - 1));
  font.lfHeight = -MulDiv(info.size, ScreenDpi(), 720);
  font.lfWidth = 0;
  font.lfWeight = (info.style & kBold) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (info.style & kItalic) ? 1 : 0;
  if (g_effects) font.lfUnderline = (info.style & kUnderline) ? 1 : 0;
  choice->iPointSize = info.size;
  return TRUE;
}
