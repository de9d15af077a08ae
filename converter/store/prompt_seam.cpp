// Headless prompt: the answer of a test hook, or cancelled with the prompt
// on standard error.
#include "converter/store/prompt_seam.h"

#include <cstdio>

#include "converter/store/message_boxes.h"

namespace {
FyPromptAnswer g_prompt_answer = nullptr;
}  // namespace

void FySetPromptAnswer(FyPromptAnswer answer) { g_prompt_answer = answer; }

int FyShowPromptDialog(const char* prompt, const char* initial, char* reply, int reply_size) {
  if (g_prompt_answer) return g_prompt_answer(prompt, initial, reply, reply_size) == kFyIdOk;
  std::fprintf(stderr, "GenericDlg: %s\n", prompt);
  return 0;
}
