/*
 * Asks the user for a whole number and accepts only an answer within bounds. The repeat count
 * comes from a dialog procedure that reads its field into a shared static buffer and ends the
 * dialog with the number as its result; the other prompt loops over a text box. Both pass the text
 * to one parser, and a bad answer shows an error and leaves the question open.
 */
#include "core/shell/number_prompts.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kCountField = 1367;
constexpr int32_t kMsgCountRange = 1015;
constexpr int32_t kMsgNumberRange = 1014;

char g_count[40] = {};

// A whole number within the bounds, blanks around it allowed.
int WholeNumber(const char* text, long low, long high, int32_t* out) {
  char* end = nullptr;
  // strtol does not clear errno, so an old ERANGE would reject a good number.
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE) return 0;
  while (*end == ' ') ++end;
  // Text such as "12x" stops at the x and is refused.
  if (*end != '\0' || v < low || v > high) return 0;
  *out = static_cast<int32_t>(v);
  return 1;
}

}  // namespace

int32_t PromptRepeatCountProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    g_count[0] = '\0';
    SetDlgItemTextA(d->window, kCountField, "");
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == kCountField && HIWORD(e->wparam) == EN_CHANGE) {
    GetDlgItemTextA(d->window, kCountField, g_count, sizeof g_count);
    return 1;
  }
  if (id == IDCANCEL) {
    // -1 lies outside 2 to 32000, so the caller can tell it from a count.
    QELEndDialog(d, -1);
    return 1;
  }
  if (id != IDOK) return 0;
  GetDlgItemTextA(d->window, kCountField, g_count, sizeof g_count);
  int32_t n = 0;
  if (WholeNumber(g_count, 2, 32000, &n)) {
    QELEndDialog(d, n);
  } else {
    QELErrorWindow(nullptr, kMsgCountRange, "2", "32000");
  }
  return 1;
}

int PromptRepeatCount(QELWindowRecord* parent, int32_t dialogTemplate, int32_t* count) {
  int32_t result = QELDialogBox(parent, dialogTemplate, PromptRepeatCountProc);
  if (count != nullptr) *count = result;
  return result != -1 ? 1 : 0;
}

int PromptNumber(QELWindowRecord* window, int32_t promptId, int32_t* number) {
  for (;;) {
    char answer[9] = {};
    if (!QELPromptBox(window, promptId, answer, 8)) return 0;
    int32_t n = 0;
    if (WholeNumber(answer, 0, 30000, &n)) {
      if (number != nullptr) *number = n;
      return 1;
    }
    QELErrorWindow(window, kMsgNumberRange, nullptr, nullptr);
  }
}
