// "HSpin": a number field with up and down arrows. Its creation text is
//   "%" kind type "|" minimum ";" maximum ";" increment "|" display format
// (for example "%nI|1;200;1|" or "%nD|0.0;10;0.02|0.000"). The field is an
// edit control inside the spin window; the arrows take the right side.
//
// A real number set as the field's text loses the zeros its display
// format does not show.
// Stepping: a field that holds a number steps it itself (clamped to the
// bounds) and writes the result through its dialog (QELM_SPINSETTEXT, so
// the dialog can show the locale's decimal separator). An empty or
// unreadable field asks its dialog to step (QELM_SPINSTEPUP/DOWN); the
// dialog writes a start value and then sends QELM_SPINSTEPPEDUP/DOWN, on
// which the field clamps and formats what it holds. A parent that answers
// none of these requests (0) gets the same done by the field directly.
#include "control_internal.h"
#include "qelctl32_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace voka;

namespace {

constexpr int kEditId = 1;

struct SpinState {
  char kind = 'n';
  char type = 'I';
  double min = 0, max = 0, inc = 1;
  std::string min_text, max_text, inc_text;
  std::string format;
  HWND edit = 0;
  HFONT font = 0;
  int pressed = 0;  // 1 up, -1 down while the mouse holds an arrow
  bool stepping = false;  // the field writes its stepped number itself
};

ControlStates<SpinState>& States() {
  static ControlStates<SpinState> s;
  return s;
}

bool Real(const SpinState* s) { return s->type == 'D' || s->type == 'd'; }
bool Integer(const SpinState* s) { return s->type == 'I' || s->type == 'i'; }

int Decimals(const SpinState* s) {
  size_t dot = s->format.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(s->format.size() - dot - 1);
}

// The decimals a number text shows behind its separator ('.' or ',').
int DecimalsShown(const std::string& t) {
  size_t sep = t.find_first_of(".,");
  if (sep == std::string::npos || t.find_first_of("eE") != std::string::npos) return 0;
  size_t end = sep + 1;
  while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
  return static_cast<int>(end - sep - 1);
}

// `at_least`: a stepped number keeps the decimals its field showed, so
// that "3.25" under a one-decimal format steps to "3.75", not "3.8".
std::string Format(const SpinState* s, double v, int at_least = 0) {
  char buf[64];
  if (Integer(s)) {
    snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(v)));
  } else if (!s->format.empty()) {
    snprintf(buf, sizeof buf, "%.*f", std::min(std::max(Decimals(s), at_least), 15), v);
  } else {
    snprintf(buf, sizeof buf, "%.10g", v);
  }
  return buf;
}

// A whole text as a number ('.' or ',' as the separator); false for letters.
bool Parse(const std::string& t, double* v) {
  std::string s = t;
  std::replace(s.begin(), s.end(), ',', '.');
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  char* end = nullptr;
  double d = strtod(s.c_str() + b, &end);
  if (end == s.c_str() + b || *end != '\0' || !std::isfinite(d)) return false;
  *v = d;
  return true;
}

// A real number set from outside (a program writes "%f") drops the zeros
// behind the decimals of the field's display format: "0.700000" shows as
// "0.70" under "*0.00". Nothing is rounded or padded, so the number read
// back is the one written; any other text shows as given.
std::string Displayed(const SpinState* s, const char* text) {
  if (text == nullptr) return "";
  std::string t = text;
  double v;
  if (s->kind != 'n' || !Real(s) || !Parse(t, &v)) return t;
  if (t.find_first_of("eE") != std::string::npos) return t;
  size_t end = t.find_last_not_of(' ');
  size_t sep = t.find_first_of(".,");
  if (sep == std::string::npos || end == std::string::npos || end < sep) return t;
  size_t keep = sep + static_cast<size_t>(Decimals(s));  // the last character kept at least
  size_t last = end;
  while (last > keep && last > sep && t[last] == '0') --last;
  if (last == sep) --last;  // no decimals left: no separator either
  return t.substr(0, last + 1) + t.substr(end + 1);
}

void ParseCreation(SpinState* s, const char* text) {
  if (text == nullptr || text[0] != '%') return;
  std::string t(text + 1);
  if (t.size() >= 1) s->kind = t[0];
  if (t.size() >= 2) s->type = t[1];
  size_t bar1 = t.find('|');
  if (bar1 == std::string::npos) return;
  size_t bar2 = t.find('|', bar1 + 1);
  std::string bounds = t.substr(bar1 + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar1 - 1);
  if (bar2 != std::string::npos) s->format = t.substr(bar2 + 1);
  std::string parts[3];
  size_t p = 0;
  for (int i = 0; i < 3; ++i) {
    size_t q = bounds.find(';', p);
    parts[i] = bounds.substr(p, q == std::string::npos ? std::string::npos : q - p);
    if (q == std::string::npos) break;
    p = q + 1;
  }
  double v;
  if (Parse(parts[0], &v)) s->min = v;
  if (Parse(parts[1], &v)) s->max = v;
  if (Parse(parts[2], &v)) s->inc = v;
  if (s->max < s->min) std::swap(s->min, s->max);
  s->min_text = parts[0];
  s->max_text = parts[1];
  s->inc_text = parts[2];
}

std::string ReadText(HWND h, SpinState* s) {
  char buf[128] = {};
  buf[0] = 127;  // capacity in the first byte, as the dialog expects
  if (SendMessageA(GetParent(h), kSpinGetText, static_cast<WPARAM>(CtlId(h)), reinterpret_cast<LPARAM>(buf)) != 0) {
    buf[sizeof buf - 1] = '\0';
    return buf;
  }
  GetWindowTextA(s->edit, buf, sizeof buf);
  return buf;
}

void WriteText(HWND h, SpinState* s, const std::string& t) {
  if (SendMessageA(GetParent(h), kSpinSetText, static_cast<WPARAM>(CtlId(h)), reinterpret_cast<LPARAM>(t.c_str())) == 0)
    SetWindowTextA(s->edit, t.c_str());
}

void Settle(HWND h, SpinState* s) {
  double v;
  if (s->kind != 'n' || !Parse(ReadText(h, s), &v)) return;
  double c = std::clamp(v, s->min, s->max);
  std::string t = Format(s, c);
  WriteText(h, s, t);
}

void Step(HWND h, SpinState* s, int dir) {
  double v;
  std::string now = ReadText(h, s);
  if (s->kind == 'n' && Parse(now, &v)) {
    // The stepped number shows as formatted here: no zeros are dropped
    // from it on the way through the dialog.
    s->stepping = true;
    WriteText(h, s, Format(s, std::clamp(v + dir * s->inc, s->min, s->max), DecimalsShown(now)));
    s->stepping = false;
    return;
  }
  UINT req = dir > 0 ? kSpinStepUp : kSpinStepDown;
  if (SendMessageA(GetParent(h), req, static_cast<WPARAM>(CtlId(h)), static_cast<LPARAM>(h)) != 0) return;
  // Nobody stepped for us: start from the end the arrow leaves.
  if (s->kind == 'n') WriteText(h, s, Format(s, dir > 0 ? s->min + s->inc : s->max - s->inc));
  else WriteText(h, s, dir > 0 ? s->min_text : s->max_text);
}

// Copies a value out by the requested size: 4 an integer, 8 a double, else
// text into a buffer whose capacity is in its first 32-bit word.
LRESULT CopyValue(double v, const std::string& text, const SpinState* s, WPARAM size, LPARAM buf) {
  if (buf == 0) return 0;
  if (size == 4) {
    int32_t i = static_cast<int32_t>(std::llround(std::clamp(v, -2147483648.0, 2147483647.0)));
    memcpy(reinterpret_cast<void*>(buf), &i, 4);
  } else if (size == 8) {
    memcpy(reinterpret_cast<void*>(buf), &v, 8);
  } else {
    uint32_t cap = 0;
    memcpy(&cap, reinterpret_cast<void*>(buf), 4);
    if (cap == 0) return 0;
    std::string t = text.empty() ? Format(s, v) : text;
    size_t n = std::min<size_t>(t.size(), cap - 1);
    memcpy(reinterpret_cast<char*>(buf), t.data(), n);
    reinterpret_cast<char*>(buf)[n] = '\0';
  }
  return 1;
}

double ValueOf(const SpinState* s, LPARAM lp, std::string* text) {
  text->clear();
  if (Real(s)) return lp != 0 ? *reinterpret_cast<const double*>(lp) : 0.0;
  // The framework sends the value's address for either number type.
  if (Integer(s)) return lp != 0 ? static_cast<double>(*reinterpret_cast<const int32_t*>(lp)) : 0.0;
  if (lp == 0) return 0.0;
  *text = reinterpret_cast<const char*>(lp);
  double v = 0;
  Parse(*text, &v);
  return v;
}

int ArrowWidth(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::min<int>(14, rc.right / 2);
}

void Layout(HWND h, SpinState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  if (s->edit != 0) MoveWindow(s->edit, 0, 0, rc.right - ArrowWidth(h), rc.bottom, TRUE);
}

void Paint(HWND h, HDC dc, SpinState* s) {
  RECT rc;
  GetClientRect(h, &rc);
  int aw = ArrowWidth(h);
  int mid = rc.bottom / 2;
  RECT up = {rc.right - aw, 0, rc.right, mid}, down = {rc.right - aw, mid, rc.right, rc.bottom};
  for (int i = 0; i < 2; ++i) {
    RECT r = i == 0 ? up : down;
    CtlFill(dc, r, GetSysColor(COLOR_BTNFACE));
    CtlEdge(dc, r, s->pressed != (i == 0 ? 1 : -1));
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int k = 0; k < 3; ++k) {
      int y = i == 0 ? cy - 1 + k : cy + 1 - k;
      CtlFill(dc, {cx - k, y, cx + k + 1, y + 1}, GetSysColor(COLOR_BTNTEXT));
    }
  }
}

LRESULT CALLBACK SpinProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  SpinState* s = States().Get(h);
  if (s == nullptr && msg != WM_NCDESTROY) s = States().Make(h);
  switch (msg) {
    case WM_CREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
      ParseCreation(s, cs != nullptr ? cs->lpszName : nullptr);
      s->edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, h,
                                static_cast<HMENU>(kEditId), 0, nullptr);
      Layout(h, s);
      return s->edit != 0 ? 0 : -1;
    }
    case WM_SIZE:
      Layout(h, s);
      return 0;
    case WM_SETTEXT: {
      std::string shown = s->stepping && lp != 0 ? std::string(reinterpret_cast<const char*>(lp))
                                                 : Displayed(s, reinterpret_cast<const char*>(lp));
      LPARAM text = lp != 0 ? reinterpret_cast<LPARAM>(shown.c_str()) : 0;
      DefWindowProcA(h, msg, wp, text);
      return s->edit != 0 ? SendMessageA(s->edit, WM_SETTEXT, wp, text) : TRUE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_SETSEL:
    case EM_GETSEL:
    case EM_LIMITTEXT:
    case EM_REPLACESEL:
      return s->edit != 0 ? SendMessageA(s->edit, msg, wp, lp) : 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
      if (s->edit != 0) SetFocus(s->edit);
      return 0;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      if (s->edit != 0) SendMessageA(s->edit, WM_SETFONT, wp, lp);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font);
    case WM_ENABLE:
      if (s->edit != 0) EnableWindow(s->edit, wp != 0);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_COMMAND:
      // The inner field's notifications reach the dialog as the spin's own.
      if (LOWORD(wp) == kEditId && GetParent(h) != 0)
        SendMessageA(GetParent(h), WM_COMMAND, MAKEWPARAM(CtlId(h), HIWORD(wp)), static_cast<LPARAM>(h));
      return 0;
    // The class takes double clicks (the field's text is selected by
    // one), so a quick second click on an arrow comes as a double click:
    // it steps as the first did.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT rc;
      GetClientRect(h, &rc);
      if (GET_X_LPARAM(lp) < rc.right - ArrowWidth(h)) return 0;
      s->pressed = GET_Y_LPARAM(lp) < rc.bottom / 2 ? 1 : -1;
      InvalidateRect(h, nullptr, FALSE);
      Step(h, s, s->pressed);
      return 0;
    }
    case WM_LBUTTONUP:
      s->pressed = 0;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_UP || wp == VK_DOWN) Step(h, s, wp == VK_UP ? 1 : -1);
      return 0;
    case kSpinGetMax:
      return CopyValue(s->max, s->max_text, s, wp, lp);
    case kSpinGetMin:
      return CopyValue(s->min, s->min_text, s, wp, lp);
    case kSpinGetInc:
      return CopyValue(s->inc, s->inc_text, s, wp, lp);
    case kSpinSetMax:
      s->max = ValueOf(s, lp, &s->max_text);
      return 1;
    case kSpinSetMin:
      s->min = ValueOf(s, lp, &s->min_text);
      return 1;
    case kSpinSetInc:
      s->inc = ValueOf(s, lp, &s->inc_text);
      return 1;
    case kSpinGetFormat: {
      if (lp == 0 || wp == 0) return 0;
      size_t n = std::min(s->format.size(), static_cast<size_t>(wp) - 1);
      memcpy(reinterpret_cast<char*>(lp), s->format.data(), n);
      reinterpret_cast<char*>(lp)[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case kSpinSetFormat:
      // The text shown stays as it is (a dialog switching units keeps the
      // number the user sees); a step keeps the decimals it shows.
      s->format = lp != 0 ? reinterpret_cast<const char*>(lp) : "";
      return 1;
    case kSpinGetKind:
      return static_cast<unsigned char>(s->kind);
    case kSpinGetType:
      return static_cast<unsigned char>(s->type);
    case kSpinSteppedUp:
    case kSpinSteppedDown:
      Settle(h, s);
      return 1;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      return CtlPaintMessage(h, s, Paint);
    case WM_NCDESTROY:
      States().Drop(h);
      return DefWindowProcA(h, msg, wp, lp);
    default:
      return DefWindowProcA(h, msg, wp, lp);
  }
}

}  // namespace

namespace voka {
void RegisterSpinClass() {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = SpinProc;
  wc.hCursor = LoadCursorA(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "HSpin";
  VokaRegisterSystemClass(&wc);
}
}  // namespace voka
