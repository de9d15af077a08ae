/*
 * Shows messages built from string-table texts and returns the user's answer. The error, yes/no
 * and yes/no/cancel calls are thin wrappers that choose a button style for QELMessageDialog. That
 * function first offers the message to a PL trigger, whose answer replaces the box, then loads and
 * formats the text. While the box is up it raises the framework's modal depth and shows the arrow
 * cursor, and it undoes both afterwards.
 */
#include "core/dialogs/message_boxes.h"

#include "core/dialogs/pl_dialog_hooks.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_utils.h"
#include "core/shell/shell_services.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kMessageCaptionString = 261;

// Replaces the first two "%Fs" or "%s" placeholders of the format by the
// arguments; other text is kept as it is.
std::string FormatMessage(const char* format, const char* a1, const char* a2) {
  std::string out;
  const char* args[2] = {a1 != nullptr ? a1 : "", a2 != nullptr ? a2 : ""};
  int used = 0;
  for (const char* p = format; *p != 0; ++p) {
    // Tested before the placeholders, so "%%s" yields a literal "%s" and uses up no argument.
    if (*p == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (*p == '%' && used < 2 && (p[1] == 's' || (p[1] == 'F' && p[2] == 's'))) {
      out += args[used++];
      p += p[1] == 's' ? 1 : 2;
    } else {
      out += *p;
    }
  }
  if (out.size() > 1539) out.resize(1539);
  return out;
}

}  // namespace

int32_t qelShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  return MessageBoxA(owner, text != nullptr ? text : "", caption, style);
}

int32_t QELMessageDialog(QELWindowRecord* record, int32_t string_id, const char* arg1,
                         const char* arg2, UINT style) {
  int32_t answer = 0;
  // The low four bits of the style are the button set, without icon or modality: MB_YESNO with
  // MB_ICONQUESTION is 0x24 and is passed as 4.
  if (OfferMessageToTrigger(static_cast<int32_t>(style & 0xF), string_id, arg1, arg2, &answer)) {
    return answer;
  }
  char format[513] = {0};
  if (QELLoadString(string_id, format, sizeof format) <= 0) return IDCANCEL;
  // Taken before the frame is raised and the box opens, since both can change the active window.
  HWND active_before = GetActiveWindow();
  std::string text = FormatMessage(format, arg1, arg2);
  QELFrameworkState& st = qelFramework();
  if (st.frame != 0) BringWindowToTop(st.frame);
  // Must be matched by the decrement below, so a return added between the two would leave the
  // depth too high.
  ++st.modal_depth;
  HCURSOR cursor = SetCursor(LoadCursorA(0, IDC_ARROW));
  char word[64] = {0};
  QELLoadString(kMessageCaptionString, word, sizeof word);
  std::string caption = std::string(QELGetAppName()) + " " + word;
  if (caption.size() > 512) caption.resize(512);
  // A message without a window of its own belongs to the window the user
  // works in (else the program's frame), so that it stands in front of it.
  HWND owner = record != nullptr ? record->window : 0;
  if (owner == 0) owner = GetActiveWindow() != 0 ? GetActiveWindow() : st.frame;
  int32_t button = MessageBoxA(owner, text.c_str(), caption.c_str(), style | MB_TASKMODAL);
  if (record != nullptr && record->window != 0) UpdateWindow(record->window);
  SetCursor(cursor);
  --st.modal_depth;
  // The window may have been destroyed while the box was open, so it is tested again before it is
  // activated.
  if (IsAutomationActive() && active_before != 0 && IsWindow(active_before)) {
    SetActiveWindow(active_before);
  }
  return button;
}

int32_t QELErrorWindow(QELWindowRecord* record, int32_t string_id, const char* arg1,
                       const char* arg2) {
  return QELMessageDialog(record, string_id, arg1, arg2, MB_OK);
}

int32_t QELYesNoCancel(QELWindowRecord* record, int32_t string_id, const char* arg1,
                       const char* arg2) {
  return QELMessageDialog(record, string_id, arg1, arg2, MB_YESNOCANCEL | MB_ICONQUESTION);
}

// Whatever is not IDYES counts as no, including a trigger's other answers and the IDCANCEL that
// stands for a missing string.
int32_t QELYesNo(QELWindowRecord* record, int32_t string_id, const char* arg1, const char* arg2) {
  return QELMessageDialog(record, string_id, arg1, arg2, MB_YESNO | MB_ICONQUESTION) == IDYES
             ? 1
             : 0;
}
