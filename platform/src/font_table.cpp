// The classic faces, their metric-compatible replacements and the faces
// the enumeration lists, so font lists and text widths are the same on
// every machine.
#include "font_table.h"

#include <strings.h>

namespace voka {
namespace {

constexpr BYTE kSwiss = VARIABLE_PITCH | FF_SWISS;
constexpr BYTE kRoman = VARIABLE_PITCH | FF_ROMAN;
constexpr BYTE kModern = FIXED_PITCH | FF_MODERN;

// Listed faces first, in the order EnumFontFamilies reports them.
constexpr FaceMapping kFaces[] = {
    {"Arial", "Liberation Sans", true, false, kSwiss, ANSI_CHARSET},
    {"Courier New", "Liberation Mono", true, false, kModern, ANSI_CHARSET},
    {"Times New Roman", "Liberation Serif", true, false, kRoman, ANSI_CHARSET},
    {"Symbol", "DejaVu Sans", true, false, VARIABLE_PITCH | FF_DECORATIVE, SYMBOL_CHARSET},
    {"DejaVu Sans", "DejaVu Sans", true, false, kSwiss, ANSI_CHARSET},
    {"DejaVu Sans Mono", "DejaVu Sans Mono", true, false, kModern, ANSI_CHARSET},
    {"DejaVu Serif", "DejaVu Serif", true, false, kRoman, ANSI_CHARSET},
    {"System", "Liberation Sans", true, true, kSwiss, ANSI_CHARSET},
    // Other classic names, drawn by the same fonts but not listed.
    {"MS Sans Serif", "Liberation Sans", false, false, kSwiss, ANSI_CHARSET},
    {"MS Shell Dlg", "Liberation Sans", false, false, kSwiss, ANSI_CHARSET},
    {"Helv", "Liberation Sans", false, false, kSwiss, ANSI_CHARSET},
    {"Helvetica", "Liberation Sans", false, false, kSwiss, ANSI_CHARSET},
    {"Liberation Sans", "Liberation Sans", false, false, kSwiss, ANSI_CHARSET},
    {"Times", "Liberation Serif", false, false, kRoman, ANSI_CHARSET},
    {"Tms Rmn", "Liberation Serif", false, false, kRoman, ANSI_CHARSET},
    {"MS Serif", "Liberation Serif", false, false, kRoman, ANSI_CHARSET},
    {"Liberation Serif", "Liberation Serif", false, false, kRoman, ANSI_CHARSET},
    {"Courier", "Liberation Mono", false, false, kModern, ANSI_CHARSET},
    {"Fixedsys", "Liberation Mono", false, false, kModern, ANSI_CHARSET},
    {"Terminal", "Liberation Mono", false, false, kModern, OEM_CHARSET},
    {"Liberation Mono", "Liberation Mono", false, false, kModern, ANSI_CHARSET},
};

constexpr int kListed = 8;

}  // namespace

const FaceMapping* FindFaceMapping(const char* face) {
  if (face == nullptr) return nullptr;
  for (const FaceMapping& m : kFaces)
    if (strcasecmp(m.face, face) == 0) return &m;
  return nullptr;
}

const FaceMapping* ListedFaces(int* count) {
  *count = kListed;
  return kFaces;
}

}  // namespace voka
