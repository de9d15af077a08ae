// The converter's message boxes: the platform's MessageBox, owned by the
// program's main window. Headless, a box nobody answers writes its title
// and text to standard error and returns its default button, so the
// "Overwrite?" question (default No) never overwrites from a script.
#pragma once

#include "platform/platform.h"

constexpr unsigned kFyBoxOk = MB_OK;
constexpr unsigned kFyBoxYesNo = MB_YESNO;
constexpr unsigned kFyIconQuestion = MB_ICONQUESTION;
constexpr unsigned kFyDefaultSecond = MB_DEFBUTTON2;
constexpr unsigned kFyIconWarning = MB_ICONWARNING;
constexpr unsigned kFyIconInformation = MB_ICONINFORMATION;
constexpr int kFyIdOk = IDOK;
constexpr int kFyIdCancel = IDCANCEL;
constexpr int kFyIdYes = IDYES;
constexpr int kFyIdNo = IDNO;

typedef int (*FyBoxAnswer)(const char* title, const char* text, unsigned style);

int FyShowMessageBox(const char* title, const char* text, unsigned style);
// The window that owns the boxes (the main window; 0 = none).
void FySetBoxOwner(HWND owner);
// That window while it exists, else 0.
HWND FyBoxOwner();

// Tests answer the boxes with this (null = the platform's box).
void FySetBoxAnswerForTest(FyBoxAnswer answer);
