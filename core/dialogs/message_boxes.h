// Messages for the user from the string table, prompts for a line of text,
// and the About box.
#pragma once

#include "core/framework/window_table.h"
#include "platform/platform.h"

#include <cstdint>

// Prompt templates and their controls.
enum : int32_t {
  kQELPromptTemplate = 151,
  kQELPromptMultiLineTemplate = 154,
  kQELPromptHiddenTemplate = 155,
  kQELAboutTemplate = 129,
  kQELSplashTemplate = 156,
  kQELPromptStatic = 101,
  kQELPromptEdit = 102,
  kQELPromptOk = 99,
  kQELAboutTerminate = 10,
  kQELAboutAppName = 101,
};

// The text of string id formatted with two string arguments, in a box of
// the style; the button pressed or the PL trigger's answer, 2 when the
// string is missing.
int32_t QELMessageDialog(QELWindowRecord* record, int32_t string_id, const char* arg1,
                         const char* arg2, UINT style);
int32_t QELErrorWindow(QELWindowRecord* record, int32_t string_id, const char* arg1,
                       const char* arg2);
int32_t QELYesNoCancel(QELWindowRecord* record, int32_t string_id, const char* arg1,
                       const char* arg2);
// 1 for Yes, else 0.
int32_t QELYesNo(QELWindowRecord* record, int32_t string_id, const char* arg1, const char* arg2);
// A message box with literal text and caption.
int32_t qelShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// The record a prompt dialog works on.
struct QELPromptRecord {
  char* text;          // size + 1 bytes: the initial text, later the answer
  int32_t prompt_id;   // 0 when the prompt is given as text
  int32_t size;        // characters, the NUL not counted
  int32_t enter_is_ok;
  const char* prompt;  // 0 when the prompt comes from prompt_id
};

// 1 for OK, 0 for Cancel (the buffer then holds its initial text).
int32_t QELPromptBox(QELWindowRecord* record, int32_t prompt_id, char* buffer, int32_t size);
int32_t QELPWDPromptBox(QELWindowRecord* record, const char* prompt, char* buffer, int32_t size);
int32_t QELPromptBoxMultiLine(QELWindowRecord* record, int32_t prompt_id, char* buffer,
                              int32_t size);
INT_PTR CALLBACK QELPBCallback(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

void QELAbout();
INT_PTR CALLBACK QELAboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
int qelTakeTerminateRequest();
