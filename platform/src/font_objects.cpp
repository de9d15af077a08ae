// HFONT handles: logical fonts, the stock fonts, GetObject and
// DeleteObject of fonts, and each font's metrics at the pixel size a DC
// draws it with.
#include "font_internal.h"
#include "font_table.h"
#include "gdi_mapping.h"
#include "gdi_objects_internal.h"

#include "platform/handles.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace voka {
namespace {

// Pixel sizes beyond this are drawn at this size: a font a metre high on a
// printer page is still less.
constexpr int kMaxPpem = 2400;

HandleTable<FontObject>& Fonts() {
  // Never deleted, so font handles can still be looked up while the process shuts down.
  static auto* t = new HandleTable<FontObject>(HandleKind::Font);
  return *t;
}

// The stock fonts live outside the table (their handles were issued by the
// object area and are pointed at these records).
struct StockFonts {
  // Indexed by stock object id, so ids must stay below 20. The handles point straight at these
  // records, which must therefore never move.
  FontObject objects[20];
  HFONT system = 0;
};

StockFonts& Stocks() {
  static auto* s = new StockFonts();
  return *s;
}

// Clearing the record first also ends a face name that strncpy cuts at LF_FACESIZE - 1.
void FillLogFont(LOGFONTA* lf, int height, int weight, BYTE pitch, const char* face) {
  *lf = {};
  lf->lfHeight = height;
  lf->lfWeight = weight;
  lf->lfCharSet = ANSI_CHARSET;
  lf->lfPitchAndFamily = pitch;
  std::strncpy(lf->lfFaceName, face, LF_FACESIZE - 1);
}

// Derives file, face name and raster flag from lf, so it has to run again whenever lf changes. The
// file can end up null, which Measure copes with.
void Resolve(FontObject* f) {
  bool raster = false;
  f->file = FontFileFor(f->lf, &f->face_name, &raster);
  f->raster = raster;
}

bool DestroyFont(HFONT h) {
  FontObject* f = FontGet(h);
  if (f == nullptr) return false;
  // Deleting a stock font reports success but leaves the record in place.
  if (f->stock) return true;
  return Fonts().Free(h);
}

// A null buffer asks for the size needed. Otherwise at most size bytes are copied and their number
// is returned, so a short buffer gets the start of the record.
int GetFontObject(HFONT h, int size, void* out) {
  FontObject* f = FontGet(h);
  if (f == nullptr) return 0;
  if (out == nullptr) return int(sizeof(LOGFONTA));
  if (size <= 0) return 0;
  int n = std::min<int>(size, int(sizeof(LOGFONTA)));
  std::memcpy(out, &f->lf, size_t(n));
  return n;
}

// Falls back to 96 dots per inch without a DC or when the device reports none.
int DpiY(const DcRecord* dc) {
  int dpi = dc != nullptr ? GetDeviceCaps(dc->hdc, LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

// Either em or cell sets the pixel size, and em wins when positive. Works without a file as well,
// using fixed proportions and one width for every byte, so text can still be laid out.
void Measure(SizedFont* sf, FontFile* file, int cell, int em) {
  FT_Face face = file != nullptr ? file->face : nullptr;
  const TT_OS2* os2 = face != nullptr ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)) : nullptr;
  const TT_HoriHeader* hhea =
      face != nullptr ? static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)) : nullptr;
  double upem = face != nullptr && face->units_per_EM > 0 ? face->units_per_EM : 2048;
  double win_asc = os2 != nullptr ? os2->usWinAscent : upem * 0.905;
  double win_desc = os2 != nullptr ? os2->usWinDescent : upem * 0.212;
  // Guards the division below against a font whose table holds zeros.
  if (win_asc + win_desc <= 0) {
    win_asc = upem * 0.905;
    win_desc = upem * 0.212;
  }
  // A cell spans ascent plus descent, not the em. With 2048 units, ascent 1854 and descent 434, a
  // cell of 16 gives 16 * 2048 / 2288 = 14.3, so 14 pixels. Ascent then rounds to 13 and descent
  // to 3, which leaves an internal leading of 2.
  int ppem = em > 0 ? em : int(std::lround(cell * upem / (win_asc + win_desc)));
  ppem = std::clamp(ppem, 1, kMaxPpem);
  sf->ppem = ppem;
  double k = ppem / upem;
  sf->ascent = int(std::lround(win_asc * k));
  sf->descent = int(std::lround(win_desc * k));
  int height = sf->ascent + sf->descent;
  sf->internal_leading = std::max(0, height - ppem);
  if (hhea != nullptr) {
    // The part of the line gap already covered by the taller cell is taken off. Descender is
    // negative in this table, so subtracting it adds its depth.
    double gap = hhea->Line_Gap - ((win_asc + win_desc) - (hhea->Ascender - hhea->Descender));
    sf->external_leading = std::max(0, int(std::lround(gap * k)));
  }
  sf->ave_width = os2 != nullptr && os2->xAvgCharWidth > 0 ? int(std::lround(os2->xAvgCharWidth * k))
                                                           : std::max(1, ppem / 2);
  if (face != nullptr) {
    // FreeType gives positions below the baseline as negative numbers, hence the sign change. At
    // least one pixel keeps the line off the baseline.
    sf->underline_pos = std::max(1, int(std::lround(-face->underline_position * k)));
    sf->underline_thickness = std::max(1, int(std::lround(face->underline_thickness * k)));
  }
  // The face is shared by all fonts using this file, and this changes its current size, so other
  // code must set its own size before loading glyphs.
  bool sized = face != nullptr && FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem)) == 0;
  int fallback = std::max(1, ppem / 2);
  for (int c = 0; c < 256; ++c) {
    // This width stays when the face cannot be sized or the glyph does not load.
    sf->widths[c] = fallback;
    if (!sized) continue;
    FT_UInt g = FT_Get_Char_Index(face, AnsiToUnicode(uint8_t(c)));
    // Glyph 0 means the character is missing. Fonts that are not TrueType may carry their own
    // encoding, so the byte itself is tried as the code.
    if (g == 0 && file != nullptr && !file->truetype) g = FT_Get_Char_Index(face, FT_ULong(c));
    sf->glyphs[c] = g;
    // Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 480 (7.5 pixels) gives 8.
    if (FT_Load_Glyph(face, g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
      sf->widths[c] = int((face->glyph->advance.x + 32) >> 6);
  }
  sf->max_width = *std::max_element(sf->widths.begin(), sf->widths.end());
}

}  // namespace

// Runs once, before any font handle is used. Nothing inside may call FontGet, which would come
// back here while call_once is still running.
void FontsEnsureInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    GdiFontHooks hooks;
    hooks.destroy = &DestroyFont;
    hooks.get_object = &GetFontObject;
    GdiSetFontHooks(hooks);
    StockFonts& s = Stocks();
    auto stock = [&s](int id, int height, int weight, BYTE pitch, const char* face) {
      FontObject& f = s.objects[id];
      FillLogFont(&f.lf, height, weight, pitch, face);
      f.stock = true;
      Resolve(&f);
      // The handle keeps its value, so code that already holds a stock handle now reaches the font
      // record.
      HandleReplace(StockHandle(id), HandleKind::Font, &f);
    };
    stock(SYSTEM_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    stock(DEVICE_DEFAULT_FONT, 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    stock(OEM_FIXED_FONT, 12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal");
    stock(ANSI_FIXED_FONT, 13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    stock(SYSTEM_FIXED_FONT, 15, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys");
    stock(ANSI_VAR_FONT, 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    stock(DEFAULT_GUI_FONT, -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    s.system = StockHandle(SYSTEM_FONT);
  });
}

FontObject* FontGet(HFONT font) {
  FontsEnsureInit();
  // Stock handles resolve to the records of StockFonts.
  return Fonts().Get(font);
}

// A DC whose font handle no longer resolves falls back to the system font.
FontObject* FontOfDc(const DcRecord* dc) {
  if (dc != nullptr)
    if (FontObject* f = FontGet(dc->draw.font)) return f;
  return FontGet(Stocks().system);
}

// Fonts with the same file and size share one entry. Entries are never removed and are held by
// pointer, so the returned reference stays valid as the cache grows.
const SizedFont& FontSized(const FontObject* font, const DcRecord* dc) {
  static auto* cache = new std::map<std::pair<const FontFile*, int>, std::unique_ptr<SizedFont>>();
  int dpi = DpiY(dc);
  double sy = dc != nullptr ? std::fabs(ScaleY(dc->draw)) : 1.0;
  int cell = 0, em = 0;
  LONG h = font->lf.lfHeight;
  // The size follows the resolution only, not the mapping: 16 pixels at 96 dpi, 50 at 300 dpi.
  if (font->raster || h == 0) {
    // Raster faces have one size; a height of 0 asks for the default.
    cell = int(std::lround(16 * dpi / 96.0));
  } else if (h < 0) {
    // A height of -12 at a scale of 1.5 gives an em of 18. The limit is applied before the cast to
    // int, and the minimum of 1 matters because em > 0 selects this case in the key and in
    // Measure.
    em = int(std::min<double>(kMaxPpem, std::lround(-double(h) * sy)));
    if (em < 1) em = 1;
  } else {
    // A cell may be larger than kMaxPpem because the em worked out from it is smaller. Measure
    // applies the final limit.
    cell = int(std::min<double>(kMaxPpem * 2.0, std::lround(double(h) * sy)));
    if (cell < 1) cell = 1;
  }
  // Cell heights and em sizes share the cache: cells are keyed negative.
  int key = em > 0 ? em : -cell;
  auto k = std::make_pair(static_cast<const FontFile*>(font->file), key);
  auto it = cache->find(k);
  if (it != cache->end()) return *it->second;
  auto sf = std::make_unique<SizedFont>();
  Measure(sf.get(), font->file, cell, em);
  const SizedFont& ref = *sf;
  cache->emplace(k, std::move(sf));
  return ref;
}

// Adds up whole pixel advances without kerning. The cast to uint8_t keeps bytes from 0x80 up from
// becoming negative indexes.
int64_t TextDeviceWidth(const SizedFont& sf, const char* text, size_t count) {
  int64_t w = 0;
  for (size_t i = 0; i < count; ++i) w += sf.widths[uint8_t(text[i])];
  return w;
}

// Uses the size of the scale without its sign, so widths stay positive under a mirrored mapping. A
// scale of 0 gives 0 instead of a division by zero, and 15 pixels at a scale of 2 give 8.
int32_t DeviceToLogicalX(const DcRecord* dc, int64_t device) {
  double s = std::fabs(ScaleX(dc->draw));
  if (s == 0) return 0;
  return Clamp32(std::llround(double(device) / s));
}

int32_t DeviceToLogicalY(const DcRecord* dc, int64_t device) {
  double s = std::fabs(ScaleY(dc->draw));
  if (s == 0) return 0;
  return Clamp32(std::llround(double(device) / s));
}

int64_t LogicalToDeviceX(const DcRecord* dc, int64_t logical) {
  return std::llround(double(logical) * std::fabs(ScaleX(dc->draw)));
}

}  // namespace voka

using namespace voka;

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (lf == nullptr) return 0;
  FontsEnsureInit();
  auto f = std::make_unique<FontObject>();
  f->lf = *lf;
  // The caller's name may fill the whole field without a terminating zero.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  // Done before the font gets its handle, so a handle never stands for an unresolved font.
  Resolve(f.get());
  return Fonts().Add(std::move(f));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike, DWORD charset, DWORD out_precision,
                  DWORD clip_precision, DWORD quality, DWORD pitch, LPCSTR face) {
  LOGFONTA lf = {};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, since a value such as 256 would be cut to 0 by the cast.
  lf.lfItalic = BYTE(italic != 0);
  lf.lfUnderline = BYTE(underline != 0);
  lf.lfStrikeOut = BYTE(strike != 0);
  lf.lfCharSet = BYTE(charset);
  lf.lfOutPrecision = BYTE(out_precision);
  lf.lfClipPrecision = BYTE(clip_precision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitch);
  // A null face leaves the name empty.
  if (face != nullptr) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}
