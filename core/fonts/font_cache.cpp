// The font cache: entries shared by face, size, style and mapping, their
// reference counts, the second-chance reuse of unreferenced entries, the
// screen and printer width tables, and old-size conversion.
#include "core/fonts/font_cache.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_list.h"
#include "core/fonts/font_state.h"
#include "core/locale/country.h"
#include "core/service_calls/dialogs_menus_controls.h"

#include <cstring>
#include <new>
#include <strings.h>

namespace {

// Hands out shared fonts and keeps them in a vector of entries. QELLoadFontName returns the font
// of a matching entry and counts the reference; otherwise it takes a slot, creates the font and
// measures it by making it current for a moment. QELDeleteFont gives a reference back, and at zero
// the font goes but the entry stays, ready for the same request or for the sweep. Printer metrics
// are built separately, on the DC set by QELSetFontPrinterIC. Growing the vector can move the
// entries, so pointers to them must not be held across a load.
constexpr int32_t kInitialEntries = 20;
constexpr int32_t kKeepMark = 0x8000;
constexpr int32_t kPrinterWidths = 260;
constexpr int32_t kScreenWidths = 224;

bool ReadSetting(const char* key, const char* match) {
  char value[5] = {};
  GetProfileString("VOKA", key, "", value, sizeof value);
  return strcasecmp(value, match) == 0;
}

void ClearEntry(QELFontCacheEntry& e) {
  e.face[0] = 0;
  e.style = 0;
  e.size = 0;
  e.font = 0;
  e.ref_count = 0;
  e.system = 0;
  e.virtual_flag = 0;
  e.recently_used = 0;
  e.printer_valid = 0;
}

// Whether an entry's face is the face asked for: names are kept cut to the
// entry's 31 characters, so a longer name is compared as it was stored (it
// would otherwise never be found and every request would add an entry).
bool SameFace(const QELFontCacheEntry& e, const char* face) {
  return e.face[0] != 0 && strncasecmp(e.face, face, sizeof e.face - 1) == 0 &&
         std::strlen(e.face) == strnlen(face, sizeof e.face - 1);
}

// Second chance: an unreferenced entry without a font is taken unless it
// was used since the sweep last passed it.
int32_t ReuseSlot() {
  QELFontState& s = qelFonts();
  int32_t n = int32_t(s.entries.size());
  if (n == 0) return -1;
  // Two laps and one step are enough: with 20 free entries all marked as used, probes 1 to 20
  // clear the marks and probe 21 takes the entry where the sweep began.
  for (int32_t probe = 0; probe < 2 * n + 1; ++probe) {
    int32_t i = s.sweep % n;
    QELFontCacheEntry& e = s.entries[size_t(i)];
    s.sweep = (i + 1) % n;
    if (e.font != 0 || (e.ref_count & ~kKeepMark) != 0 || (e.ref_count & kKeepMark) != 0) continue;
    if (e.recently_used) {
      e.recently_used = 0;
      continue;
    }
    e.printer_valid = 0;
    e.face[0] = 0;
    return i;
  }
  return -1;
}

int32_t GetSlot() {
  QELFontState& s = qelFonts();
  int32_t i = ReuseSlot();
  if (i < 0) {
    try {
      s.entries.emplace_back();
    } catch (const std::bad_alloc&) {
      return -1;
    }
    i = int32_t(s.entries.size()) - 1;
    ClearEntry(s.entries.back());
  }
  QELFontCacheEntry& e = s.entries[size_t(i)];
  // A reused entry keeps its table. Zero filling matters because only codes 32 to 255 are measured
  // later; a failed allocation leaves null, which the width functions check for.
  if (!e.printer_widths) e.printer_widths.reset(new (std::nothrow) int32_t[kPrinterWidths]());
  return i;
}

void MeasureEntry(int32_t index) {
  QELFontState& s = qelFonts();
  HFONT remembered = s.current;
  // Measuring goes through the current font, so the entry's face and font must be set first or
  // QELSetFont would not find the entry.
  QELSetFont(s.entries[size_t(index)].font);
  QELFontCacheEntry& e = s.entries[size_t(index)];
  e.screen_ascent = int16_t(QELAscent());
  e.screen_descent = int16_t(QELDescent());
  e.screen_overhang = int16_t(QELOverhang());
  if (!e.screen_widths) e.screen_widths.reset(new (std::nothrow) int32_t[kScreenWidths]());
  if (e.screen_widths) QELCharWidths(32, 255, e.screen_widths.get());
  QELSetFont(remembered != 0 ? remembered : QELSystemFont());
}

}  // namespace

QELFontState& qelFonts() {
  static QELFontState s;
  return s;
}

bool qelPrinterMetricsApply() {
  QELFontState& s = qelFonts();
  // The negative index has to be ruled out before entries is indexed below, and
  // QELRefreshFontMetrics relies on this test too.
  if (!s.printer_option || s.current == 0 || s.current_index < 0) return false;
  if (QELGetCountry() == 81 || s.printer_ic == 0) return false;
  if (s.entries[size_t(s.current_index)].system) return false;
  return QELIsVirtualOn() && !QELIsPrintingOn();
}

void qelBuildPrinterWidths(int32_t index) {
  QELFontState& s = qelFonts();
  if (s.printer_ic == 0 || index < 0 || index >= int32_t(s.entries.size())) return;
  QELFontCacheEntry& e = s.entries[size_t(index)];
  HGDIOBJ old = SelectObject(s.printer_ic, e.font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(s.printer_ic, &tm);
  e.printer_ave_width = tm.tmAveCharWidth;
  e.printer_height = tm.tmHeight;
  e.printer_ascent = tm.tmAscent;
  e.printer_ext_leading = tm.tmExternalLeading;
  e.printer_int_leading = tm.tmInternalLeading;
  e.printer_overhang = tm.tmOverhang;
  if (e.printer_widths) {
    for (int c = 32; c <= 255; ++c) {
      char ch = char(c);
      SIZE sz = {0, 0};
      GetTextExtentPoint32A(s.printer_ic, &ch, 1, &sz);
      e.printer_widths[c] = sz.cx;
    }
  }
  // Set even when there is no width table: the metrics above can still be used, and PrinterWidth
  // then returns 0.
  e.printer_valid = 1;
  (void)old;
  // Leaves the stock font selected, so that the cached font is not still held by this DC when it
  // is deleted.
  SelectObject(s.printer_ic, GetStockObject(SYSTEM_FONT));
}

void QELInitFontCache() {
  QELFontState& s = qelFonts();
  if (s.initialised) return;
  s.entries.clear();
  s.entries.resize(kInitialEntries);
  for (QELFontCacheEntry& e : s.entries) ClearEntry(e);
  s.convert_by_printer = ReadSetting("FontConvertByPrinter", "YES");
  s.round_converted = !ReadSetting("RoundConvertedFont", "NO");
  s.advances.reserve(512);
  s.sweep = 0;
  s.initialised = true;
}

void QELFreeFontCache() {
  QELFontState& s = qelFonts();
  if (s.printer_ic != 0) DeleteDC(s.printer_ic);
  s.printer_ic = 0;
  // Fonts still referenced are deleted too: nothing outlives the cache.
  for (QELFontCacheEntry& e : s.entries)
    if (e.font != 0) DeleteObject(e.font);
  s.entries.clear();
  s.entries.shrink_to_fit();
  s.advances.clear();
  s.advances.shrink_to_fit();
  s.current = 0;
  s.current_index = -1;
  s.initialised = false;
}

HFONT QELCreateFont(const char* face, int32_t height, uint32_t style) {
  if (face == nullptr) return 0;
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  if (list == 0) return 0;
  auto* entries = static_cast<QELFontListEntry*>(GlobalLock(list));
  if (entries == nullptr) return 0;
  DWORD charset = DEFAULT_CHARSET, pitch = DEFAULT_PITCH;
  for (int32_t i = 0; i < count; ++i)
    if (std::strncmp(entries[i].face, face, 32) == 0) {
      charset = DWORD(entries[i].charset);
      pitch = DWORD(entries[i].pitch_family);
      break;
    }
  GlobalUnlock(list);
  // A negative height asks CreateFontA for character height, without internal leading: 120 here
  // becomes -120. QELSubtractInternalLeading passes a negative value to get cell height instead.
  return CreateFontA(-height, 0, 0, 0, (style & kQELBold) ? FW_BOLD : FW_NORMAL, (style & kQELItalic) != 0,
                     (style & kQELUnderline) != 0, 0, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, pitch, face);
}

HFONT QELLoadFontName(const char* face, int32_t size, uint32_t style) {
  QELFontState& s = qelFonts();
  if (!s.initialised) QELInitFontCache();
  if (face == nullptr || face[0] == 0) return QELSystemFont();
  // Part of the key: the same face and size under the other mapping gets an entry of its own.
  int32_t v = QELIsVirtualOn() ? 1 : 0;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    QELFontCacheEntry& e = s.entries[i];
    if (SameFace(e, face) && e.style == style && e.size == size && e.virtual_flag == v) {
      e.ref_count += 1;
      e.recently_used = 1;
      if (e.font == 0) {
        e.font = QELCreateFont(face, size, style);
        // An entry whose font could not be made when it was first asked for
        // was never measured: without metrics its text would be laid out
        // with its baseline on the top edge.
        if (e.font != 0 && e.screen_ascent == 0 && e.screen_descent == 0) MeasureEntry(int32_t(i));
      }
      return e.font;
    }
  }
  int32_t i = GetSlot();
  if (i < 0) return QELSystemFont();
  QELFontCacheEntry& e = s.entries[size_t(i)];
  std::strncpy(e.face, face, sizeof e.face - 1);
  e.face[sizeof e.face - 1] = 0;
  e.style = style;
  e.size = size;
  e.ref_count = 1;
  e.recently_used = 1;
  e.virtual_flag = v;
  e.printer_valid = 0;
  e.font = QELCreateFont(face, size, style);
  // Has to be known before MeasureEntry, whose QELSetFont call consults this flag when deciding
  // whether printer metrics apply.
  e.system = strcasecmp(face, "system") == 0 ? 1 : 0;
  if (e.font != 0) MeasureEntry(i);
  return s.entries[size_t(i)].font;
}

void QELDeleteFont(HFONT font) {
  QELFontState& s = qelFonts();
  if (font == 0) return;
  // The font must leave both DCs before DeleteObject. This happens whatever the count, so giving
  // back one of two references also leaves no current font until the next QELSetFont.
  if (font == s.current && qelGetDrawingDC() != 0) {
    HGDIOBJ system = GetStockObject(SYSTEM_FONT);
    if (HDC t = QELGetTargetDC()) SelectObject(t, system);
    SelectObject(qelGetDrawingDC(), system);
    s.current = 0;
    s.current_index = -1;
  }
  QELFontCacheEntry* e = QELFindFontEntry(font);
  if (e == nullptr) return;
  int32_t count = e->ref_count & ~kKeepMark;
  if (count <= 0) return;  // given back more often than taken
  e->ref_count = count - 1;
  if (e->ref_count == 0) {
    if (font == s.current) {
      s.current = 0;
      s.current_index = -1;
    }
    DeleteObject(e->font);
    // Face, size and metrics stay, so the same request later only has to create the font again,
    // unless the sweep has taken the entry.
    e->font = 0;
  }
}

void QELKeepFont(HFONT font, int keep) {
  QELFontCacheEntry* e = QELFindFontEntry(font);
  if (e == nullptr) return;
  if (keep) {
    e->ref_count |= kKeepMark;
    return;
  }
  e->ref_count &= ~kKeepMark;
  // With no references left, removing the mark is the last chance to delete the font.
  if (e->ref_count == 0 && e->font != 0) {
    DeleteObject(e->font);
    e->font = 0;
  }
}

// Only looks: no reference is taken, and the entry found may have no font, in which case
// QELFontCacheFont returns 0 for its index.
int QELFindFontCacheEntry(const char* face, int32_t size, uint32_t style, int32_t* index) {
  QELFontState& s = qelFonts();
  int32_t v = QELIsVirtualOn() ? 1 : 0;
  if (face != nullptr)
    for (size_t i = 0; i < s.entries.size(); ++i) {
      const QELFontCacheEntry& e = s.entries[i];
      if (SameFace(e, face) && e.size == size && e.style == style && e.virtual_flag == v) {
        if (index != nullptr) *index = int32_t(i);
        return 1;
      }
    }
  if (index != nullptr) *index = -1;
  return 0;
}

HFONT QELFontCacheFont(int32_t index) {
  QELFontState& s = qelFonts();
  if (index < 0 || index >= int32_t(s.entries.size())) return 0;
  return s.entries[size_t(index)].font;
}

QELFontCacheEntry* QELFindFontEntry(HFONT font) {
  if (font == 0) return nullptr;
  for (QELFontCacheEntry& e : qelFonts().entries)
    if (e.font == font && e.face[0] != 0) return &e;
  return nullptr;
}

int32_t qelRoundConvertedSize(int32_t h) {
  if (!qelFonts().round_converted) return h;
  // 84 becomes 89 / 10 * 10 = 80, and 85 becomes 90.
  return ((h + 5) / 10) * 10;
}

int32_t QELSubtractInternalLeading(const char* face, int32_t size, uint32_t style) {
  QELFontState& s = qelFonts();
  // The negated size makes QELCreateFont ask for cell height, so subtracting the leading below
  // yields character height: a cell of 120 with 20 of leading gives 100. If no font can be made,
  // the size comes back unrounded.
  HFONT font = QELCreateFont(face, -size, style);
  if (font == 0) return size;
  TEXTMETRICA tm = {};
  if (s.convert_by_printer && s.printer_ic != 0) {
    HGDIOBJ old = SelectObject(s.printer_ic, font);
    GetTextMetricsA(s.printer_ic, &tm);
    SelectObject(s.printer_ic, old);
  } else {
    HDC dc = GetDC(0);
    // QELMapTo720 changes the mapping of a screen DC that is only borrowed, so its state is saved
    // here and restored before the release.
    SaveDC(dc);
    QELMapTo720(dc);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    RestoreDC(dc, -1);
    ReleaseDC(0, dc);
  }
  DeleteObject(font);
  return qelRoundConvertedSize(tm.tmHeight - tm.tmInternalLeading);
}

void QELSetFontPrinterIC(HDC ic) {
  QELFontState& s = qelFonts();
  // The cache owns ic from here on and deletes the one it replaces, unless the same handle is
  // passed again.
  if (s.printer_ic != 0 && s.printer_ic != ic) DeleteDC(s.printer_ic);
  s.printer_ic = ic;
  // Tables measured on the earlier printer no longer count; until QELRefreshFontMetrics rebuilds
  // the current one, widths come from the target DC.
  for (QELFontCacheEntry& e : s.entries) e.printer_valid = 0;
  if (ic != 0) QELMapTo720(ic);
}

void QELMapTo720(HDC dc) {
  SetMapMode(dc, MM_TEXT);
  SetMapMode(dc, MM_ANISOTROPIC);
  // Ten inches of pixels span 7200 units, so a unit is a tenth of a point: at 96 pixels per inch,
  // 960 pixels for 7200 units put a size of 120 at 16 pixels. The extents take effect only because
  // the mode is anisotropic.
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX) * 10, GetDeviceCaps(dc, LOGPIXELSY) * 10, nullptr);
  SetWindowExtEx(dc, 7200, 7200, nullptr);
}

void QELSetPrinterMetrics(int on) { qelFonts().printer_option = on != 0; }
int QELGetPrinterMetrics() { return qelFonts().printer_option ? 1 : 0; }

int QELGetCachedFontMetrics(HFONT font, int16_t* ascent, int16_t* descent, int16_t* overhang,
                            int32_t* widths) {
  const QELFontCacheEntry* e = QELFindFontEntry(font);
  if (e == nullptr) return 0;
  if (ascent != nullptr) *ascent = e->screen_ascent;
  if (descent != nullptr) *descent = e->screen_descent;
  if (overhang != nullptr) *overhang = e->screen_overhang;
  // The buffer must hold 224 values; without a table it is left untouched and the call still
  // returns 1.
  if (widths != nullptr && e->screen_widths) std::memcpy(widths, e->screen_widths.get(), kScreenWidths * sizeof(int32_t));
  return 1;
}

int32_t qelFontCacheCount() { return int32_t(qelFonts().entries.size()); }

const QELFontCacheEntry* qelFontCacheEntryAt(int32_t index) {
  QELFontState& s = qelFonts();
  if (index < 0 || index >= int32_t(s.entries.size())) return nullptr;
  return &s.entries[size_t(index)];
}
