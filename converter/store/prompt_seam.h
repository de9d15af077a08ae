// Where the converter's prompt meets the user. Until the "GenericDlg"
// template is there the prompt nobody answers is cancelled, so that
// conversions run from scripts and tests.
#pragma once

typedef int (*FyPromptAnswer)(const char* prompt, const char* initial, char* reply,
                              int reply_size);

// Shows the prompt; returns 1 (OK, reply filled) or 0.
int FyShowPromptDialog(const char* prompt, const char* initial, char* reply, int reply_size);
// Tests answer the prompt with this (null = headless rule).
void FySetPromptAnswer(FyPromptAnswer answer);
