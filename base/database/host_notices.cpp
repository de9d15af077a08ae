// The host's notices (dialog 4608): one line each in a list box of a
// fixed-pitch font, blanks trimmed at both ends.
#include "base/database/open_database.h"

#include "base/shell/form_window_stack.h"
#include "core/controls/list_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/stables/string_table.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/ds_session.h"

#include <string>

namespace {

constexpr int32_t kNoticesDialog = 4608;
constexpr int32_t kNoticeList = 100;
constexpr int32_t kNoticeLineMax = 250;

std::string TrimBlanks(const char* text) {
  std::string s = text;
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

int32_t HostNoticesDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) {
    QELSTable lines = DSGetCopyright(DSRemoteID());
    if (lines == 0) {
      QELEndDialog(event->record, 1);
      return 1;
    }
    int32_t total = QELGetSTableTot(lines);
    for (int32_t slot = 1; slot <= total; ++slot) {
      char line[kNoticeLineMax + 1] = {};
      QELGetSTableString(lines, slot, line, kNoticeLineMax);
      QELLBoxAddString(event->record, kNoticeList, TrimBlanks(line).c_str());
    }
    QELFreeSTable(lines);
    return 1;
  }
  if (event->message == WM_COMMAND && (LOWORD(event->wparam) == IDOK || LOWORD(event->wparam) == IDCANCEL)) {
    QELEndDialog(event->record, 1);
    return 1;
  }
  return 0;
}

}  // namespace

void ShowHostNotices() { QELDialogBox(GetCurFormWindow(), kNoticesDialog, HostNoticesDlgProc); }
