// Which font file a logical font draws with: the fixed table of classic
// faces and their metric-compatible replacements, the DejaVu fallback, the
// files added with AddFontResource, and the loaded freetype faces.
#include "font_internal.h"
#include "font_table.h"

#include "platform/charset.h"
#include "platform/files.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <memory>
#include <strings.h>
#include <vector>

namespace voka {
namespace {

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return FT_Library(nullptr);
    return l;
  }();
  return lib;
}

// Loaded files by path and face index; never unloaded (cairo keeps
// references to the faces for its glyph caches).
std::map<std::string, std::unique_ptr<FontFile>>& Files() {
  static auto* m = new std::map<std::string, std::unique_ptr<FontFile>>();
  return *m;
}

FontFile* LoadFile(const std::string& path, int index) {
  std::string key = path + "#" + std::to_string(index);
  auto& files = Files();
  auto it = files.find(key);
  if (it != files.end()) return it->second.get();
  FT_Library lib = Library();
  if (lib == nullptr) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), index, &face) != 0) return nullptr;
  auto f = std::make_unique<FontFile>();
  f->face = face;
  f->path = path;
  f->truetype = FT_IS_SFNT(face) && FT_IS_SCALABLE(face);
  f->cairo_face = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
  FontFile* raw = f.get();
  files.emplace(key, std::move(f));
  return raw;
}

// The file fontconfig offers for a family, weight and slant.
FontFile* Match(const char* family, int weight, bool italic) {
  static bool ok = FcInit() != FcFalse;
  if (!ok) return nullptr;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  FontFile* file = nullptr;
  if (found != nullptr) {
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch) {
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      file = LoadFile(reinterpret_cast<const char*>(path), index);
    }
    FcPatternDestroy(found);
  }
  return file;
}

struct Added {
  std::string path;  // as given
  std::string family;
  FontFile* file = nullptr;
};

std::vector<Added>& AddedFiles() {
  static auto* v = new std::vector<Added>();
  return *v;
}

}  // namespace

uint32_t AnsiToUnicode(unsigned char c) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      char in = char(i);
      WCHAR out = 0;
      t[i] = MultiByteToWideChar(1252, 0, &in, 1, &out, 1) == 1 ? out : uint32_t(i);
    }
    return t;
  }();
  return table[c];
}

FontFile* AddedFontFile(const char* face) {
  for (const Added& a : AddedFiles())
    if (strcasecmp(a.family.c_str(), face) == 0) return a.file;
  return nullptr;
}

FontFile* FontFileFor(const LOGFONTA& lf, std::string* listed_face, bool* raster) {
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  *raster = false;
  if (FontFile* added = AddedFontFile(face)) {
    *listed_face = face;
    *raster = !added->truetype;
    return added;
  }
  const FaceMapping* m = FindFaceMapping(face);
  const char* family = nullptr;
  if (m != nullptr) {
    *listed_face = m->listed ? m->face : m->family;
    *raster = m->raster;
    family = m->family;
  } else {
    // Unknown faces: DejaVu of the asked pitch and family.
    int pitch = lf.lfPitchAndFamily & 0x03;
    int fam = lf.lfPitchAndFamily & 0xF0;
    if (pitch == FIXED_PITCH || fam == FF_MODERN)
      family = "DejaVu Sans Mono";
    else if (fam == FF_ROMAN)
      family = "DejaVu Serif";
    else
      family = "DejaVu Sans";
    *listed_face = family;
  }
  int weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  if (m != nullptr && m->raster) weight = FW_BOLD;
  return Match(family, weight, lf.lfItalic != 0);
}

}  // namespace voka

using namespace voka;

int AddFontResourceA(LPCSTR name) {
  if (name == nullptr || *name == 0) return 0;
  std::string path = VokaHostPath(name);
  if (path.empty()) return 0;
  for (Added& a : AddedFiles())
    if (a.path == name) return 1;
  FontFile* f = LoadFile(path, 0);
  if (f == nullptr || f->face->family_name == nullptr) return 0;
  AddedFiles().push_back({name, f->face->family_name, f});
  return 1;
}

BOOL RemoveFontResourceA(LPCSTR name) {
  if (name == nullptr) return FALSE;
  auto& v = AddedFiles();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->path == name) {
      v.erase(it);
      return TRUE;
    }
  return FALSE;
}

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig loses a few bytes while it parses its configuration once per
// process; that is not ours to fix, so the leak checker is told to ignore
// allocations made inside it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
