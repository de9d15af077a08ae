// The DDE server of fylgar32: service "fylgar", topic "system", spoken with
// the plain DDE messages. EXECUTE runs bracketed commands (formats,
// options, a batch of files or a clipboard conversion, a report back to
// the drawing program), POKE hands over input data that a REQUEST answers
// converted, TERMINATE ends a conversation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// The DDE messages the main window hands to the server.
constexpr UINT kFyDdeFirst = WM_DDE_INITIATE;
constexpr UINT kFyDdeLast = WM_DDE_EXECUTE;
constexpr UINT kFyDdeTerminate = WM_DDE_TERMINATE;

struct FyDdeCommand {
  std::string name;      // at most 19 characters
  std::string argument;  // at most 79, except the paths of file, outname, vokafile
};
constexpr int kFyDdeMaxCommands = 12;

// Handles one message of the main window (WM_TIMER and the DDE messages);
// 1 when it was one for the server.
LRESULT FyDdeServer(HWND main, UINT msg, WPARAM wparam, LPARAM lparam);
// The commands of an EXECUTE string; commands after the twelfth are left
// out. Names are lower-cased; arguments are kept as written.
int FyDdeParseCommands(const char* text, std::vector<FyDdeCommand>* list);
int FyDdeExecute(const std::vector<FyDdeCommand>& list);
// Reports the text to the drawing program's windows in the process that
// sent the EXECUTE: kind 1 "NuvSuccess", 2 "NuvReport", else "NuvFail".
int FyDdeReport(int kind, const char* text);
int FyDdeKeepOptions(int restore);
int FyWriteFileFromMemory(const char* path, const void* data, uint32_t length);
// Tests: back to the state of a fresh program.
void FyDdeResetServerForTest();
