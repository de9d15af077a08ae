// The status line of a form window reads in the system font, whatever font
// the form drew with last (a structure's labels, a box's data font).
#include "base/browse/status_line.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using StatusLineFont = BaseProgramTest;

TEST_F(StatusLineFont, FieldsAreMeasuredInTheSystemFontAndTheFormsFontComesBack) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  FormWindowRecord* record = PushFormWindow(Windows()[0]);
  ASSERT_NE(record, nullptr);
  // The status line is laid out in device units.
  QELSetVirtualOff();
  QELSetFont(QELSystemFont());
  int32_t systemWidth = QELStringWidth("<Root>");
  HFONT big = QELCreateFont("Arial", 400, 0);
  ASSERT_NE(big, HFONT{});
  QELSetFont(big);
  ASSERT_GT(QELStringWidth("<Root>"), 2 * systemWidth);

  SetStatusField(kStatusContext, "<Root>");
  const StatusField& field = record->statusLine.fields[kStatusContext];
  // The context field is right-aligned: its text ends at the field's end.
  EXPECT_EQ(field.textX, field.rect.right - systemWidth);
  EXPECT_EQ(QELGetFont(), big);
  ShowStatusCount(kStatusTotal, 3);
  EXPECT_EQ(QELGetFont(), big);
  QELSetFont(QELSystemFont());
  QELDeleteFont(big);
  PopFormWindow(record);
}

// Browsing draws with the form's virtual coordinates on: a right-aligned
// number is still measured in pixels and ends at its field's end, beside
// " of " as in Update mode.
TEST_F(StatusLineFont, RightAlignedFieldsAreMeasuredInPixelsWithVirtualCoordinatesOn) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  FormWindowRecord* record = PushFormWindow(Windows()[0]);
  ASSERT_NE(record, nullptr);
  QELSetVirtualOff();
  QELSetFont(QELSystemFont());
  const int32_t pixels = QELStringWidth("3");
  QELSetVirtualOn();
  ASSERT_TRUE(QELIsVirtualOn());
  ShowStatusCount(kStatusIndex, 3);
  EXPECT_TRUE(QELIsVirtualOn());
  const StatusField& index = record->statusLine.fields[kStatusIndex];
  EXPECT_EQ(index.textX, index.rect.right - pixels);
  SetStatusProgress(kStatusIndex, 3);
  EXPECT_EQ(index.textX, index.rect.right - pixels);
  QELSetVirtualOff();
  PopFormWindow(record);
}

// The pixels of the form window in a rectangle of its client area.
std::vector<COLORREF> Pixels(QELWindowRecord* window, const RECT& r) {
  HDC dc = GetDC(window->window);
  std::vector<COLORREF> out;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
  ReleaseDC(window->window, dc);
  return out;
}

// In two-line mode the two lines share a few rows of the strip: a field
// drawn again leaves the status line as a full drawing leaves it.
TEST_F(StatusLineFont, RedrawingAFieldKeepsTheOtherLine) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* window = Windows()[0];
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  const StatusRecord& line = record->statusLine;
  ASSERT_GT(line.fields[kStatusContext].rect.bottom, line.fields[kStatusDomainLabel].rect.bottom - QELSysYSize(1))
      << "the strip holds two lines without sharing rows";
  SetStatusField(kStatusContext, "<Root>");
  ShowStatusCount(kStatusTotal, 3);
  DrawStatusLine(1);
  RECT area = line.area;
  area.right = 0;
  for (const StatusField& f : line.fields) area.right = std::max(area.right, f.rect.right);
  std::vector<COLORREF> whole = Pixels(window, area);
  SetStatusField(kStatusContext, "<Root>");
  ShowStatusCount(kStatusTotal, 3);
  EXPECT_TRUE(Pixels(window, area) == whole) << "an upper field drawn again";
  const std::string domain = line.fields[kStatusDomain].text;
  SetStatusField(kStatusDomain, domain.c_str());
  EXPECT_TRUE(Pixels(window, area) == whole) << "a lower field drawn again";
  PopFormWindow(record);
}

}  // namespace
