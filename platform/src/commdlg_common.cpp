// The extended error of the common dialogs and the dialog-building helpers.
#include "commdlg_internal.h"

#include "control_internal.h"

namespace voka {
namespace {
// Kept per thread, so dialogs run on different threads do not overwrite each other's error.
thread_local DWORD g_error = 0;
}

void CommDlgSetError(DWORD code) { g_error = code; }

// Adds WS_CHILD and WS_VISIBLE to the caller's style. cls is a class number: callers pair 0x80
// with button styles and 0x81 with edit styles.
DlgItemSpec CdItem(WORD cls, DWORD style, int x, int y, int cx, int cy, int id, const std::string& text) {
  DlgItemSpec it;
  it.cls.is_number = true;
  it.cls.number = cls;
  it.style = WS_CHILD | WS_VISIBLE | style;
  it.x = x;
  it.y = y;
  it.cx = cx;
  it.cy = cy;
  it.id = id;
  it.title.text = text;
  return it;
}

DlgSpec CdDialog(const std::string& title, int cx, int cy) {
  DlgSpec d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  d.title = title;
  d.cx = cx;
  d.cy = cy;
  d.has_font = true;
  d.point_size = 8;
  d.face = "MS Sans Serif";
  return d;
}

}  // namespace voka

DWORD CommDlgExtendedError(void) { return voka::g_error; }
