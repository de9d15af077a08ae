// Where the converter's boxes and its prompt dialog meet the user. Until
// the dialogs layer is there, a box that nobody answers writes its title
// and text to standard error and returns its default button, and the
// prompt is cancelled, so that conversions run from scripts and tests.
#pragma once

constexpr unsigned kFyBoxOk = 0x00;       // MB_OK
constexpr unsigned kFyBoxYesNo = 0x04;    // MB_YESNO
constexpr unsigned kFyIconQuestion = 0x20;
constexpr unsigned kFyDefaultSecond = 0x100;  // MB_DEFBUTTON2
constexpr unsigned kFyIconWarning = 0x30;
constexpr unsigned kFyIconInformation = 0x40;
constexpr int kFyIdOk = 1;
constexpr int kFyIdCancel = 2;
constexpr int kFyIdYes = 6;
constexpr int kFyIdNo = 7;

typedef int (*FyBoxAnswer)(const char* title, const char* text, unsigned style);
typedef int (*FyPromptAnswer)(const char* prompt, const char* initial, char* reply,
                              int reply_size);

int FyShowMessageBox(const char* title, const char* text, unsigned style);
// Shows the "GenericDlg" prompt; returns 1 (OK, reply filled) or 0.
int FyShowPromptDialog(const char* prompt, const char* initial, char* reply, int reply_size);

// Tests answer the boxes and the prompt with these (null = headless rule).
void FySetBoxAnswer(FyBoxAnswer answer);
void FySetPromptAnswer(FyPromptAnswer answer);
