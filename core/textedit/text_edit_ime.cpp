// Input methods for the rich text edit window. Start-up looks for an input
// method on the keyboard layout and, when there is one, closes it (keeping
// its conversion status) so that typing starts in direct input. The
// composition font and window are looked after on Japanese systems only;
// composition results are inserted as typed characters everywhere.
#include "core/textedit/text_edit_ime.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/locale/country.h"
#include "core/service_calls/styled_text.h"
#include "core/textedit/text_edit_internal.h"

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kCompositionMax = 260;

struct ImeState {
  int32_t mode = 0;
  bool present = false;
  RECT owner_screen{};
  bool rebreak_on_focus_loss = false;
  DWORD conversion = 0;
  DWORD sentence = 0;
  UINT clipboard_format = 0;
  HFONT text_font = 0;  // cache reference taken for the composition
  LOGFONTA text_look{};  // that font's description
  bool have_text_look = false;
  // The three buffers: the composition string with its offset, the font
  // given to the composition, and the one it had before.
  std::unique_ptr<char[]> buffer;
  uint16_t offset = 0;
  std::unique_ptr<LOGFONTA> font;
  std::unique_ptr<LOGFONTA> saved_font;
  bool font_saved = false;
};

ImeState& Ime() {
  static ImeState state;
  return state;
}

bool Japanese() { return QELGetCountry() == 81; }

void EnsureBuffers() {
  ImeState& s = Ime();
  if (!s.buffer) s.buffer = std::make_unique<char[]>(kCompositionMax + 1);
  if (!s.font) s.font = std::make_unique<LOGFONTA>();
  if (!s.saved_font) s.saved_font = std::make_unique<LOGFONTA>();
}

// The composition window at the selection start or the caret: a point in
// mode 1, a rectangle reaching the owner's bottom right in mode 2.
void PlaceWindow(HWND window, EditTextContext* c) {
  ImeState& s = Ime();
  if (s.mode == 0 || window == 0) return;
  HIMC context = ImmGetContext(window);
  if (context == 0) return;
  int32_t at = c->caret;
  if (c->selection) at = c->anchor < c->moving_end ? c->anchor : c->moving_end;
  POINT p{};
  {
    TextEditDC scope(window);
    int32_t line = c->caret_line;
    EditTextPointOfIndex(c, &p, at);
    c->caret_line = line;
    p.x = QELXLocal(p.x);
    p.y = QELYLocal(p.y);
  }
  COMPOSITIONFORM form{};
  form.ptCurrentPos = p;
  if (s.mode == 2) {
    form.dwStyle = CFS_RECT;
    POINT bottom_right{s.owner_screen.right, s.owner_screen.bottom};
    ScreenToClient(window, &bottom_right);
    form.rcArea = RECT{p.x, p.y, bottom_right.x, bottom_right.y};
  } else {
    form.dwStyle = CFS_POINT;
  }
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(window, context);
}

// Inserts the composition result, if any, as typed characters.
bool InsertResult(HWND window, EditTextContext* c) {
  ImeState& s = Ime();
  HIMC context = ImmGetContext(window);
  if (context == 0) return false;
  EnsureBuffers();
  LONG n = ImmGetCompositionString(context, GCS_RESULTSTR, nullptr, 0);
  if (n > kCompositionMax) n = kCompositionMax;
  if (n > 0) n = ImmGetCompositionString(context, GCS_RESULTSTR, s.buffer.get(), DWORD(n));
  ImmReleaseContext(window, context);
  if (n <= 0) return false;
  s.buffer[n] = 0;
  {
    TextEditDC scope(window);
    for (s.offset = 0; s.offset < n; ++s.offset)
      EditTextTypeChar(c, static_cast<uint8_t>(s.buffer[s.offset]), 1);
  }
  std::memset(s.buffer.get(), 0, kCompositionMax + 1);
  s.offset = 0;
  PlaceWindow(window, c);
  return true;
}

}  // namespace

void QELEditTextInitIME(HWND frame) {
  ImeState& s = Ime();
  s.mode = 0;
  s.present = false;
  HKL layout = GetKeyboardLayout(0);
  char description[128] = {};
  if (ImmGetDescription(layout, description, sizeof description) == 0 || description[0] == 0)
    return;
  HIMC context = ImmGetContext(frame);
  if (context != 0) {
    ImmGetConversionStatus(context, &s.conversion, &s.sentence);
    ImmSetOpenStatus(context, FALSE);
    ImmSetConversionStatus(context, s.conversion, s.sentence);
    ImmReleaseContext(frame, context);
  }
  EnsureBuffers();
  s.mode = 1;
  s.present = true;
  s.clipboard_format = RegisterClipboardFormat("IMECMD");
}

void QELEditTextFreeIME() {
  ImeState& s = Ime();
  if (s.text_font != 0) QELDeleteFont(s.text_font);
  s = ImeState{};
}

int32_t SetIMEOpen(HWND window, BOOL open) {
  HIMC context = ImmGetContext(window);
  if (context == 0) return 0;
  ImmSetOpenStatus(context, open);
  ImmReleaseContext(window, context);
  return 1;
}

int32_t qelImeMode() { return Ime().mode; }
bool qelImePresent() { return Ime().present; }
UINT qelImeClipboardFormat() { return Ime().clipboard_format; }
void qelImeSetRebreakOnFocusLoss(bool on) { Ime().rebreak_on_focus_loss = on; }

void qelImeSetMode(int32_t mode, const RECT* owner_screen) {
  ImeState& s = Ime();
  s.mode = mode;
  if (owner_screen != nullptr) s.owner_screen = *owner_screen;
}

void qelImeUseTextFont(const EditTextFont& entry) {
  if (!Japanese()) return;
  ImeState& s = Ime();
  LOGFONTA& look = s.text_look;
  look = LOGFONTA{};
  look.lfHeight = -entry.pixel_size;
  look.lfWeight = (entry.style & kEditTextBold) ? FW_BOLD : FW_NORMAL;
  look.lfItalic = (entry.style & kEditTextItalic) ? 1 : 0;
  look.lfUnderline = (entry.style & kEditTextUnderline) ? 1 : 0;
  look.lfCharSet = SHIFTJIS_CHARSET;
  std::memcpy(look.lfFaceName, entry.face, sizeof entry.face);
  look.lfFaceName[LF_FACESIZE - 1] = 0;
  s.have_text_look = true;
  HFONT font = QELLoadFontName(entry.face, entry.size, entry.style & 7u);
  if (font == 0) return;
  if (s.text_font != 0) QELDeleteFont(s.text_font);
  s.text_font = font;
  QELSetFont(font);
}

void qelImeFocusGained(HWND window, EditTextContext* c) {
  ImeState& s = Ime();
  if (!Japanese() || s.mode == 0) return;
  HIMC context = ImmGetContext(window);
  if (context == 0) return;
  EnsureBuffers();
  // The text's font when the edit gave one, else the font layer's
  // current font, else its default font.
  HFONT font = QELGetFont();
  if (font == 0) font = QELSystemFont();
  std::memset(s.font.get(), 0, sizeof(LOGFONTA));
  bool have = false;
  if (s.have_text_look) {
    *s.font = s.text_look;
    have = true;
  } else if (font != 0) {
    have = GetObject(font, sizeof(LOGFONTA), s.font.get()) > 0;
  }
  if (have) {
    s.font_saved = ImmGetCompositionFont(context, s.saved_font.get()) != 0;
    ImmSetCompositionFont(context, s.font.get());
  }
  ImmReleaseContext(window, context);
  PlaceWindow(window, c);
}

void qelImeFocusLost(HWND window, EditTextContext* c) {
  ImeState& s = Ime();
  if (!Japanese() || s.mode == 0) return;
  HIMC context = ImmGetContext(window);
  if (context == 0) return;
  if (ImmGetOpenStatus(context)) {
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    InsertResult(window, c);
  }
  if (s.font_saved) ImmSetCompositionFont(context, s.saved_font.get());
  s.font_saved = false;
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_DEFAULT;
  ImmSetCompositionWindow(context, &form);
  ImmReleaseContext(window, context);
  if (s.rebreak_on_focus_loss && s.mode == 2) {
    TextEditDC scope(window);
    BreakEditTextLines(c, 0, c->header->length);
    InvalidateRect(window, nullptr, TRUE);
  }
}

void qelImeFollowCaret(HWND window, EditTextContext* c) {
  if (Japanese()) PlaceWindow(window, c);
}

bool qelImeReport(HWND window, EditTextContext* c, WPARAM wparam, LRESULT* result) {
  if (wparam == IR_OPENCONVERT) {
    PlaceWindow(window, c);
    *result = 0;
    return true;
  }
  if (wparam == IR_STRING) {
    InsertResult(window, c);
    *result = 1;
    return true;
  }
  return false;
}
