// Headless boxes and prompt: the answer of a test hook, or the default
// button with the text on standard error.
#include "converter/store/message_box_seam.h"

#include <cstdio>

namespace {
FyBoxAnswer g_box_answer = nullptr;
FyPromptAnswer g_prompt_answer = nullptr;
}  // namespace

void FySetBoxAnswer(FyBoxAnswer answer) { g_box_answer = answer; }
void FySetPromptAnswer(FyPromptAnswer answer) { g_prompt_answer = answer; }

int FyShowMessageBox(const char* title, const char* text, unsigned style) {
  if (g_box_answer) return g_box_answer(title, text, style);
  std::fprintf(stderr, "%s: %s\n", title, text);
  if ((style & 0x0F) != kFyBoxYesNo) return kFyIdOk;
  return (style & kFyDefaultSecond) ? kFyIdNo : kFyIdYes;
}

int FyShowPromptDialog(const char* prompt, const char* initial, char* reply, int reply_size) {
  if (g_prompt_answer) return g_prompt_answer(prompt, initial, reply, reply_size) == kFyIdOk;
  std::fprintf(stderr, "GenericDlg: %s\n", prompt);
  return 0;
}
