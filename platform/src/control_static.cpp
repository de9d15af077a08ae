// The "Static" class: text, rectangles, frames, icons and bitmaps.
#include "control_internal.h"
#include "icon_picture.h"

using namespace voka;

namespace {

// One record per window, made by StaticProc on the first message that finds none. The handle and
// its type are set as a pair, which lets the two getters tell whether the image held is of the
// kind asked for.
struct StaticState {
  HANDLE image = 0;
  UINT image_type = IMAGE_ICON;
  HFONT font = 0;
};

ControlStates<StaticState>& States() {
  static ControlStates<StaticState> s;
  return s;
}

// The picture goes at the top left of rc in its own size, neither stretched nor centred. The
// bitmap path needs both the stored type and the object itself to say bitmap; when they disagree
// the handle is tried as an icon.
void DrawImage(HDC dc, const RECT& rc, StaticState* st) {
  if (st->image == 0) return;
  if (st->image_type == IMAGE_BITMAP && GetObjectType(st->image) == OBJ_BITMAP) {
    BITMAP bm = {};
    GetObjectA(st->image, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, st->image);
    BitBlt(dc, rc.left, rc.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before the DC is deleted, and the old object goes back
    // in its place.
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
  // An icon: its picture, or a framed square for one without (the
  // system's icons).
  if (voka::DrawIconPicture(dc, rc.left, rc.top, static_cast<HICON>(st->image))) return;
  RECT r = {rc.left, rc.top, rc.left + 32, rc.top + 32};
  CtlFill(dc, r, GetSysColor(COLOR_WINDOW));
  CtlFrame(dc, r, GetSysColor(COLOR_WINDOWTEXT));
}

void Paint(HWND h, HDC dc) {
  StaticState* st = States().Get(h);
  RECT rc;
  GetClientRect(h, &rc);
  DWORD style = CtlStyle(h);
  DWORD t = style & SS_TYPEMASK;
  // A frame or an etched line leaves part of the client area uncovered, so the background is laid
  // down first. The solid rectangles cover the whole area and need no fill. The range test relies
  // on the three frame styles having consecutive values.
  if (t >= SS_BLACKFRAME && t <= SS_WHITEFRAME) FillRect(dc, &rc, CtlColorBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
  if (t >= SS_ETCHEDHORZ && t <= SS_ETCHEDFRAME) FillRect(dc, &rc, CtlColorBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
  switch (t) {
    case SS_BLACKRECT: CtlFill(dc, rc, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: CtlFill(dc, rc, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: CtlFill(dc, rc, GetSysColor(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: CtlFrame(dc, rc, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: CtlFrame(dc, rc, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: CtlFrame(dc, rc, GetSysColor(COLOR_WINDOW)); return;
    case SS_ETCHEDHORZ:
      CtlFill(dc, {rc.left, rc.top, rc.right, rc.top + 1}, GetSysColor(COLOR_BTNSHADOW));
      CtlFill(dc, {rc.left, rc.top + 1, rc.right, rc.top + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
      return;
    case SS_ETCHEDVERT:
      CtlFill(dc, {rc.left, rc.top, rc.left + 1, rc.bottom}, GetSysColor(COLOR_BTNSHADOW));
      CtlFill(dc, {rc.left + 1, rc.top, rc.left + 2, rc.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
      return;
    case SS_ETCHEDFRAME:
      CtlEdge(dc, rc, false);
      return;
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT dis = {};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = static_cast<UINT>(CtlId(h));
      dis.itemAction = ODA_DRAWENTIRE;
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = rc;
      // The parent draws into dc while this call runs. The structure lives on the stack, so it is
      // gone once the call returns.
      SendMessageA(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      return;
    }
    default:
      break;
  }
  HBRUSH bg = CtlColorBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  FillRect(dc, &rc, bg);
  if (t == SS_ICON || t == SS_BITMAP) {
    if (st != nullptr) DrawImage(dc, rc, st);
    return;
  }
  // The terminator takes one byte, so a longer text is drawn up to its first 1023 characters.
  char buf[1024];
  int n = GetWindowTextA(h, buf, sizeof buf);
  UINT fmt = DT_EXPANDTABS;
  // Centred, right and left text wraps at words. The types that reach the last branch, such as
  // SS_LEFTNOWORDWRAP, stay on one line.
  if (t == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
  else if (t == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
  else if (t == SS_LEFT) fmt |= DT_WORDBREAK;
  else fmt |= DT_SINGLELINE;
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  COLORREF color = GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  CtlText(h, dc, std::string(buf, static_cast<size_t>(n > 0 ? n : 0)), rc, fmt, color);
}

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  StaticState* st = States().Get(h);
  if (st == nullptr && msg != WM_NCDESTROY) st = States().Make(h);
  LRESULT common = 0;
  // The shared handler sees the message first, with the font field and Paint to work on. The cases
  // below get what it leaves.
  if (st != nullptr && CtlCommonMessage(h, msg, wp, lp, &st->font, Paint, &common)) return common;
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Without SS_NOTIFY the control is transparent to the mouse, so a click on a label goes to
      // the window beneath it.
      return (CtlStyle(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (CtlStyle(h) & SS_NOTIFY) CtlNotify(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (CtlStyle(h) & SS_NOTIFY) CtlNotify(h, STN_DBLCLK);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      // The previous handle goes back to the caller and is not deleted here, so whoever set it
      // still has to dispose of it.
      HANDLE old = st->image;
      st->image = msg == STM_SETICON ? static_cast<HANDLE>(wp) : static_cast<HANDLE>(lp);
      st->image_type = msg == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wp);
      InvalidateRect(h, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return st->image_type == IMAGE_ICON ? static_cast<LRESULT>(st->image) : 0;
    case STM_GETIMAGE:
      // Asking for a kind other than the one held gives 0, even though an image is set.
      return st->image_type == wp ? static_cast<LRESULT>(st->image) : 0;
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
void RegisterStaticClass() {
  CtlRegisterClass("Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}
}  // namespace voka
