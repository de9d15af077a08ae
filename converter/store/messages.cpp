// Boxes, error reports, trace lines and status texts. Every formatted text
// is cut at its buffer; nothing is written past it.
#include "converter/store/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "converter/store/message_boxes.h"
#include "converter/store/prompt_dialog.h"

namespace {
// Turns printf-style calls into message boxes, trace lines and error reports, and holds two short
// status texts that are read back through getters. The box functions share one static text buffer,
// so each new message replaces the last. HmError takes another path: it formats into a buffer of
// its own, writes the trace line, then calls the installed handler while reports are enabled.
// Trace lines are written once HmSetTraceFile has been given a path.
char g_message[kFyMessageSize];
char g_status_file[kFyStatusSize];
char g_status_text[kFyStatusSize];
bool g_tracing = false;
std::string g_trace_path;
HmErrorRoutine g_handler = nullptr;
bool g_handler_enabled = false;
void (*g_repaint)() = nullptr;

void FormatMessage(const char* format, va_list args) {
  std::vsnprintf(g_message, sizeof g_message, format, args);
}

// Opens and closes the file for each line, so a line has left the program's buffers before the
// next step runs. Append mode keeps what the file already holds.
void TraceLine(const char* text) {
  if (!g_tracing) return;
  FILE* f = std::fopen(g_trace_path.c_str(), "a");
  if (!f) return;  // a trace that cannot be written is dropped
  std::fprintf(f, "%s\n", text);
  std::fclose(f);
}

void CopyCut(char* dst, const char* src, int size) {
  // A null source counts as empty text, so it clears the target.
  if (!src) src = "";
  std::snprintf(dst, size, "%s", src);
}
}  // namespace

void FyErrorBox(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatMessage(format, args);
  va_end(args);
  FyShowMessageBox("Error", g_message, kFyBoxOk | kFyIconWarning);
}

void FyNotify(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatMessage(format, args);
  va_end(args);
  FyShowMessageBox("Notification", g_message, kFyBoxOk | kFyIconInformation);
}

int FyAsk(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatMessage(format, args);
  va_end(args);
  return FyShowMessageBox("Question", g_message, kFyBoxYesNo | kFyIconQuestion) == kFyIdYes;
}

int FyAskDefaultNo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatMessage(format, args);
  va_end(args);
  return FyShowMessageBox("Question", g_message,
                          kFyBoxYesNo | kFyIconQuestion | kFyDefaultSecond) == kFyIdYes;
}

// Fits the HmErrorRoutine type, so it can be installed with HmSetErrorHandler. A report of up to
// 511 characters from HmError is cut again here, to 100.
int FyErrorHandler(const char* text) {
  CopyCut(g_message, text, sizeof g_message);
  return FyShowMessageBox("Error", g_message, kFyBoxOk | kFyIconWarning);
}

int HmError(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  TraceLine(text);
  // Disabling leaves the routine installed, so HmEnableErrorHandler(1) brings the same one back.
  if (g_handler_enabled && g_handler) g_handler(text);
  return 1;
}

int HmSetErrorHandler(HmErrorRoutine routine) {
  g_handler = routine;
  // Installing a routine also enables it, even after HmEnableErrorHandler(0); null switches
  // reports off.
  g_handler_enabled = routine != nullptr;
  return 1;
}

int HmEnableErrorHandler(int flag) {
  g_handler_enabled = flag != 0;
  return flag;
}

int HmTracing() { return g_tracing ? 1 : 0; }

int HmTrace(const char* format, ...) {
  // Tested before formatting, so a trace call costs little while tracing is off.
  if (!g_tracing) return 0;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  TraceLine(text);
  return 1;
}

int HmSetTraceFile(const char* path) {
  if (!path || !*path) {
    g_tracing = false;
    g_trace_path.clear();
    return 0;
  }
  g_trace_path = path;
  g_tracing = true;
  // Has to follow both assignments, because TraceLine reads the flag and the path.
  TraceLine("\n*** HmSetTraceFile ***");
  return 1;
}

int FyPrompt(const char* prompt, char* text) {
  char prompt_copy[kFyPromptSize];
  char initial[kFyPromptSize];
  char reply[kFyPromptSize] = {0};
  CopyCut(prompt_copy, prompt, sizeof prompt_copy);
  CopyCut(initial, text, sizeof initial);
  // The edit field gives back at most 78 characters.
  if (!FyShowPromptDialog(prompt_copy, initial, reply, kFyPromptSize - 1)) return 0;
  // The dialog was given a size of 79, so index 78 is the last place its terminator can take.
  // Setting it here bounds the strcpy below, and the caller's text needs room for 79 bytes.
  reply[kFyPromptSize - 2] = 0;
  std::strcpy(text, reply);
  return 1;
}

void FySetStatusFile(const char* text) { CopyCut(g_status_file, text, sizeof g_status_file); }
void FySetStatusText(const char* text) { CopyCut(g_status_text, text, sizeof g_status_text); }
const char* FyStatusFile() { return g_status_file; }
const char* FyStatusText() { return g_status_text; }
void FySetRepaintStatus(void (*repaint)()) { g_repaint = repaint; }
void FyRepaintStatus() {
  if (g_repaint) g_repaint();
}
