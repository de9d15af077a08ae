// The status line of a form window reads in the system font, whatever font
// the form drew with last (a structure's labels, a box's data font).
#include "base/browse/status_line.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"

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

}  // namespace
