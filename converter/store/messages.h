// Messages of the converter library: warning, information and question
// boxes, the one-line prompt, the error-report path of the low-level
// modules, trace lines and the two status texts.
#pragma once

#include <cstdint>

// Formatted texts are cut to these sizes (terminator included).
constexpr int kFyMessageSize = 101;
constexpr int kFyPromptSize = 80;
constexpr int kFyStatusSize = 80;

void FyErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FyNotify(const char* format, ...) __attribute__((format(printf, 1, 2)));
int FyAsk(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A question whose safe answer is No ("Overwrite ...?"): No is the default
// button, so a box that nobody can answer keeps what the user has.
int FyAskDefaultNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
int FyErrorHandler(const char* text);

// Error reports of the memory manager, files, buffers and configuration.
typedef int (*HmErrorRoutine)(const char* text);
int HmError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int HmSetErrorHandler(HmErrorRoutine routine);
int HmEnableErrorHandler(int flag);
int HmTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
int HmSetTraceFile(const char* path);
int HmTracing();

// Prompt for one line of text; 1 = OK (text replaced), 0 = Cancel.
int FyPrompt(const char* prompt, char* text);

void FySetStatusFile(const char* text);
void FySetStatusText(const char* text);
const char* FyStatusFile();
const char* FyStatusText();
// The program supplies the repaint; without one nothing happens.
void FySetRepaintStatus(void (*repaint)());
void FyRepaintStatus();
