// Questions about the font selected in a DC: text metrics, extents and
// character widths in logical units, the face name, the character set and
// the bytes of its font file.
#include "font_internal.h"
#include "font_table.h"

#include "platform/gdi.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>

using namespace voka;

// Answers questions about a DC's font from the sized font that FontSized returns for it, whose
// measures are in device pixels and are converted to logical units last, so the answers follow the
// DC's mapping. Face name and character set come from the font object and the table of face
// mappings instead. GetFontData goes past both and reads raw bytes of the font file through
// FreeType.
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || tm == nullptr) return FALSE;
  const FontObject* f = FontOfDc(dc);
  const SizedFont& sf = FontSized(f, dc);
  *tm = {};
  tm->tmAscent = DeviceToLogicalY(dc, sf.ascent);
  tm->tmDescent = DeviceToLogicalY(dc, sf.descent);
  // The sum is converted in one go, so under a scaled mapping rounding may make it differ from
  // tmAscent + tmDescent.
  tm->tmHeight = DeviceToLogicalY(dc, sf.ascent + sf.descent);
  tm->tmInternalLeading = DeviceToLogicalY(dc, sf.internal_leading);
  tm->tmExternalLeading = DeviceToLogicalY(dc, sf.external_leading);
  tm->tmAveCharWidth = DeviceToLogicalX(dc, sf.ave_width);
  tm->tmMaxCharWidth = DeviceToLogicalX(dc, sf.max_width);
  tm->tmWeight = f->lf.lfWeight == 0 ? FW_NORMAL : f->lf.lfWeight;
  // A raster font reports bold whatever weight was requested.
  if (f->raster) tm->tmWeight = FW_BOLD;
  tm->tmOverhang = 0;
  int dpi = GetDeviceCaps(hdc, LOGPIXELSY);
  tm->tmDigitizedAspectX = dpi;
  tm->tmDigitizedAspectY = dpi;
  tm->tmFirstChar = 32;
  tm->tmLastChar = 255;
  tm->tmDefaultChar = 31;
  tm->tmBreakChar = 32;
  tm->tmItalic = f->lf.lfItalic;
  tm->tmUnderlined = f->lf.lfUnderline;
  tm->tmStruckOut = f->lf.lfStrikeOut;
  const FaceMapping* m = FindFaceMapping(f->face_name.c_str());
  BYTE pf = m != nullptr ? m->pitch_family : BYTE(VARIABLE_PITCH | FF_SWISS);
  // The documented oddity: the "fixed" bit is set for variable pitch.
  BYTE bits = (pf & 0x03) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH;
  if (!f->raster) bits |= TMPF_VECTOR | TMPF_TRUETYPE;
  // The family nibble is kept and the low bits are rebuilt. A variable-pitch Swiss outline font,
  // 0x22, becomes 0x20 | 0x01 | 0x02 | 0x04 = 0x27.
  tm->tmPitchAndFamily = BYTE((pf & 0xF0) | bits);
  tm->tmCharSet = m != nullptr ? m->charset : ANSI_CHARSET;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  const SizedFont& sf = FontSized(FontOfDc(dc), dc);
  size->cx = DeviceToLogicalX(dc, TextDeviceWidth(sf, text, size_t(count)));
  // The height is that of the font, so an empty string still measures one line high.
  size->cy = DeviceToLogicalY(dc, sf.ascent + sf.descent);
  return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(hdc, text, count, size);
}

BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT out) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr || out == nullptr || first > last || last > 255) return FALSE;
  const SizedFont& sf = FontSized(FontOfDc(dc), dc);
  // The caller's array must hold last - first + 1 entries: 'A' to 'C' fills out[0] to out[2].
  for (UINT c = first; c <= last; ++c) out[c - first] = DeviceToLogicalX(dc, sf.widths[c]);
  return TRUE;
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT out) {
  return GetCharWidth32A(hdc, first, last, out);
}

int GetTextFaceA(HDC hdc, int count, LPSTR name) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return 0;
  const std::string& face = FontOfDc(dc)->face_name;
  // Without a buffer the answer is the size needed, terminator included; with one it is the
  // characters copied, terminator excluded.
  if (name == nullptr) return int(face.size()) + 1;
  if (count <= 0) return 0;
  // Cut to leave room for the terminator: "Arial" with a count of 4 stores "Ari" and returns 3.
  size_t n = std::min(face.size(), size_t(count - 1));
  std::memcpy(name, face.data(), n);
  name[n] = 0;
  return int(n);
}

int GetTextCharset(HDC hdc) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return DEFAULT_CHARSET;
  const FontObject* f = FontOfDc(dc);
  const FaceMapping* m = FindFaceMapping(f->face_name.c_str());
  // The mapped face decides before the character set that was requested.
  if (m != nullptr) return m->charset;
  return f->lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f->lf.lfCharSet;
}

// Table 0 stands for the whole file. A tag such as "head" arrives as 0x64616568 and is turned into
// 0x68656164, the order FreeType expects.
DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, LPVOID buffer, DWORD size) {
  DcRecord* dc = DcGet(hdc);
  if (dc == nullptr) return GDI_ERROR;
  const FontObject* f = FontOfDc(dc);
  if (f->raster || f->file == nullptr || !f->file->truetype) return GDI_ERROR;
  // The table tag is given in file byte order.
  FT_ULong tag = table == 0 ? 0
                            : FT_ULong((table & 0xFF) << 24 | ((table >> 8) & 0xFF) << 16 |
                                       ((table >> 16) & 0xFF) << 8 | (table >> 24));
  FT_ULong length = 0;
  // With a length of 0 FreeType loads nothing and only reports the table's size.
  if (FT_Load_Sfnt_Table(f->file->face, tag, 0, nullptr, &length) != 0) return GDI_ERROR;
  if (offset > length) return GDI_ERROR;
  FT_ULong avail = length - offset;
  // A null buffer or zero size asks how many bytes follow the offset.
  if (buffer == nullptr || size == 0) return DWORD(avail);
  FT_ULong want = std::min<FT_ULong>(avail, size);
  // Reached when the offset is exactly at the end. Passing 0 on would make FreeType take the call
  // as a size query and report the full length as if it had been copied.
  if (want == 0) return 0;
  if (FT_Load_Sfnt_Table(f->file->face, tag, FT_Long(offset), static_cast<FT_Byte*>(buffer), &want) != 0)
    return GDI_ERROR;
  return DWORD(want);
}
