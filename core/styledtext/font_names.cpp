// Font-name translation for texts read from elsewhere: substitutions from
// "vokafont.dat" in the Windows directory, then the installed faces, then
// the default face.
#include "core/files/text_files.h"
#include "core/fonts/font_list.h"
#include "core/locale/country.h"
#include "core/strings/string_search.h"
#include "core/styledtext/edit_text_rtf.h"

#include <cstring>
#include <string>
#include <vector>

void qelResetMacTable();

namespace {

constexpr int32_t kWindowsDirectory = 92;

struct Substitution {
  char replaced[32];
  char substitute[32];
};

struct Substitutions {
  bool tried = false;
  bool failed = false;
  std::vector<Substitution> entries;
};

Substitutions g_substitutions;

// Cuts by bytes, so the destination must hold 32 with the terminator.
void CopyCut(char* destination, const char* source, size_t n) {
  if (n > 31) n = 31;
  std::memcpy(destination, source, n);
  destination[n] = 0;
}

void LoadSubstitutions() {
  // Set before the file is opened, so a missing file is not looked for again until
  // qelResetRtfTables clears the flag.
  g_substitutions.tried = true;
  FILE* f = QELOpenAsciiFile("vokafont.dat", "r", 0, kWindowsDirectory);
  if (f == nullptr) {
    g_substitutions.failed = true;
    return;
  }
  char line[103];
  while (QELGetLine(f, line, sizeof line)) {
    const char* equal = std::strchr(line, '=');
    if (equal == nullptr) continue;
    Substitution s{};
    // The text on both sides of the equals sign is taken as it stands, blanks included; lines
    // without the sign are skipped.
    CopyCut(s.replaced, line, size_t(equal - line));
    CopyCut(s.substitute, equal + 1, std::strlen(equal + 1));
    g_substitutions.entries.push_back(s);
  }
  QELCloseAsciiFile(f);
}

}  // namespace

// The length is returned without the terminator even when nothing is copied, so a null buffer asks
// for the size: "Arial" gives 5 and needs a buffer of 6.
int32_t QELGetDefaultFontFace(char* buffer, int32_t size) {
  static const char kJapanese[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
  const char* face = QELGetCountry() == 81 ? kJapanese : "Arial";
  int32_t n = static_cast<int32_t>(std::strlen(face));
  if (buffer != nullptr && n < size) std::memcpy(buffer, face, size_t(n) + 1);
  return n;
}

int32_t QELGetDefaultFontSize() { return 12; }

// The name passes through at most one substitution and is then looked up among the installed
// faces, whose own spelling is returned. The destination must hold 32 bytes.
void QELTranslateFontName(char* destination, const char* source) {
  char name[32];
  CopyCut(name, source, strnlen(source, 31));
  if (!g_substitutions.tried) LoadSubstitutions();
  for (const Substitution& s : g_substitutions.entries) {
    if (QELNCequal(s.replaced, name)) {
      std::memcpy(name, s.substitute, 32);
      // The first match ends the search, so a substitute is not itself replaced by a later entry.
      break;
    }
  }
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  for (int32_t i = 0; list != 0 && i < count; ++i) {
    char installed[64];
    QELGetFontListName(list, i, installed, sizeof installed);
    if (QELNCequal(installed, name)) {
      CopyCut(destination, installed, std::strlen(installed));
      return;
    }
  }
  QELGetDefaultFontFace(destination, 32);
}

void qelResetRtfTables() {
  g_substitutions = Substitutions{};
  qelResetMacTable();
}
