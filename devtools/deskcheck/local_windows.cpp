/*
 * Builds WinRec records by querying windows of this process directly, and flattens the tree below
 * a window by recursing through the agent's window list.
 */
#include "devtools/deskcheck/local_windows.h"

namespace deskcheck {

namespace {

Box BoxOf(const RECT& r) { return Box{r.left, r.top, r.right, r.bottom}; }

}  // namespace

WinRec RecordOf(HWND hwnd) {
  WinRec w;
  VokaWindowInfo info;
  // A failed query returns the record as default-made, and DescendantRecords still adds it to its
  // list.
  if (!VokaAgentWindowInfo(hwnd, &info)) return w;
  w.hwnd = hwnd;
  w.parent = info.parent;
  w.owner = GetWindow(hwnd, GW_OWNER);
  w.style = info.style;
  w.ex_style = static_cast<uint32_t>(GetWindowLongA(hwnd, GWL_EXSTYLE));
  w.id = info.id;
  w.visible = (info.style & WS_VISIBLE) != 0;
  w.enabled = info.enabled;
  w.rect = BoxOf(info.rect);
  w.client = BoxOf(info.client);
  w.cls = info.cls;
  w.text = info.text;
  HFONT f = static_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  LOGFONTA lf = {};
  // WM_GETFONT gives null for a window on the system font; the record's font then keeps its
  // defaults.
  if (f != 0 && GetObjectA(f, sizeof lf, &lf) != 0) {
    w.font.face = lf.lfFaceName;
    w.font.height = lf.lfHeight;
    w.font.weight = lf.lfWeight;
    w.font.italic = lf.lfItalic != 0;
  }
  return w;
}

std::vector<WinRec> DescendantRecords(HWND hwnd) {
  std::vector<WinRec> out;
  for (const VokaWindowInfo& c : VokaAgentListWindows(hwnd)) {
    out.push_back(RecordOf(c.hwnd));
    // A window's own record comes before those below it.
    for (WinRec& inner : DescendantRecords(c.hwnd)) out.push_back(inner);
  }
  return out;
}

}  // namespace deskcheck
