// The drawing colour table.
#include "sketch/tools/draw_colors.h"

#include "core/drawing/drawing_layer.h"
#include "core/files/resource_data.h"
#include "platform/byte_order.h"

namespace {

constexpr int32_t kColorTableResource = 15000;
// 8 colours of 3 components with 2 bytes each: 48 bytes.
constexpr uint32_t kColorTableBytes = kDrawColorCount * 3 * 2;

// Filled on the first lookup. Until a load succeeds g_loaded stays false, so each lookup tries the
// resource again.
COLORREF g_colors[kDrawColorCount] = {};
bool g_loaded = false;

}  // namespace

void LoadDrawColorTable() {
  uint32_t size = 0;
  HGLOBAL res = QELExternalLoadExternalData2(RT_RCDATA, kColorTableResource, 0, &size);
  if (!res) return;
  const auto* bytes = static_cast<const uint8_t*>(QELLockResource(res));
  // A resource that is too short is refused as a whole, which keeps the reads below within its
  // bytes.
  if (bytes && size >= kColorTableBytes) {
    for (int32_t k = 0; k < kDrawColorCount; ++k) {
      int32_t rgb[3];
      // Components lie in sequence as little-endian 16-bit values: the second component of the
      // third colour (k 2, c 1) starts at byte 14.
      for (int32_t c = 0; c < 3; ++c) rgb[c] = voka::GetLE16s(bytes + (k * 3 + c) * 2);
      QELMakeRGBColor(&g_colors[k], rgb[0], rgb[1], rgb[2]);
    }
    g_loaded = true;
  }
  QELUnlockResource(res);
  QELFreeResource(res);
}

COLORREF GetPaletteColor(int32_t n) {
  if (!g_loaded) LoadDrawColorTable();
  return n >= 1 && n <= kDrawColorCount ? g_colors[n - 1] : RGB(0, 0, 0);
}

int32_t FindPaletteColor(COLORREF colour) {
  if (!g_loaded) LoadDrawColorTable();
  for (int32_t k = 0; k < kDrawColorCount; ++k)
    if (g_colors[k] == colour) return k + 1;
  return 0;
}

int32_t ColorPopupItem(COLORREF colour) {
  int32_t n = FindPaletteColor(colour);
  return n ? n : kOtherColorItem;
}
