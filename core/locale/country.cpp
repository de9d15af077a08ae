// The country setting. Japanese systems are recognised by the country code
// or by the country's name, whichever the profile gives.
#include "core/locale/country.h"

#include "core/locale/default_font_seam.h"
#include "core/strings/string_search.h"
#include "platform/platform.h"

namespace {

constexpr int32_t kJapan = 81;

int32_t g_country = 1;

// The Japanese Gothic system face, in code page 932.
const char kGothicFace[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

}  // namespace

int QELInitCountry() {
  int32_t code = static_cast<int32_t>(GetProfileInt("intl", "iCountry", 1));
  char name[15];
  GetProfileString("intl", "sCountry", "United States", name, sizeof name);
  g_country = (code == kJapan || QELNCstrncmp(name, "Japan", 5) == 0) ? kJapan : 1;
  // A Japanese system runs in the Shift-JIS code page.
  VokaSetCodePage(g_country == kJapan ? 932 : 1252);
  if (g_country == kJapan) {
    QELSetDefaultTextFontEntry(kGothicFace, 140);
  } else {
    QELSetDefaultTextFontEntry("Arial", 120);
  }
  return g_country != 1 ? 1 : 0;
}

int32_t QELGetCountry() { return g_country; }

int QELIsJapanese() { return g_country == kJapan ? 1 : 0; }

int32_t QELGetIntlCountry() {
  return static_cast<int32_t>(GetProfileInt("intl", "iCountry", 1));
}
