// Text fit by control class. The place each class leaves its text is the
// one the platform's controls paint it in (platform/src/control_*.cpp): a
// push button inside its two-pixel edge (and the default button's frame),
// a check box or radio button 17 pixels right of its left side, a group
// title from 10 pixels in to 2 short of the frame's right side, a combo
// box entry between its 4-pixel inset and the arrow, a label wrapped at
// word breaks unless its style keeps it on one line.
#include "devtools/deskcheck/text_fit.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>

namespace deskcheck {

namespace {

// A pixel of slack: a glyph's advance usually ends in blank space.
constexpr int kSlack = 1;

HFONT FontFor(const FontSpec& f) {
  static std::map<std::tuple<std::string, int, int, bool>, HFONT> fonts;
  auto key = std::make_tuple(f.face, f.height, f.weight, f.italic);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  LOGFONTA lf = {};
  lf.lfHeight = f.height;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  strncpy(lf.lfFaceName, f.face.c_str(), sizeof lf.lfFaceName - 1);
  HFONT font = CreateFontIndirectA(&lf);
  fonts[key] = font;
  return font;
}

struct Measure {
  int width = 0;
  int height = 0;
};

// The text as DrawText lays it out with the control's flags; with
// wrap_width > 0 it breaks lines at words within that width (a word wider
// than it makes the answer wider).
Measure Extent(const WinRec& c, const std::string& text, UINT flags, int wrap_width) {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, FontFor(c.font));
  RECT r = {0, 0, wrap_width > 0 ? wrap_width : 10000, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  Measure m{r.right - r.left, r.bottom - r.top};
  if (m.height == 0) m.height = tm.tmHeight;
  return m;
}

std::string Cut(const char* what, int need, int have) {
  return std::string(what) + " needs " + std::to_string(need) + " px, has " + std::to_string(have);
}

bool IsClass(const WinRec& c, const char* name) { return strcasecmp(c.cls.c_str(), name) == 0; }

int ButtonKind(const WinRec& c) { return static_cast<int>(c.style & 0xF); }

}  // namespace

const char* FitKindName(FitKind kind) {
  switch (kind) {
    case FitKind::kLabel: return "label";
    case FitKind::kButton: return "button";
    case FitKind::kCheckBox: return "check box";
    case FitKind::kRadioButton: return "radio button";
    case FitKind::kGroupTitle: return "group title";
    case FitKind::kPopupEntry: return "popup entry";
    default: return "none";
  }
}

FitKind FitKindOf(const WinRec& c) {
  if (IsClass(c, "Button")) {
    if (c.style & (BS_BITMAP | BS_ICON)) return FitKind::kNone;
    int kind = ButtonKind(c);
    if (c.style & BS_PUSHLIKE) return FitKind::kButton;
    switch (kind) {
      case BS_PUSHBUTTON:
      case BS_DEFPUSHBUTTON: return FitKind::kButton;
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: return FitKind::kCheckBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return FitKind::kRadioButton;
      case BS_GROUPBOX: return FitKind::kGroupTitle;
      default: return FitKind::kNone;  // owner-drawn and user buttons draw themselves
    }
  }
  if (IsClass(c, "Static")) {
    DWORD type = c.style & SS_TYPEMASK;
    bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                type == SS_LEFTNOWORDWRAP;
    return text ? FitKind::kLabel : FitKind::kNone;
  }
  if (IsClass(c, "ComboBox")) return FitKind::kPopupEntry;
  return FitKind::kNone;
}

std::string TextFitProblem(const WinRec& c, const ComboList* combo) {
  FitKind kind = FitKindOf(c);
  int w = c.client.Width();
  int h = c.client.Height();
  if (kind == FitKind::kNone) return "";
  if (kind == FitKind::kPopupEntry) {
    if (combo == nullptr || combo->owner_draw) return "";
    DWORD type = c.style & 3;
    int arrow = type == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
    // The face shows the chosen entry between the 4-pixel inset and the
    // arrow; an editable box scrolls its text, so there only the dropped
    // list must show each entry whole.
    int face = w - 4 - arrow - 2;
    int list = std::max(w, combo->dropped_width) - 2 - 2;
    int room = type == CBS_DROPDOWN ? list : face;
    for (const std::string& item : combo->items) {
      if (item.empty()) continue;
      Measure m = Extent(c, item, DT_SINGLELINE | DT_NOPREFIX, 0);
      if (m.width > room + kSlack) return "entry \"" + item + "\" " + Cut("", m.width, room).substr(1);
    }
    return "";
  }
  if (c.text.empty()) return "";
  switch (kind) {
    case FitKind::kButton: {
      int edge = ButtonKind(c) == BS_DEFPUSHBUTTON ? 3 : 2;
      Measure m = Extent(c, c.text, DT_SINGLELINE, 0);
      if (m.width > w - 2 * edge + kSlack) return Cut("text", m.width, w - 2 * edge);
      if (m.height > h - 2 + kSlack) return Cut("height", m.height, h - 2);
      return "";
    }
    case FitKind::kCheckBox:
    case FitKind::kRadioButton: {
      int room = w - 17;
      if (c.style & BS_MULTILINE) {
        Measure m = Extent(c, c.text, DT_WORDBREAK, std::max(1, room));
        if (m.width > room + kSlack) return Cut("longest word", m.width, room);
        if (m.height > h + kSlack) return Cut("lines' height", m.height, h);
        return "";
      }
      Measure m = Extent(c, c.text, DT_SINGLELINE, 0);
      if (m.width > room + kSlack) return Cut("text", m.width, room);
      if (m.height > h + kSlack) return Cut("height", m.height, h);
      return "";
    }
    case FitKind::kGroupTitle: {
      Measure m = Extent(c, c.text, DT_SINGLELINE, 0);
      int room = w - 12;
      if (m.width > room + kSlack) return Cut("title", m.width, room);
      return "";
    }
    case FitKind::kLabel: {
      DWORD type = c.style & SS_TYPEMASK;
      UINT flags = DT_EXPANDTABS | ((c.style & SS_NOPREFIX) ? DT_NOPREFIX : 0);
      if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) {
        Measure m = Extent(c, c.text, flags | DT_SINGLELINE, 0);
        if (m.width > w + kSlack) return Cut("text", m.width, w);
        if (m.height > h + kSlack) return Cut("height", m.height, h);
        return "";
      }
      Measure m = Extent(c, c.text, flags | DT_WORDBREAK, std::max(1, w));
      if (m.width > w + kSlack) return Cut("longest word", m.width, w);
      if (m.height > h + kSlack) return Cut("lines' height", m.height, h);
      return "";
    }
    default: return "";
  }
}

}  // namespace deskcheck
