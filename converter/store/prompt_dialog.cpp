// The prompt dialog; its state lives on the caller's stack for the one
// modal run.
#include "converter/store/prompt_dialog.h"

#include "converter/store/message_boxes.h"
#include "platform/platform.h"

namespace {

constexpr int kPromptText = 100;
constexpr int kPromptEdit = 1001;

FyPromptAnswer g_prompt_answer = nullptr;

struct PromptState {
  const char* prompt;
  const char* initial;
  char* reply;
  int reply_size;
};

INT_PTR CALLBACK PromptProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    auto* st = reinterpret_cast<PromptState*>(lp);
    SetWindowLongPtrA(dlg, DWLP_USER, lp);
    SetDlgItemTextA(dlg, kPromptText, st->prompt);
    SetDlgItemTextA(dlg, kPromptEdit, st->initial);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  auto* st = reinterpret_cast<PromptState*>(GetWindowLongPtrA(dlg, DWLP_USER));
  if (LOWORD(wp) == IDOK && st != nullptr) {
    GetDlgItemTextA(dlg, kPromptEdit, st->reply, st->reply_size);
    EndDialog(dlg, 1);
    return TRUE;
  }
  if (LOWORD(wp) == IDCANCEL) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

void FySetPromptAnswer(FyPromptAnswer answer) { g_prompt_answer = answer; }

int FyShowPromptDialog(const char* prompt, const char* initial, char* reply, int reply_size) {
  if (g_prompt_answer) return g_prompt_answer(prompt, initial, reply, reply_size) == kFyIdOk;
  if (reply == nullptr || reply_size < 1) return 0;
  PromptState st = {prompt != nullptr ? prompt : "", initial != nullptr ? initial : "", reply,
                    reply_size};
  INT_PTR r = DialogBoxParamA(GetModuleHandleA(nullptr), "GenericDlg", FyBoxOwner(), PromptProc,
                              reinterpret_cast<LPARAM>(&st));
  return r == 1 ? 1 : 0;
}
