// The prompt over the text dialog: the prompt shown in control 100, the
// reply edited in control 1001.
#include "converter/store/prompt_dialog.h"

#include <cstdio>
#include <string>

#include "converter/store/message_boxes.h"
#include "converter/store/text_dialog.h"

namespace {
// Asks the user for one line of text, or passes the question to an installed test hook.
FyPromptAnswer g_prompt_answer = nullptr;
}  // namespace

void FySetPromptAnswerForTest(FyPromptAnswer answer) { g_prompt_answer = answer; }

int FyShowPromptDialog(const char* prompt, const char* initial, char* reply, int reply_size) {
  // The hook comes before the checks on reply, so it receives the arguments as they were given.
  if (g_prompt_answer) return g_prompt_answer(prompt, initial, reply, reply_size) == kFyIdOk;
  if (reply == nullptr || reply_size < 1) return 0;
  std::string shown = prompt != nullptr ? prompt : "";
  std::string text = initial != nullptr ? initial : "";
  // The edit limit leaves one byte of reply for the terminator. Any result other than IDOK leaves
  // reply untouched.
  if (FyRunTextDialog("GenericDlg", FyBoxOwner(), {{100, &shown, 0}, {1001, &text, reply_size - 1}}) !=
      IDOK)
    return 0;
  std::snprintf(reply, static_cast<size_t>(reply_size), "%s", text.c_str());
  return 1;
}
