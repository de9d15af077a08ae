// The text-entry prompt dialogs.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/memory/small_alloc.h"
#include "core/shell/shell_services.h"

#include <cstdio>
#include <cstring>

namespace {

// Runs one modal prompt on a heap record whose address reaches QELPBCallback as the init
// parameter. The record has its own copy of the text, so buffer is written only after the dialog
// has ended. The result is 1 for OK alone; a cancel, a null buffer, a size below 1, lack of memory
// or a dialog that could not be made all give 0.
int32_t RunPrompt(QELWindowRecord* record, int32_t template_id, int32_t prompt_id,
                  const char* prompt, char* buffer, int32_t size, int32_t enter_is_ok) {
  if (buffer == nullptr || size <= 0) return 0;
  QELPromptRecord* prompt_record =
      static_cast<QELPromptRecord*>(qelcalloc(1, static_cast<int32_t>(sizeof(QELPromptRecord))));
  if (prompt_record == nullptr) return 0;
  prompt_record->text = static_cast<char*>(qelcalloc(1, size + 1));
  if (prompt_record->text == nullptr) {
    qelfree(prompt_record);
    return 0;
  }
  std::strncpy(prompt_record->text, buffer, static_cast<size_t>(size));
  prompt_record->text[size] = 0;
  prompt_record->prompt_id = prompt_id;
  prompt_record->size = size;
  prompt_record->enter_is_ok = enter_is_ok;
  prompt_record->prompt = prompt;
  HCURSOR cursor = SetCursor(LoadCursorA(0, IDC_ARROW));
  HWND active_before = GetActiveWindow();
  HWND owner = record != nullptr && record->window != 0 ? record->window : qelFramework().frame;
  INT_PTR result = DialogBoxParamA(QELGetInstance(), MAKEINTRESOURCE(template_id), owner,
                                   QELPBCallback, reinterpret_cast<LPARAM>(prompt_record));
  if (IsAutomationActive() && active_before != 0 && IsWindow(active_before)) {
    SetActiveWindow(active_before);
  }
  // After a cancel the record still has the starting text, so the caller gets back what it passed
  // in, cut to size - 1 characters: with size 4, "abcd" becomes "abc". strncpy also fills the rest
  // with zeros, so buffer must really be size bytes long.
  std::strncpy(buffer, prompt_record->text, static_cast<size_t>(size - 1));
  buffer[size - 1] = 0;
  qelfree(prompt_record->text);
  qelfree(prompt_record);
  SetCursor(cursor);
  return result == 1 ? 1 : 0;
}

}  // namespace

int32_t QELPromptBox(QELWindowRecord* record, int32_t prompt_id, char* buffer, int32_t size) {
  return RunPrompt(record, kQELPromptTemplate, prompt_id, nullptr, buffer, size, 1);
}

int32_t QELPWDPromptBox(QELWindowRecord* record, const char* prompt, char* buffer, int32_t size) {
  return RunPrompt(record, kQELPromptHiddenTemplate, 0, prompt, buffer, size, 1);
}

int32_t QELPromptBoxMultiLine(QELWindowRecord* record, int32_t prompt_id, char* buffer,
                              int32_t size) {
  return RunPrompt(record, kQELPromptMultiLineTemplate, prompt_id, nullptr, buffer, size, 0);
}

// The record travels in the dialog's user data: stored at WM_INITDIALOG, fetched again for
// WM_COMMAND. It belongs to RunPrompt, which frees it after the dialog has ended.
INT_PTR CALLBACK QELPBCallback(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    QELPromptRecord* record = reinterpret_cast<QELPromptRecord*>(lparam);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, lparam);
    if (record == nullptr) return 1;
    SetDlgItemTextA(dialog, kQELPromptEdit, record->text);
    if (record->prompt != nullptr) {
      SetDlgItemTextA(dialog, kQELPromptStatic, record->prompt);
    } else {
      char prompt[51] = {0};
      // When no string is found for prompt_id, the static text of the template stays.
      if (QELLoadString(record->prompt_id, prompt, sizeof prompt) > 0) {
        SetDlgItemTextA(dialog, kQELPromptStatic, prompt);
      }
    }
    EnableWindow(GetDlgItem(dialog, kQELPromptOk), TRUE);
    SendDlgItemMessageA(dialog, kQELPromptEdit, EM_SETSEL, 0, -1);
    // Room is left for the end mark: size 20 lets the user type 19 characters. The limit binds
    // typing only; GetDlgItemTextA makes the final cut on OK.
    SendDlgItemMessageA(dialog, kQELPromptEdit, EM_LIMITTEXT,
                        static_cast<WPARAM>(record->size > 1 ? record->size - 1 : 0), 0);
    SetFocus(GetDlgItem(dialog, kQELPromptOk));
    qelCentreDialogOverIconicParent(dialog);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  QELPromptRecord* record =
      reinterpret_cast<QELPromptRecord*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (LOWORD(wparam)) {
    case IDOK:
      if (record == nullptr || record->enter_is_ok) {
        SendMessageA(dialog, WM_COMMAND, kQELPromptOk, 0);
      } else {
        // In a prompt where Enter is not OK, the key goes to the edit field as a character and the
        // box stays open.
        SendDlgItemMessageA(dialog, kQELPromptEdit, WM_CHAR, '\r', 0);
      }
      return 1;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return 1;
    case kQELPromptOk:
      if (record != nullptr) {
        GetDlgItemTextA(dialog, kQELPromptEdit, record->text, record->size);
      }
      EndDialog(dialog, 1);
      return 1;
    default:
      return 1;
  }
}
