// Drawing of text objects: runs of one style, lines, super- and subscripts.
#include <cstring>

#include "converter/depiction/depiction.h"
#include "converter/depiction/device_layer.h"
#include "converter/depiction/font_metrics.h"
#include "converter/store/graphic_objects.h"
#include "converter/store/text_object.h"

namespace {
constexpr int kRunBuffer = 256;
constexpr int kSuper = 0x08;
constexpr int kSub = 0x80;
}  // namespace

// Walks pairs of character and style bytes and sends each stretch with one key to HdText. A styled
// device splits runs on the low three style bits only and gets the other changes as control codes
// 1 to 5 within the text; elsewhere each change of style starts a run, and the run's y does the
// raising or lowering.
void QvxDrawTextObject(const uint8_t* o, int length) {
  HdGC* gc = HdCurrentGC();
  if (!gc || length < kTextObjectExtra) return;
  int32_t ax = GobjGet32(o, gobj::kTextX), ay = GobjGet32(o, gobj::kTextY);
  int32_t points = GobjGet32(o, gobj::kPointSize);
  int32_t h = GobjGet32(o, gobj::kLogHeight);
  if (points != 0) {
    // The division comes first and drops the remainder: res_y 300 and 12 points give 4 * 12 = 48.
    int32_t dh = gc->res_y / 72 * points;
    HdDevPoint p = HdLogToPhysUnits(dh, dh);
    // Scales the height so that it maps to dh device units: if 48 maps to 24, h becomes 96. The
    // product is taken in 64 bits so that the square cannot overflow.
    if (p.y != 0) h = static_cast<int32_t>(static_cast<int64_t>(dh) * dh / p.y);
  }
  if (h <= 0) return;
  const int32_t cw = 3 * h / 4;
  const bool styled_device = (HdDeviceFlags() & 0x10) != 0;
  int n = QvxTextObjectLength(o, length);
  int32_t y0 = ay - h / 2;
  const int32_t super_y = ay, sub_y = y0 - h / 2;
  int32_t x = ax;
  char run[kRunBuffer];
  int run_len = 0;
  int run_style = -1;
  int32_t run_x = x, run_y = y0;
  int prev_style = 0;
  auto flush = [&]() {
    if (run_len > 0) {
      run[run_len] = 0;
      HdTextSelect(cw, h, styled_device ? (run_style & 7) : run_style);
      HdText(run_x, run_y, run);
    }
    run_len = 0;
  };
  auto put = [&](int c) {
    if (run_len < kRunBuffer - 1) run[run_len++] = static_cast<char>(c);
  };
  // The extra pass at i == n supplies a zero character, which flushes the last run.
  for (int i = 0; i <= n; ++i) {
    int c = i < n ? o[gobj::kTextData + 2 * i] : 0;
    int style = i < n ? o[gobj::kTextData + 2 * i + 1] : 0;
    int key = styled_device ? (style & 7) : style;
    // One character adds at most five bytes, three toggles, a script code and itself, so breaking
    // at 248 keeps put from dropping any.
    if (c == 0 || c == 13 || key != run_style || run_len >= kRunBuffer - 8) {
      flush();
      if (c == 0) break;
      if (c == 13) {
        y0 -= h;
        x = ax;
        continue;
      }
      run_style = key;
      run_x = x;
      run_y = styled_device ? y0 : (style & kSuper) ? super_y : (style & kSub) ? sub_y : y0;
    }
    if (styled_device) {
      if ((style ^ prev_style) & 0x10) put(3);
      if ((style ^ prev_style) & 0x20) put(4);
      if ((style ^ prev_style) & 0x40) put(5);
      if (style & kSub) put(1);
      else if (style & kSuper) put(2);
    }
    prev_style = style;
    if (c >= 32) put(c);
    x += QvxCharWidth(c, cw);
  }
}
