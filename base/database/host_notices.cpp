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

// Runs the dialog that lists the remote host's notice lines. On initialisation the procedure
// fetches a string table, sets the list font, adds the trimmed lines, frees the table and finally
// sizes the dialog to the text. That order matters: the widths are measured from the strings in
// the list, in the font the list then has.
constexpr int32_t kNoticesDialog = 4608;
constexpr int32_t kNoticeList = 100;
constexpr int32_t kNoticeLineMax = 250;

// Only spaces are cut, and a line of nothing but spaces becomes empty. For two spaces, "ab" and
// one space, first is 2 and last is 3, so two characters are kept.
std::string TrimBlanks(const char* text) {
  std::string s = text;
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// The list as wide as its widest line, OK centred under it, the dialog
// around both.
void FitNoticeList(QELWindowRecord* dialog) {
  HWND list = GetDlgItem(dialog->window, kNoticeList);
  HWND ok = GetDlgItem(dialog->window, IDOK);
  // Without both controls the template's layout stays as it is.
  if (list == 0 || ok == 0) return;
  int32_t widest = 0;
  int32_t total = QELLBoxGetTotal(dialog, kNoticeList);
  for (int32_t i = 0; i < total; ++i) {
    char line[kNoticeLineMax + 1] = {};
    QELLBoxGetContents(dialog, kNoticeList, i, line, kNoticeLineMax);
    int32_t extent = QELLBoxGetStringExtent(dialog, kNoticeList, line);
    if (extent > widest) widest = extent;
  }
  RECT listRect{};
  RECT okRect{};
  GetWindowRect(list, &listRect);
  GetWindowRect(ok, &okRect);
  // The rectangles come in screen coordinates, but MoveWindow places a child relative to its
  // parent's client area. Each RECT is converted as two points.
  MapWindowPoints(0, dialog->window, reinterpret_cast<POINT*>(&listRect), 2);
  MapWindowPoints(0, dialog->window, reinterpret_cast<POINT*>(&okRect), 2);
  // Room is added for a vertical scroll bar, so that one does not cover the end of the widest
  // line.
  int32_t width = widest + 2 + GetSystemMetrics(SM_CXVSCROLL);
  MoveWindow(list, listRect.left, listRect.top, width, listRect.bottom - listRect.top, TRUE);
  int32_t okWidth = okRect.right - okRect.left;
  // With the list at 10, a width of 300 and an OK button of 80, the button starts at 10 + 220 / 2
  // = 120.
  MoveWindow(ok, listRect.left + (width - okWidth) / 2, okRect.top, okWidth, okRect.bottom - okRect.top, TRUE);
  RECT frame{};
  RECT client{};
  GetWindowRect(dialog->window, &frame);
  GetClientRect(dialog->window, &client);
  // SetWindowPos takes the outer width, so the part outside the client area is measured and added
  // back. The list's left margin is counted twice to leave the same gap on the right.
  int32_t border = (frame.right - frame.left) - (client.right - client.left);
  SetWindowPos(dialog->window, 0, 0, 0, width + 2 * listRect.left + 1 + border, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

int32_t HostNoticesDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) {
    QELSTable lines = DSGetCopyright(DSRemoteID());
    // With no notices the dialog ends itself at once.
    if (lines == 0) {
      QELEndDialog(event->record, 1);
      return 1;
    }
    if (HWND list = GetDlgItem(event->record->window, kNoticeList))
      SendMessageA(list, WM_SETFONT, static_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)), 0);
    int32_t total = QELGetSTableTot(lines);
    // The table's slots count from 1, so the last one equals the total.
    for (int32_t slot = 1; slot <= total; ++slot) {
      char line[kNoticeLineMax + 1] = {};
      QELGetSTableString(lines, slot, line, kNoticeLineMax);
      QELLBoxAddString(event->record, kNoticeList, TrimBlanks(line).c_str());
    }
    QELFreeSTable(lines);
    FitNoticeList(event->record);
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
