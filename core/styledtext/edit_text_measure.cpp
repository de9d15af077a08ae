// Font metrics for styled-text layout, from the font cache unless a test
// installed its own source.
#include "core/styledtext/edit_text_measure.h"

#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"

#include <cstring>

namespace {

// Measures a font the cache keeps no entry for on the current target.
void MeasureUncached(HFONT f, EditTextFontMetrics* out) {
  HFONT previous = QELGetFont();
  QELSetFont(f);
  out->ascent = static_cast<int16_t>(QELAscent());
  out->descent = static_cast<int16_t>(QELDescent());
  out->overhang = static_cast<int16_t>(QELOverhang());
  QELCharWidths(32, 255, out->widths);
  QELSetFont(previous != 0 ? previous : QELSystemFont());
}

int CacheLoad(const char* face, int32_t pixel_height, uint8_t style, EditTextFontMetrics* out,
              HFONT* font) {
  HFONT f = QELLoadFontName(face, pixel_height, style & 7u);
  if (f == 0) return 0;
  // A text without a face (or a full cache) gets the system font, which has
  // no cache entry: it is drawn all the same, so its lines are laid out
  // with its own metrics rather than with none, which would put the
  // baseline on the rectangle's top edge.
  if (!QELGetCachedFontMetrics(f, &out->ascent, &out->descent, &out->overhang, out->widths))
    MeasureUncached(f, out);
  *font = f;
  return 1;
}

void CacheRelease(HFONT font) { QELDeleteFont(font); }

int32_t CacheDoubleWidth(const char* face, int32_t pixel_height, uint8_t style, uint8_t lead,
                         uint8_t trail) {
  HFONT f = QELLoadFontName(face, pixel_height, style & 7u);
  HFONT previous = QELGetFont();
  QELSetFont(f);
  const char text[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
  int32_t w = QELStringWidth(text);
  QELSetFont(previous);
  QELDeleteFont(f);
  return w;
}

// Fonts are measured on the drawing target: with none (no window, print
// job or caller's context being drawn into), the master window is the
// target for the load, or the screen when the program has no frame yet.
class MeasuringTarget {
 public:
  MeasuringTarget() {
    if (QELGetTargetDC() != 0) return;
    QELWindowRecord* master = QELMasterWindow();
    if (master != nullptr && master->window != 0 && QELPushWindow(master)) {
      pushed_ = true;
      return;
    }
    screen_ = GetDC(0);
    if (screen_ != 0) QELSetTargetDC(screen_);
  }
  ~MeasuringTarget() {
    if (pushed_) QELPopWindow();
    if (screen_ != 0) {
      QELClearTarget();
      ReleaseDC(0, screen_);
    }
  }
  MeasuringTarget(const MeasuringTarget&) = delete;
  MeasuringTarget& operator=(const MeasuringTarget&) = delete;

 private:
  bool pushed_ = false;
  HDC screen_ = 0;
};

const EditTextMetricsSource kCache{CacheLoad, CacheRelease, CacheDoubleWidth};
const EditTextMetricsSource* g_source = &kCache;

}  // namespace

void qelEditTextSetMetricsSource(const EditTextMetricsSource* source) {
  g_source = source != nullptr ? source : &kCache;
}

int32_t qelEditTextDrawHeight(const EditTextFont& entry) {
  int32_t size = QELIsVirtualOn() ? entry.size : entry.pixel_size;
  if (entry.style & (kEditTextSuperscript | kEditTextSubscript)) size = (size * 4 + 3) / 6;
  return size;
}

bool qelEditTextLoadMetrics(const EditTextFont& entry, EditTextFontMetrics* out, HFONT* font) {
  std::memset(out, 0, sizeof *out);
  *font = 0;
  char face[32];
  std::memcpy(face, entry.face, 32);
  face[31] = 0;
  int32_t height = qelEditTextDrawHeight(entry);
  MeasuringTarget target;
  return g_source->load(face, height, entry.style, out, font) != 0;
}

void qelEditTextReleaseFont(HFONT font) {
  if (font != 0) g_source->release(font);
}

int32_t qelEditTextDoubleWidth(const EditTextFont& entry, uint8_t lead, uint8_t trail) {
  char face[32];
  std::memcpy(face, entry.face, 32);
  face[31] = 0;
  if (g_source->double_width != nullptr) {
    int32_t height = qelEditTextDrawHeight(entry);
    MeasuringTarget target;
    return g_source->double_width(face, height, entry.style, lead, trail);
  }
  return entry.widths != nullptr ? 2 * entry.widths['a' - 32] : 0;
}
