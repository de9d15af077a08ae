// A fixed screen resolution and a fixed width table for styled-text tests,
// so that results do not depend on the fonts of the machine.
#pragma once

#include "core/drawing/drawing_layer.h"
#include "core/styledtext/edit_text_internal.h"
#include "core/styledtext/edit_text_measure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/byte_order.h"

namespace styledtext_test {

// Every character is 6/10 of the pixel height wide but 'W' (twice that)
// and the blank (half); ascent 8/10, descent 2/10.
inline int FixedLoad(const char*, int32_t h, uint8_t, EditTextFontMetrics* out, HFONT* font) {
  for (int c = 32; c < 256; ++c) out->widths[c - 32] = h * 6 / 10;
  out->widths['W' - 32] = h * 12 / 10;
  out->widths[' ' - 32] = h * 3 / 10;
  out->ascent = static_cast<int16_t>(h * 8 / 10);
  out->descent = static_cast<int16_t>(h - h * 8 / 10);
  out->overhang = 0;
  *font = static_cast<HFONT>(1000 + h);
  return 1;
}
inline void FixedRelease(HFONT) {}
// Double-byte characters are as wide as the font is high.
inline int32_t FixedDouble(const char*, int32_t h, uint8_t, uint8_t, uint8_t) { return h; }

class StyledText : public ::testing::Test {
 protected:
  void SetUp() override {
    QELQueryRes(&res_x_, &res_y_);
    QELSetRes(96, 96);
    static const EditTextMetricsSource source{FixedLoad, FixedRelease, FixedDouble};
    qelEditTextSetMetricsSource(&source);
    saved_default_ = qelEditTextDefaultStyle();
    saved_current_ = qelEditTextCurrentStyle();
    QELEditTextStyle("Arial", 120, 0);
  }
  void TearDown() override {
    for (EditTextHandle h : texts_) QELEditTextDelete(h);
    qelEditTextSetMetricsSource(nullptr);
    qelEditTextDefaultStyle() = saved_default_;
    qelEditTextCurrentStyle() = saved_current_;
    QELSetRes(res_x_, res_y_);
  }
  // A text owned by the fixture.
  EditTextHandle Make(const char* s) {
    RECT r;
    EditTextHandle h = QELEditTextFromStr(s, &r, 0, 0);
    texts_.push_back(h);
    return h;
  }
  EditTextHandle Keep(EditTextHandle h) {
    texts_.push_back(h);
    return h;
  }
  static std::string Plain(EditTextHandle h) {
    std::string buffer(size_t(QELEditTextStrSize(h) + 1), 0);
    QELEditTextToStr(h, buffer.data(), int32_t(buffer.size()));
    return buffer.c_str();
  }
  // The font entry of character i.
  static EditTextFont Entry(EditTextHandle h, int32_t i) {
    EditTextLock t(h);
    return t.fonts[qelEditTextFontOf(t, t.chars[2 * i + 1])];
  }
  static uint8_t Attribute(EditTextHandle h, int32_t i) {
    EditTextLock t(h);
    return t.chars[2 * i + 1];
  }
  static int32_t FontCount(EditTextHandle h) {
    EditTextLock t(h);
    return t.rec->font_count;
  }
  std::vector<EditTextHandle> texts_;

 private:
  int32_t res_x_ = 0, res_y_ = 0;
  EditTextFont saved_default_{}, saved_current_{};
};

}  // namespace styledtext_test
