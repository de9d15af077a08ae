// Character widths for the label layout. Codes outside the record and
// records that are not loaded give the nominal width.
#include "converter/depiction/font_metrics.h"

#include <cstdio>

#include "converter/depiction/device_layer.h"
#include "platform/byte_order.h"

namespace {
uint16_t g_records[2][kMetricsBytes / 2];
}

int QvxLoadFontMetrics(const char* path, int record) {
  if (record < 0 || record > 1) return 0;
  g_records[record][0] = 0;
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return 0;
  uint8_t bytes[kMetricsBytes];
  size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  if (n != sizeof bytes) return 0;
  for (int i = 0; i < kMetricsBytes / 2; ++i) g_records[record][i] = voka::GetLE16(bytes + 2 * i);
  // A record without a divisor would divide by zero: treat it as absent.
  if (g_records[record][0] == 0 || g_records[record][2] == 0) {
    g_records[record][0] = 0;
    return 0;
  }
  return 1;
}

void QvxUnloadFontMetrics() {
  g_records[0][0] = 0;
  g_records[1][0] = 0;
}

int32_t QvxCharWidth(int code, int32_t nominal) {
  const uint16_t* r = g_records[1];
  int face = 0;
  if (HdGC* gc = HdCurrentGC()) face = gc->text_style & 7;
  if (face == 2 || face == 4 || r[0] == 0 || code <= 32 || code > kMetricsLastCode) return nominal;
  return static_cast<int32_t>(static_cast<int64_t>(nominal) * r[code - 29] / r[2]);
}
