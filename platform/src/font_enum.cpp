// Enumerating faces: the fixed set of listed faces and the faces of added
// font files, each with a logical font and metrics at a typical size.
#include "font_internal.h"
#include "font_table.h"

#include "platform/gdi.h"

#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace voka {
namespace {

// What Report needs to know of a face. The raster flag decides the sign of the height, the font
// type passed to the callback and whether Enumerate goes through several styles.
struct Listed {
  std::string face;
  BYTE pitch_family;
  BYTE charset;
  bool raster;
};

// Copies the table before the first callback runs, so the loop works on its own list.
std::vector<Listed> AllFaces() {
  std::vector<Listed> out;
  int n = 0;
  const FaceMapping* faces = ListedFaces(&n);
  for (int i = 0; i < n; ++i)
    out.push_back({faces[i].face, faces[i].pitch_family, faces[i].charset, faces[i].raster});
  return out;
}

// One call of the callback for a face in a style; its result.
int Report(HDC hdc, const Listed& face, int weight, bool italic, FONTENUMPROCA proc, LPARAM data) {
  LOGFONTA lf = {};
  // A positive height asks for a cell and a negative one for an em: raster faces get a 16 pixel
  // cell, outline faces a 16 pixel em.
  lf.lfHeight = face.raster ? 16 : -16;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfCharSet = face.charset;
  lf.lfOutPrecision = face.raster ? 1 : 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = face.pitch_family;
  // The last byte stays zero from the initialisation and ends a name that fills the field.
  std::strncpy(lf.lfFaceName, face.face.c_str(), LF_FACESIZE - 1);
  TEXTMETRICA tm = {};
  HFONT font = CreateFontIndirectA(&lf);
  // Without a DC from the caller, a temporary information context does the measuring and is
  // deleted below.
  HDC measure = hdc != 0 ? hdc : CreateICA("DISPLAY", nullptr, nullptr, nullptr);
  // If either handle is missing, the callback still runs, with metrics of zero.
  if (font != 0 && measure != 0) {
    HGDIOBJ old = SelectObject(measure, font);
    GetTextMetricsA(measure, &tm);
    // The font has to leave the DC before it is deleted, and the caller's DC gets its own font
    // back.
    SelectObject(measure, old);
  }
  if (measure != hdc && measure != 0) DeleteDC(measure);
  if (font != 0) DeleteObject(font);
  DWORD type = face.raster ? RASTER_FONTTYPE : TRUETYPE_FONTTYPE;
  return proc(&lf, &tm, type, data);
}

// Returns the last callback result, and a 0 from the callback stops at once. A family that is not
// listed gives 1 without a call.
int Enumerate(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM data, bool styles) {
  if (proc == nullptr) return 0;
  FontsEnsureInit();
  int result = 1;
  for (const Listed& f : AllFaces()) {
    if (family != nullptr && strcasecmp(family, f.face.c_str()) != 0) continue;
    if (family != nullptr && styles && !f.raster) {
      // Bit 0 of the index selects italic: normal, normal italic, bold, bold italic.
      static const int kWeights[] = {FW_NORMAL, FW_NORMAL, FW_BOLD, FW_BOLD};
      for (int s = 0; s < 4; ++s) {
        result = Report(hdc, f, kWeights[s], (s & 1) != 0, proc, data);
        if (result == 0) return 0;
      }
      return result;
    }
    // Raster faces are reported as bold because FontFileFor picks the bold file for them.
    result = Report(hdc, f, f.raster ? FW_BOLD : FW_NORMAL, false, proc, data);
    if (result == 0) return 0;
    if (family != nullptr) return result;
  }
  return result;
}

}  // namespace
}  // namespace voka

using namespace voka;

int EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM data) {
  if (family != nullptr && *family == 0) family = nullptr;
  return Enumerate(hdc, family, proc, data, true);
}

// Unlike EnumFontFamiliesA, a named face is reported once and not in each style.
int EnumFontsA(HDC hdc, LPCSTR face, FONTENUMPROCA proc, LPARAM data) {
  if (face != nullptr && *face == 0) face = nullptr;
  return Enumerate(hdc, face, proc, data, false);
}
