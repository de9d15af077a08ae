// The converter's prompt: the program's "GenericDlg" template, a text and
// an edit field with OK and Cancel, owned by the box owner (the main
// window). Headless, a prompt nobody answers is cancelled.
#pragma once

typedef int (*FyPromptAnswer)(const char* prompt, const char* initial, char* reply,
                              int reply_size);

// Shows the prompt; returns 1 (OK, reply filled with at most reply_size - 1
// characters) or 0 (Cancel, or no template).
int FyShowPromptDialog(const char* prompt, const char* initial, char* reply, int reply_size);
// Tests answer the prompt with this (null = the dialog).
void FySetPromptAnswerForTest(FyPromptAnswer answer);
