// The stock font and colour pages: each lists the object's properties of
// its kind, shows the chosen one's value and keeps every edit until Apply,
// which writes the properties whose values changed.
#include "platform/property_frame.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/font_object.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/ole_control.h"
#include "platform/charset.h"
#include "platform/windows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds two property pages whose dialogs are driven by three callbacks sharing one state object:
// opened, message and applying. Opening takes a reference to the object, reads the named
// properties through IDispatch and copies them into an edited set. Control notifications then
// change only that set. Applying compares it with the loaded values and writes back the
// differences. Destroying the window drops the object, after which applying writes nothing.
constexpr DWORD kPage = DS_CONTROL | WS_CHILD;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// Looks the name up afresh on each call and then invokes it. A null value makes a call without
// arguments, as for a read; otherwise the value is the single argument of a write. The object must
// not be null, and a failed lookup returns before anything is invoked.
HRESULT CallProperty(IDispatch* object, const std::string& name, WORD flags, VARIANT* value, VARIANT* result) {
  std::vector<OLECHAR> wide(name.begin(), name.end());
  wide.push_back(0);
  LPOLESTR names[1] = {wide.data()};
  DISPID id = 0;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  // IDispatch wants the new value of a property write passed as a named argument with this id; a
  // read passes no named argument.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{value, value != nullptr ? &put : nullptr, value != nullptr ? 1u : 0u, value != nullptr ? 1u : 0u};
  // Takes a returned value the caller did not ask for, so that it is freed here. When the caller
  // gives a result, this stays empty and clearing it does nothing.
  VARIANT scratch;
  VariantInit(&scratch);
  hr = object->Invoke(id, IID_NULL, 0, flags, &params, result != nullptr ? result : &scratch, nullptr, nullptr);
  VariantClear(&scratch);
  return hr;
}

std::string ItemText(HWND page, int id) {
  // Text beyond 255 characters is cut off, since the last byte holds the terminator.
  char text[256] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// What both pages keep: the object, the properties and their values as
// loaded and as edited.
template <typename Value>
struct PageState {
  IDispatch* object = nullptr;  // one reference while the page lives
  std::vector<std::string> names;
  // Both run parallel to names. Loaded is what the object is known to hold and edited is what the
  // page shows; a difference between them marks a property to write.
  std::vector<Value> loaded, edited;
  // False when the value could not be read as the page's kind; such a property is still listed but
  // Apply skips it.
  std::vector<bool> readable;
  // Index into the vectors above, or -1 while nothing is chosen; check it before using it as an
  // index.
  int current = -1;
  // May be called repeatedly: the pointer is cleared after the release, so WM_DESTROY followed by
  // the destructor gives the reference back once.
  void Forget() {
    if (object != nullptr) object->Release();
    object = nullptr;
  }
  ~PageState() { Forget(); }
};

// ---- Font page ----

using FontState = PageState<VokaFontDesc>;

struct FontPage : FontState {
  // Owned here, because a control given a font by WM_SETFONT neither copies nor deletes it.
  HFONT sample = 0;
  ~FontPage() {
    if (sample != 0) DeleteObject(sample);
  }
};

const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "24", "28", "36", "48", "72"};

// Collects face names into the set behind data, which drops duplicates. Names starting with '@'
// are the vertical-writing variants and are left out. Returning nonzero continues the enumeration.
int CALLBACK AddFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  auto* faces = reinterpret_cast<std::set<std::string>*>(data);
  if (font->lfFaceName[0] != '@') faces->insert(font->lfFaceName);
  return 1;
}

// Sizes are stored in ten-thousandths of a point: 82500 gives "8.25" and 120000 gives "12", as %g
// drops trailing zeros.
std::string PointsText(int64_t size) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(size) / 10000.0);
  return text;
}

void ShowSample(HWND page, FontPage* s) {
  if (s->current < 0) return;
  const VokaFontDesc& f = s->edited[static_cast<size_t>(s->current)];
  HDC dc = GetDC(page);
  // A negative height asks for character height rather than cell height. With 72 points to the
  // inch, 12 points at 96 dpi give -16. The integer division uses whole points only.
  const int height = -MulDiv(static_cast<int>(f.size / 10000), GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(page, dc);
  HFONT font = CreateFontA(height, 0, 0, 0, f.weight, f.italic, f.underline, f.strikethrough,
                           static_cast<DWORD>(f.charset), 0, 0, 0, 0, f.name.c_str());
  SendDlgItemMessageA(page, VOKA_FONT_SAMPLE, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  // The old font goes only after the control has been given the new one, since until then the
  // control still draws with it.
  if (s->sample != 0) DeleteObject(s->sample);
  s->sample = font;
  InvalidateRect(GetDlgItem(page, VOKA_FONT_SAMPLE), nullptr, TRUE);
}

// Needs a valid current index; SelectProperty sets it just before calling.
void ShowFont(HWND page, FontPage* s) {
  const VokaFontDesc& f = s->edited[static_cast<size_t>(s->current)];
  SetDlgItemTextA(page, VOKA_FONT_FACE, f.name.c_str());
  SetDlgItemTextA(page, VOKA_FONT_SIZE, PointsText(f.size).c_str());
  CheckDlgButton(page, VOKA_FONT_BOLD, f.weight >= 700 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, VOKA_FONT_ITALIC, f.italic ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, VOKA_FONT_UNDERLINE, f.underline ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(page, VOKA_FONT_STRIKEOUT, f.strikethrough ? BST_CHECKED : BST_UNCHECKED);
  ShowSample(page, s);
}

// The controls into the chosen property's edited font; a face left empty
// or a size that is no positive number keeps the value it had.
void ReadFont(HWND page, FontPage* s) {
  if (s->current < 0) return;
  VokaFontDesc& f = s->edited[static_cast<size_t>(s->current)];
  const std::string face = ItemText(page, VOKA_FONT_FACE);
  if (!face.empty()) f.name = face;
  const std::string size = ItemText(page, VOKA_FONT_SIZE);
  char* end = nullptr;
  const double points = std::strtod(size.c_str(), &end);
  // The whole text must be a number: "12pt" stops at the 'p' and is ignored, and so are sizes
  // above 1000. An accepted "8.25" is stored as 82500.
  if (!size.empty() && *end == '\0' && points > 0.0 && points <= 1000.0)
    f.size = static_cast<int64_t>(std::llround(points * 10000.0));
  const bool bold = IsDlgButtonChecked(page, VOKA_FONT_BOLD) == BST_CHECKED;
  // The weight changes only when the box disagrees with it, so a 900 font stays 900 while Bold is
  // ticked and a 600 font stays 600 while it is not.
  if (bold != (f.weight >= 700)) f.weight = bold ? 700 : 400;
  f.italic = IsDlgButtonChecked(page, VOKA_FONT_ITALIC) == BST_CHECKED;
  f.underline = IsDlgButtonChecked(page, VOKA_FONT_UNDERLINE) == BST_CHECKED;
  f.strikethrough = IsDlgButtonChecked(page, VOKA_FONT_STRIKEOUT) == BST_CHECKED;
}

void SelectProperty(HWND page, FontPage* s, int index) {
  // Also catches the -1 that CB_GETCURSEL gives for no selection, and index 0 when the list is
  // empty.
  if (index < 0 || index >= static_cast<int>(s->names.size())) return;
  s->current = index;
  // Setting the selection by message sends no CBN_SELCHANGE, so this does not re-enter the message
  // callback.
  SendDlgItemMessageA(page, VOKA_STOCK_PROPERTY_LIST, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowFont(page, s);
}

// ---- Colour page ----

using ColorState = PageState<OLE_COLOR>;

// The palette's sixteen colours (as 0x00BBGGRR) and the system colours.
const COLORREF kPalette[VOKA_COLOR_SWATCH_COUNT] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};
struct SystemColor {
  const char* name;
  int index;
};
// The order matters: the combo is filled in this order without sorting, and its selected position
// indexes this table directly.
const SystemColor kSystemColors[] = {
    {"Button Face", COLOR_BTNFACE},   {"Button Text", COLOR_BTNTEXT}, {"Gray Text", COLOR_GRAYTEXT},
    {"Highlight", COLOR_HIGHLIGHT},   {"Window", COLOR_WINDOW},       {"Window Text", COLOR_WINDOWTEXT},
};
// The high bit of an OLE_COLOR says that the low part is a system colour index, not an RGB value;
// COLOR_BTNFACE, index 15, becomes 0x8000000F.
constexpr OLE_COLOR kSystemBit = 0x80000000u;

// Needs a valid current index. Brings the system list and the swatches in line with the edited
// colour.
void ShowColor(HWND page, ColorState* s) {
  const OLE_COLOR c = s->edited[static_cast<size_t>(s->current)];
  int system = -1;
  for (size_t i = 0; i < sizeof kSystemColors / sizeof kSystemColors[0]; ++i)
    if (c == (kSystemBit | static_cast<OLE_COLOR>(kSystemColors[i].index))) system = static_cast<int>(i);
  // A colour not in the table leaves -1 here, which clears the combo's selection.
  SendDlgItemMessageA(page, VOKA_COLOR_SYSTEM, CB_SETCURSEL, static_cast<WPARAM>(system), 0);
  // All swatches are redrawn, because the one chosen before must lose its frame as well.
  for (int i = 0; i < VOKA_COLOR_SWATCH_COUNT; ++i)
    InvalidateRect(GetDlgItem(page, VOKA_COLOR_FIRST_SWATCH + i), nullptr, TRUE);
}

void DrawSwatch(HWND page, ColorState* s, const DRAWITEMSTRUCT* d) {
  const int i = static_cast<int>(d->CtlID) - VOKA_COLOR_FIRST_SWATCH;
  if (i < 0 || i >= VOKA_COLOR_SWATCH_COUNT) return;
  RECT r = d->rcItem;
  // The comparison is on the raw value, so a system colour, having its high bit set, marks no
  // swatch even if it looks the same on screen.
  const bool chosen = s->current >= 0 && s->edited[static_cast<size_t>(s->current)] == kPalette[i];
  // An unchosen swatch gets its border painted in the button face colour, which wipes out an
  // earlier black frame.
  HBRUSH frame = CreateSolidBrush(chosen ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNFACE));
  FillRect(d->hDC, &r, frame);
  DeleteObject(frame);
  InflateRect(&r, -3, -3);
  HBRUSH fill = CreateSolidBrush(kPalette[i]);
  FillRect(d->hDC, &r, fill);
  DeleteObject(fill);
  // An edge, so that a colour like the page's own still shows.
  HBRUSH edge = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  FrameRect(d->hDC, &r, edge);
  DeleteObject(edge);
  (void)page;
}

// Adds the names in vector order to an unsorted combo, so a list position is also the property's
// index.
template <typename State>
void FillPropertyList(HWND page, State* s) {
  HWND list = GetDlgItem(page, VOKA_STOCK_PROPERTY_LIST);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (const std::string& name : s->names) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

}  // namespace

VokaPropertyPage VokaStockFontPage(const std::vector<std::string>& fontProperties) {
  VokaPropertyPage p{"Font", VokaDialogBuilder("Font", 0, 0, 250, 110, kPage), {}, nullptr, nullptr};
  p.dialog.Static("Property Name:", -1, 7, 7, 100, 9).Combo(VOKA_STOCK_PROPERTY_LIST, 7, 17, 100, 60, CBS_DROPDOWNLIST | WS_TABSTOP);
  p.dialog.Static("Font:", -1, 115, 7, 60, 9).Combo(VOKA_FONT_FACE, 115, 17, 128, 80, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP);
  // Left unsorted, unlike the face list: sorting as text would put "10" before "8".
  p.dialog.Static("Size:", -1, 7, 36, 40, 9).Combo(VOKA_FONT_SIZE, 7, 46, 50, 80, CBS_DROPDOWN | WS_TABSTOP);
  p.dialog.Button("Effects", -1, 64, 34, 82, 70, BS_GROUPBOX);
  p.dialog.Button("Bold", VOKA_FONT_BOLD, 70, 46, 70, 10, kCheck).Button("Italic", VOKA_FONT_ITALIC, 70, 60, 70, 10, kCheck);
  p.dialog.Button("Underline", VOKA_FONT_UNDERLINE, 70, 74, 70, 10, kCheck)
      .Button("Strikeout", VOKA_FONT_STRIKEOUT, 70, 88, 70, 10, kCheck);
  p.dialog.Button("Sample", -1, 152, 34, 91, 70, BS_GROUPBOX);
  p.dialog.Static("AaBbYyZz", VOKA_FONT_SAMPLE, 158, 46, 80, 52, SS_CENTER);
  // The three callbacks each hold this pointer, so the state outlives this function and lasts as
  // long as any of them does.
  auto state = std::make_shared<FontPage>();
  state->names = fontProperties;
  p.opened = [state](HWND page, IDispatch* object) {
    FontPage* s = state.get();
    // Gives back the object of an earlier opening before taking the new one.
    s->Forget();
    s->object = object;
    if (object != nullptr) object->AddRef();
    s->loaded.assign(s->names.size(), VokaFontDesc());
    s->readable.assign(s->names.size(), false);
    for (size_t i = 0; i < s->names.size() && object != nullptr; ++i) {
      VARIANT v;
      VariantInit(&v);
      // The property must come back as an object from which a font can be read; otherwise it stays
      // unreadable with a default font.
      if (SUCCEEDED(CallProperty(object, s->names[i], DISPATCH_PROPERTYGET, nullptr, &v)) && v.vt == VT_DISPATCH)
        s->readable[i] = VokaFontFromDispatch(v.pdispVal, &s->loaded[i]);
      // Releases the font object the read returned; its description has already been taken into
      // loaded.
      VariantClear(&v);
    }
    s->edited = s->loaded;
    FillPropertyList(page, s);
    std::set<std::string> faces;
    HDC dc = GetDC(page);
    EnumFontFamiliesA(dc, nullptr, AddFace, reinterpret_cast<LPARAM>(&faces));
    ReleaseDC(page, dc);
    for (const std::string& face : faces)
      SendDlgItemMessageA(page, VOKA_FONT_FACE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
    for (const char* size : kSizes)
      SendDlgItemMessageA(page, VOKA_FONT_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
    SelectProperty(page, s, 0);
  };
  p.applying = [state](HWND page) {
    FontPage* s = state.get();
    // Picks up text typed into the face or size field that no notification has stored yet.
    ReadFont(page, s);
    if (s->object == nullptr) return;
    for (size_t i = 0; i < s->names.size(); ++i) {
      if (!s->readable[i] || s->edited[i] == s->loaded[i]) continue;
      VokaFontObject* font = VokaFontObject::Create(s->edited[i]);
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_DISPATCH;
      // The variant only borrows the reference from Create, which the Release below gives back;
      // clearing the variant as well would release it twice.
      v.pdispVal = font;
      // Loaded moves on only after a successful write, so a failed one is tried again at the next
      // Apply and a written one is not repeated.
      if (SUCCEEDED(CallProperty(s->object, s->names[i], DISPATCH_PROPERTYPUT, &v, nullptr))) s->loaded[i] = s->edited[i];
      font->Release();
    }
  };
  p.message = [state](HWND page, UINT message, WPARAM wp, LPARAM) {
    FontPage* s = state.get();
    if (message == WM_DESTROY) {
      s->Forget();
      return;
    }
    if (message != WM_COMMAND || s->current < 0) return;
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    if (id == VOKA_STOCK_PROPERTY_LIST && code == CBN_SELCHANGE) {
      // Must come before the switch: the controls still show the previous property, and current
      // still points to it.
      ReadFont(page, s);
      SelectProperty(page, s, static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)));
    } else if ((id == VOKA_FONT_FACE || id == VOKA_FONT_SIZE) && (code == CBN_SELCHANGE || code == CBN_KILLFOCUS)) {
      // Losing the focus skips this step, as the field then already holds the typed text.
      if (code == CBN_SELCHANGE) {
        // The edit shows the chosen entry only after the notice.
        char text[256] = {};
        const LRESULT at = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
        if (at >= 0) SendDlgItemMessageA(page, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        SetDlgItemTextA(page, id, text);
      }
      ReadFont(page, s);
      ShowSample(page, s);
    } else if (id >= VOKA_FONT_BOLD && id <= VOKA_FONT_STRIKEOUT && code == BN_CLICKED) {
      // The range test above relies on the ids from Bold to Strikeout being consecutive.
      ReadFont(page, s);
      ShowSample(page, s);
    }
  };
  return p;
}

VokaPropertyPage VokaStockColorPage(const std::vector<std::string>& colorProperties) {
  VokaPropertyPage p{"Color", VokaDialogBuilder("Color", 0, 0, 250, 110, kPage), {}, nullptr, nullptr};
  p.dialog.Static("Property Name:", -1, 7, 7, 100, 9).Combo(VOKA_STOCK_PROPERTY_LIST, 7, 17, 100, 60, CBS_DROPDOWNLIST | WS_TABSTOP);
  p.dialog.Static("System Color:", -1, 7, 36, 100, 9).Combo(VOKA_COLOR_SYSTEM, 7, 46, 100, 80, CBS_DROPDOWNLIST | WS_TABSTOP);
  p.dialog.Static("Color Palette:", -1, 120, 7, 100, 9);
  // Lays the swatches out four to a row, with the id offset as palette index: swatch 5 is in
  // column 1, row 1, at 142, 37.
  for (int i = 0; i < VOKA_COLOR_SWATCH_COUNT; ++i)
    p.dialog.Button("", VOKA_COLOR_FIRST_SWATCH + i, 120 + (i % 4) * 22, 17 + (i / 4) * 20, 20, 18, BS_OWNERDRAW | WS_TABSTOP);
  auto state = std::make_shared<ColorState>();
  state->names = colorProperties;
  p.opened = [state](HWND page, IDispatch* object) {
    ColorState* s = state.get();
    s->Forget();
    s->object = object;
    if (object != nullptr) object->AddRef();
    s->loaded.assign(s->names.size(), 0);
    s->readable.assign(s->names.size(), false);
    for (size_t i = 0; i < s->names.size() && object != nullptr; ++i) {
      VARIANT v, n;
      VariantInit(&v);
      VariantInit(&n);
      // Converting to VT_I4 accepts other numeric types too. The converted n owns nothing, so only
      // v needs clearing.
      if (SUCCEEDED(CallProperty(object, s->names[i], DISPATCH_PROPERTYGET, nullptr, &v)) &&
          SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4))) {
        // The cast keeps the bits, so a negative long such as -2147483633 becomes the system
        // colour 0x8000000F.
        s->loaded[i] = static_cast<OLE_COLOR>(n.lVal);
        s->readable[i] = true;
      }
      VariantClear(&v);
    }
    s->edited = s->loaded;
    FillPropertyList(page, s);
    for (const SystemColor& c : kSystemColors)
      SendDlgItemMessageA(page, VOKA_COLOR_SYSTEM, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
    if (!s->names.empty()) {
      s->current = 0;
      SendDlgItemMessageA(page, VOKA_STOCK_PROPERTY_LIST, CB_SETCURSEL, 0, 0);
      ShowColor(page, s);
    }
  };
  // Reads no controls first, unlike the font page: each pick has already gone into edited.
  p.applying = [state](HWND) {
    ColorState* s = state.get();
    if (s->object == nullptr) return;
    for (size_t i = 0; i < s->names.size(); ++i) {
      if (!s->readable[i] || s->edited[i] == s->loaded[i]) continue;
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(s->edited[i]);
      if (SUCCEEDED(CallProperty(s->object, s->names[i], DISPATCH_PROPERTYPUT, &v, nullptr))) s->loaded[i] = s->edited[i];
    }
  };
  p.message = [state](HWND page, UINT message, WPARAM wp, LPARAM lp) {
    ColorState* s = state.get();
    if (message == WM_DESTROY) {
      s->Forget();
      return;
    }
    // Handled before the check on current, since the swatches need painting even when no property
    // is chosen.
    if (message == WM_DRAWITEM) {
      DrawSwatch(page, s, reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
      return;
    }
    if (message != WM_COMMAND || s->current < 0) return;
    const int id = LOWORD(wp);
    const int code = HIWORD(wp);
    const size_t current = static_cast<size_t>(s->current);
    if (id == VOKA_STOCK_PROPERTY_LIST && code == CBN_SELCHANGE) {
      const LRESULT at = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
      // A missing selection keeps the property chosen before.
      if (at >= 0 && at < static_cast<LRESULT>(s->names.size())) s->current = static_cast<int>(at);
      ShowColor(page, s);
    } else if (id == VOKA_COLOR_SYSTEM && code == CBN_SELCHANGE) {
      const LRESULT at = SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
      if (at >= 0 && at < static_cast<LRESULT>(sizeof kSystemColors / sizeof kSystemColors[0]))
        s->edited[current] = kSystemBit | static_cast<OLE_COLOR>(kSystemColors[at].index);
      ShowColor(page, s);
    } else if (id >= VOKA_COLOR_FIRST_SWATCH && id < VOKA_COLOR_FIRST_SWATCH + VOKA_COLOR_SWATCH_COUNT &&
               code == BN_CLICKED) {
      s->edited[current] = kPalette[id - VOKA_COLOR_FIRST_SWATCH];
      // Redraws the frames and also clears the system colour list, as a palette value matches none
      // of its entries.
      ShowColor(page, s);
    }
  };
  return p;
}
