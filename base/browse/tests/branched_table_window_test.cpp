// The program's window on a form with a branched table box: the record
// counter of the table's level and typing into its query cells.
#include "base/browse/status_line.h"
#include "base/browse/tests/browse_database.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_cache.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <string>

namespace {

class BranchedTableWindow : public FormWindowDriver {
 protected:
  void OpenTheBrowseDatabase() {
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    window_ = Windows().at(0);
    VokaTestAgentEnable(true);
  }
  // A point inside the branched table's first row, in form units.
  POINT FirstRowOfColumn(int32_t column) {
    POINT at{};
    WithForm([&](FormRecord* form) {
      FormObject* table = FormObjAt(form, kTableBranched);
      RECT rows{}, extent{}, header{};
      GetTableRowsRect(table, &rows);
      GetColumnExtent(table, column, &extent);
      GetColumnHeaderRect(table, column, &header);
      at = POINT{(extent.left + extent.right) / 2, std::max(rows.top, header.bottom) + 40};
    });
    return at;
  }
  RECT HeaderOnScreen(int32_t column) {
    RECT header{};
    WithForm([&](FormRecord* form) { GetColumnHeaderRect(FormObjAt(form, kTableBranched), column, &header); });
    return DeviceRect(header);
  }
};

// On the branched table the total is not counted ahead and reads
// "Unknown"; at the size the window opens with, the counter and the rest
// of the status line lie inside the window.
TEST_F(BranchedTableWindow, TheUnknownTotalShowsWholeAtTheWindowsOpeningWidth) {
  ASSERT_NO_FATAL_FAILURE(OpenTheBrowseDatabase());
  Mode(kModeBrowse);
  UpdateWindow(window_->window);
  Pump();
  RECT client{};
  GetClientRect(window_->window, &client);
  // Tab walks the boxes into the inner table, whose level the counter shows.
  std::string total;
  for (int step = 0; step < 8 && total != "Unknown"; ++step) {
    Key(VK_TAB);
    FormWindowRecord* record = PushFormWindow(window_);
    total = CurrentStatusLine()->fields[kStatusTotal].text;
    PopFormWindow(record);
  }
  FormWindowRecord* pushed = PushFormWindow(window_);
  StatusRecord* status = CurrentStatusLine();
  // Measured as the status line draws: in pixels, in the system font.
  bool virtualOn = QELIsVirtualOn() != 0;
  if (virtualOn) QELSetVirtualOff();
  QELSetFont(QELSystemFont());
  int32_t right = status->fields[kStatusTotal].textX + QELStringWidth(status->fields[kStatusTotal].text);
  int32_t lineRight = 0;
  for (const StatusField& f : status->fields) lineRight = std::max(lineRight, static_cast<int32_t>(f.rect.right));
  if (virtualOn) QELSetVirtualOn();
  PopFormWindow(pushed);
  EXPECT_EQ(total, "Unknown");
  EXPECT_LE(right, client.right);
  EXPECT_LE(lineRight, client.right);
}

}  // namespace
