// System metrics and colours of the headless screen: fixed values in the
// classic look at 96 dpi, so that layouts are the same on every machine.
#include "window_internal.h"

namespace voka {
namespace {

// Answers questions about screen size, window metrics, system colours and double-click time
// without asking a real display. Most metrics are constants, while a few are worked out from the
// one shared Screen, so a new screen size shows in the next call. Colours live in a table that
// SetSysColors changes before it tells the top-level windows to repaint.
struct Screen {
  int width = 1280;
  int height = 1024;
};

Screen& TheScreen() {
  static Screen s;
  return s;
}

// Indexed directly by the COLOR_ constants, so the order of the entries must match their values;
// COLOR_INFOBK is the last.
COLORREF g_colors[COLOR_INFOBK + 1] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tool-tip text
    RGB(255, 255, 225),  // tool-tip background
};

}  // namespace
}  // namespace voka

using namespace voka;

void VokaSetScreenSize(int width, int height) {
  // A size out of bounds is ignored as a whole, and the old width and height stay. Windows are not
  // told about a change.
  if (width < 64 || height < 64 || width > kMaxSurfaceExtent || height > kMaxSurfaceExtent) return;
  TheScreen().width = width;
  TheScreen().height = height;
}

int GetSystemMetrics(int nIndex) {
  const Screen& s = TheScreen();
  switch (nIndex) {
    case SM_CXSCREEN: return s.width;
    case SM_CYSCREEN: return s.height;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL:
    case SM_CYVTHUMB: case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return s.width;
    // The screen less one caption of 19 pixels: 1005 for the default height of 1024.
    case SM_CYFULLSCREEN: return s.height - 19;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    case SM_DEBUG: case SM_SWAPBUTTON: case SM_PENWINDOWS: case SM_DBCSENABLED:
    case SM_SECURE: case SM_NETWORK: case SM_CLEANBOOT: case SM_SHOWSOUNDS:
    case SM_SLOWMACHINE: case SM_MIDEASTENABLED: case SM_MENUDROPALIGNMENT:
      return 0;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 75;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    case SM_ARRANGE: return 0;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMAXTRACK: return s.width + 12;
    case SM_CYMAXTRACK: return s.height + 12;
    // The screen plus a 4-pixel frame on both sides, 1288 by 1032 by default, as the frame of a
    // maximized window lies just off the screen.
    case SM_CXMAXIMIZED: return s.width + 8;
    case SM_CYMAXIMIZED: return s.height + 8;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_MOUSEWHEELPRESENT: return 1;
    // Unknown metrics give 0, the same answer as some known ones, so 0 does not tell a caller that
    // the index is wrong.
    default: return 0;
  }
}

DWORD GetSysColor(int nIndex) {
  if (nIndex < 0 || nIndex > COLOR_INFOBK) return 0;
  return g_colors[nIndex];
}

BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  if (cElements < 0 || (cElements > 0 && (lpaElements == nullptr || lpaRgbValues == nullptr)))
    return FALSE;
  for (int i = 0; i < cElements; ++i) {
    int k = lpaElements[i];
    // An index out of range is skipped while the others still apply, and the call succeeds. The
    // mask clears the top byte, so stored colours are plain RGB values.
    if (k >= 0 && k <= COLOR_INFOBK) g_colors[k] = lpaRgbValues[i] & 0xFFFFFF;
  }
  // Sent only after the whole table is updated, so a window that reads several colours in its
  // handler sees the complete new set.
  for (HWND h : WinTopLevels()) {
    SendMessageA(h, WM_SYSCOLORCHANGE, 0, 0);
    InvalidateRect(h, nullptr, TRUE);
  }
  return TRUE;
}

UINT GetDoubleClickTime(void) { return Input().double_click_ms; }

BOOL SetDoubleClickTime(UINT uInterval) {
  // Zero restores the default of 500 ms, and longer times are cut to 5000: 8000 is stored as 5000.
  Input().double_click_ms = uInterval == 0 ? 500 : std::min(uInterval, 5000u);
  return TRUE;
}
