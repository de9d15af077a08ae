// ChooseColor: a grid of basic colours, the sixteen custom colours (each
// a swatch to click), red, green and blue fields, a sample, and "Add to
// custom colours".
#include "commdlg_internal.h"
#include "control_internal.h"

#include "platform/resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace voka;

namespace {

// The dialog has three ranges of owner-drawn ids: 709 for the sample, 720 to 735 for the custom
// swatches and 740 to 787 for the basic ones. ColorProc tells a swatch from its id alone and
// subtracts the first id to get an index, so the ranges must not overlap.
constexpr int kSample = 709;
constexpr int kCustomFirst = 720;  // the custom colour swatches, 16 of them
constexpr int kBasicFirst = 740;   // the basic colour swatches
constexpr int kBasicColumns = 8;
constexpr int kBasicRows = 6;
constexpr int kBasicCount = kBasicColumns * kBasicRows;

// The basic colours: eight hues around the wheel in five lightnesses, and
// a row of greys from black to white.
COLORREF BasicColor(int i) {
  // The index runs along the rows. Index 17 is row 2, column 1: lightness 0.50 and hue 45 degrees.
  int row = i / kBasicColumns, col = i % kBasicColumns;
  if (row == kBasicRows - 1) {
    // Column 0 gives 0, column 1 gives 36 and column 7 gives 255, so both ends of the grey row are
    // exact.
    int v = col * 255 / (kBasicColumns - 1);
    return RGB(v, v, v);
  }
  static const double kLightness[] = {0.80, 0.62, 0.50, 0.35, 0.20};
  double l = kLightness[row];
  double hue = col * 360.0 / kBasicColumns;
  // HSL to RGB at full saturation: c is the spread between the strongest and weakest channel, x
  // the middle channel, and m below lifts all three to the wanted lightness. Index 17 gives c = 1,
  // x = 0.75 and m = 0, so RGB(255, 191, 0). Index 0 gives c = 0.4 and m = 0.6, so RGB(255, 153,
  // 153).
  double c = (1.0 - std::fabs(2.0 * l - 1.0));
  double x = c * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60.0)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  double m = l - c / 2.0;
  auto to = [m](double v) { return std::clamp(static_cast<int>(std::lround((v + m) * 255.0)), 0, 255); };
  return RGB(to(r), to(g), to(b));
}

// State of one ChooseColorA call. It lives on that function's stack and the dialog reaches it
// through DWLP_USER, so it must outlast the modal loop.
struct ColorDlg {
  CHOOSECOLORA* cc = nullptr;
  COLORREF current = 0;
  // Slot the next added colour overwrites. It starts at 0 for each call and wraps from 15 back to
  // 0.
  int next_custom = 0;
};

ColorDlg* Of(HWND h) { return reinterpret_cast<ColorDlg*>(GetWindowLongPtrA(h, DWLP_USER)); }

// Succeeds when all three fields hold 0 to 255; an empty field or 256 fails and leaves *out
// untouched. The loop needs the red, green and blue field ids to be consecutive.
bool ReadFields(HWND h, COLORREF* out) {
  int v[3];
  for (int i = 0; i < 3; ++i) {
    BOOL ok = FALSE;
    UINT n = GetDlgItemInt(h, COLOR_RED_FIELD + i, &ok, FALSE);
    if (!ok || n > 255) return false;
    v[i] = static_cast<int>(n);
  }
  *out = RGB(v[0], v[1], v[2]);
  return true;
}

// Setting a field can send EN_CHANGE, which makes ColorProc rewrite cd->current from a mix of new
// and old fields. Taking c by value keeps the remaining fields right, and the last change then
// reads the complete colour.
void ShowColor(HWND h, COLORREF c) {
  SetDlgItemInt(h, COLOR_RED_FIELD, GetRValue(c), FALSE);
  SetDlgItemInt(h, COLOR_GREEN_FIELD, GetGValue(c), FALSE);
  SetDlgItemInt(h, COLOR_BLUE_FIELD, GetBValue(c), FALSE);
}

INT_PTR CALLBACK ColorProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrA(h, DWLP_USER, lp);
    ColorDlg* cd = reinterpret_cast<ColorDlg*>(lp);
    ShowColor(h, cd->current);
    if ((cd->cc->Flags & CC_ENABLEHOOK) && cd->cc->lpfnHook != nullptr)
      cd->cc->lpfnHook(h, WM_INITDIALOG, wp, reinterpret_cast<LPARAM>(cd->cc));
    return TRUE;
  }
  ColorDlg* cd = Of(h);
  // Messages that arrive before WM_INITDIALOG find no state yet.
  if (cd == nullptr) return FALSE;
  // The hook sees each later message first, and a nonzero answer ends its handling here.
  if ((cd->cc->Flags & CC_ENABLEHOOK) && cd->cc->lpfnHook != nullptr && cd->cc->lpfnHook(h, msg, wp, lp) != 0)
    return TRUE;
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp);
      if (id >= COLOR_RED_FIELD && id <= COLOR_BLUE_FIELD && HIWORD(wp) == EN_CHANGE) {
        if (ReadFields(h, &cd->current)) InvalidateRect(GetDlgItem(h, kSample), nullptr, TRUE);
      } else if (id >= kCustomFirst && id < kCustomFirst + 16 && cd->cc->lpCustColors != nullptr) {
        cd->current = cd->cc->lpCustColors[id - kCustomFirst];
        ShowColor(h, cd->current);
        // The whole dialog is repainted because the frame has to leave the old swatch as well as
        // appear on the new one.
        InvalidateRect(h, nullptr, TRUE);
      } else if (id >= kBasicFirst && id < kBasicFirst + kBasicCount) {
        cd->current = BasicColor(id - kBasicFirst);
        ShowColor(h, cd->current);
        InvalidateRect(h, nullptr, TRUE);
      } else if (id == COLOR_ADD_CUSTOM && cd->cc->lpCustColors != nullptr) {
        COLORREF c;
        if (ReadFields(h, &c)) {
          cd->cc->lpCustColors[cd->next_custom] = c;
          cd->next_custom = (cd->next_custom + 1) % 16;
          InvalidateRect(h, nullptr, TRUE);
        }
      } else if (id == IDOK) {
        COLORREF c;
        // The fields are read again because cd->current keeps the last valid colour while a field
        // is empty or too large. Returning without EndDialog leaves the dialog open for a
        // correction.
        if (!ReadFields(h, &c)) {
          MessageBoxA(h, "Enter a value from 0 to 255 in each colour field.", "Color", MB_OK | MB_ICONEXCLAMATION);
          return TRUE;
        }
        cd->current = c;
        EndDialog(h, IDOK);
      } else if (id == IDCANCEL) {
        EndDialog(h, IDCANCEL);
      }
      return TRUE;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      COLORREF c = cd->current;
      // Stays false for the sample, whose colour equals cd->current by definition and would
      // otherwise be framed.
      bool swatch = false;
      if (dis->CtlID >= kCustomFirst && dis->CtlID < kCustomFirst + 16) {
        c = cd->cc->lpCustColors != nullptr ? cd->cc->lpCustColors[dis->CtlID - kCustomFirst] : RGB(255, 255, 255);
        swatch = true;
      } else if (dis->CtlID >= kBasicFirst && dis->CtlID < kBasicFirst + kBasicCount) {
        c = BasicColor(static_cast<int>(dis->CtlID) - kBasicFirst);
        swatch = true;
      }
      CtlFill(dis->hDC, dis->rcItem, c);
      CtlEdge(dis->hDC, dis->rcItem, false);
      // The swatch of the colour chosen now is framed.
      if (swatch && c == cd->current) {
        RECT f = dis->rcItem;
        CtlFrame(dis->hDC, f, RGB(0, 0, 0));
        InflateRect(&f, -1, -1);
        CtlFrame(dis->hDC, f, RGB(255, 255, 255));
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// Runs the dialog and writes rgbResult on OK alone. Colours added to lpCustColors go straight into
// the caller's array and stay there after Cancel. The error is cleared first, so FALSE with error
// 0 means the user cancelled.
BOOL ChooseColorA(LPCHOOSECOLORA cc) {
  CommDlgSetError(0);
  if (cc == nullptr || cc->lStructSize < 36) {
    CommDlgSetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if ((cc->Flags & CC_ENABLEHOOK) && cc->lpfnHook == nullptr) {
    CommDlgSetError(CDERR_NOHOOK);
    return FALSE;
  }
  ColorDlg cd;
  cd.cc = cc;
  cd.current = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
  DlgSpec d = CdDialog("Color", 222, 178);
  d.items.push_back(CdItem(0x82, SS_LEFT, 6, 6, 100, 9, 0xFFFF, "&Basic colors:"));
  // Cells are 11 units wide on a pitch of 13: index 9 is column 1, row 1, at x = 19, y = 29, with
  // id 749.
  for (int i = 0; i < kBasicCount; ++i)
    d.items.push_back(CdItem(0x80, BS_OWNERDRAW | WS_TABSTOP, 6 + (i % kBasicColumns) * 13,
                             16 + (i / kBasicColumns) * 13, 11, 11, kBasicFirst + i));
  d.items.push_back(CdItem(0x82, SS_LEFT, 6, 96, 100, 9, 0xFFFF, "&Custom colors:"));
  for (int i = 0; i < 16; ++i)
    d.items.push_back(CdItem(0x80, BS_OWNERDRAW | WS_TABSTOP, 6 + (i % 8) * 13, 106 + (i / 8) * 13, 11, 11, kCustomFirst + i));
  d.items.push_back(CdItem(0x80, BS_PUSHBUTTON | WS_TABSTOP, 6, 136, 104, 14, COLOR_ADD_CUSTOM, "&Add to Custom Colors"));
  // Tab order follows the order of the items, and a label's mnemonic moves the focus to the
  // control after it, so each label must stay directly before its field.
  d.items.push_back(CdItem(0x82, SS_LEFT, 120, 8, 30, 9, 0xFFFF, "&Red:"));
  d.items.push_back(CdItem(0x81, WS_BORDER | WS_TABSTOP | ES_NUMBER, 154, 6, 24, 12, COLOR_RED_FIELD));
  d.items.push_back(CdItem(0x82, SS_LEFT, 120, 24, 30, 9, 0xFFFF, "&Green:"));
  d.items.push_back(CdItem(0x81, WS_BORDER | WS_TABSTOP | ES_NUMBER, 154, 22, 24, 12, COLOR_GREEN_FIELD));
  d.items.push_back(CdItem(0x82, SS_LEFT, 120, 40, 30, 9, 0xFFFF, "&Blue:"));
  d.items.push_back(CdItem(0x81, WS_BORDER | WS_TABSTOP | ES_NUMBER, 154, 38, 24, 12, COLOR_BLUE_FIELD));
  d.items.push_back(CdItem(0x80, BS_OWNERDRAW | WS_DISABLED, 184, 6, 32, 44, kSample));
  d.items.push_back(CdItem(0x80, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 60, 158, 50, 14, IDOK, "OK"));
  d.items.push_back(CdItem(0x80, BS_PUSHBUTTON | WS_TABSTOP, 116, 158, 50, 14, IDCANCEL, "Cancel"));
  // The owner has to be a top-level window, so a child handle is replaced by its root; a handle
  // that is no longer a window gives no owner.
  HWND owner = cc->hwndOwner != 0 && IsWindow(cc->hwndOwner) ? GetAncestor(cc->hwndOwner, GA_ROOT) : 0;
  HWND dlg = DlgCreateFromSpec(0, d, owner, ColorProc, reinterpret_cast<LPARAM>(&cd), true);
  if (dlg == 0) {
    CommDlgSetError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  if (DlgRunModal(dlg, owner) != IDOK) return FALSE;
  cc->rgbResult = cd.current;
  return TRUE;
}
