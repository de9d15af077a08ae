// The default text font, kept program-wide and set up lazily so that code
// reading or writing sketches before any window exists sees the same font
// a window would.
#include "sketch/view/default_text_font.h"

#include "core/drawing/drawing_layer.h"
#include "core/files/resource_strings.h"
#include "core/fonts/font_list.h"
#include "core/styledtext/edit_text.h"
#include "sketch/tools/font_merge.h"
#include "core/fonts/font_cache.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/tools/attributes_common.h"
#include "sketch/tools/nostruct_drawing.h"
#include "sketch/view/arrow_drawing.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/chiral_flag.h"
#include "sketch/view/circ_arc_drawing.h"
#include "sketch/view/font_description.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/rlogic_drawing.h"
#include "sketch/view/molecule_font_table.h"

#include <cstring>

namespace {

constexpr int32_t kDefaultFaceString = 1005;
constexpr int32_t kDefaultSize = 120;
constexpr int32_t kDefaultAlign = 0x11;  // left, top

// Static storage, so it is all zero until EnsureDefault or InitDefaultTextFont fills it; g_ready
// tells the two states apart.
FontSpec g_default;
bool g_ready = false;

// Sets the font up once, whichever accessor comes first. InitDefaultFontSpec writes only through
// its argument, so raising the flag before the call does no harm.
void EnsureDefault() {
  if (g_ready) return;
  g_ready = true;
  InitDefaultFontSpec(&g_default);
}

// strncpy writes no terminator when the name fills the buffer, so the last byte is set by hand; a
// longer face name is cut.
void SetFace(FontSpec* f, const char* face) {
  std::strncpy(f->faceName, face, sizeof f->faceName - 1);
  f->faceName[sizeof f->faceName - 1] = 0;
}

}  // namespace

int InitDefaultFontSpec(FontSpec* out) {
  std::memset(out, 0, sizeof *out);
  out->fontSize = kDefaultSize;
  out->fontStyleMask = kFontAllStyleBits;
  out->fontAlign = kDefaultAlign;
  char face[64] = {};
  if (QELLoadString(kDefaultFaceString, face, sizeof face) <= 0 || !face[0]) std::strcpy(face, "Arial");
  // Before the installed-font list is built (no window yet) nothing says
  // the face is missing: the platform maps the classic faces always.
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  QELFontListEntry entry;
  // The wanted face is kept when there is no list to check it against, or when the list has it.
  // Only a list that lacks the face leads on to the substitutes below.
  if (!list || count <= 0 || QELFindFont(face, &entry)) {
    SetFace(out, face);
    return 1;
  }
  {
    char first[64] = {};
    QELGetFontListName(list, 0, first, sizeof first);
    if (first[0]) {
      SetFace(out, first);
      int32_t size = 0;
      // The 120 set above stays unless the substitute face reports a positive first size.
      if (QELGetFontSizes(first, &size, 1) > 0 && size > 0) out->fontSize = size;
      return 1;
    }
  }
  // Even on this failing path the record is complete and usable; only the return value tells that
  // no listed face was found.
  SetFace(out, "system");
  return 0;
}

void GetDefaultFontSpec(FontSpec* out) {
  EnsureDefault();
  *out = g_default;
}

void SetDefaultFontSpec(const FontSpec* font) {
  EnsureDefault();
  if (!font) return;
  MergeFontSpecInto(&g_default, font);
  // Passes on the merged record rather than the argument, whose fields may be marked as unset,
  // such as a size of -1.
  QELEditTextStyle(g_default.faceName, g_default.fontSize, static_cast<uint8_t>(g_default.fontStyle));
}

void InitDefaultTextFont() {
  FontSpec f;
  InitDefaultFontSpec(&f);
  // Raised first, so that EnsureDefault inside SetDefaultFontSpec does not look the font up a
  // second time.
  g_ready = true;
  SetDefaultFontSpec(&f);
  // These fields are written straight into the kept record after the merge, so they hold whatever
  // the merge did with them.
  g_default.fontDeviceSize = QELYLocal(g_default.fontSize);
  g_default.fontStyleMask = kFontAllStyleBits;
  g_default.fontNormal = g_default.fontSmall = g_default.fontExplicit = 0;
}

void InitFontSpecForMerge(FontSpec* out) {
  std::memset(out, 0, sizeof *out);
  out->fontSize = -1;
  out->fontStyleMask = kFontAllStyleBits;
}

// Null text counts as empty. If the table font cannot be selected, control falls through to the
// estimate, where "CH3" gives 180 by 120 and empty text 0 by 120.
void GetDefaultLabelExtent(const char* text, int32_t* width, int32_t* height) {
  int32_t n = 0;
  while (text && text[n]) ++n;
  if (QELIsVirtualOn()) {
    HFONT was = QELGetFont();
    if (SelectTableFont(AddDefaultFont())) {
      if (width) *width = QELStringWidth(text ? text : "");
      if (height) *height = QELAscent() + QELDescent();
      // The caller's font has to come back, since measuring changed the selection of the shared
      // drawing target.
      QELSetFont(was);
      return;
    }
  }
  if (width) *width = 60 * n;
  if (height) *height = 120;
}

int32_t GetDefaultTextSize() {
  int32_t size = 0;
  QELEditTextGetDefaultStyle(nullptr, &size, nullptr);
  return size;
}

void SetDefaultTextSize(int32_t size) {
  char face[40] = {};
  uint8_t style = 0;
  // Face and style are read first because QELEditTextStyle sets all three values together.
  QELEditTextGetDefaultStyle(face, nullptr, &style);
  QELEditTextStyle(face, size, style);
}

// The box starts empty and is read back after the text is built. The handle goes to the caller;
// nothing here releases it.
QELGlobalHandle MakeDefaultStyleText(const char* text, int32_t* width, int32_t* height) {
  RECT r = {0, 0, 0, 0};
  EditTextHandle t = QELEditTextFromStr(text ? text : "", &r, 0, 0);
  if (width) *width = r.right - r.left;
  if (height) *height = r.bottom - r.top;
  return t;
}
