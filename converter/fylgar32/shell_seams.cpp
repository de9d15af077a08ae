// Headless stand-ins for the dialogs and clipboard text of the shell.
#include "converter/fylgar32/shell_seams.h"

namespace {
FyFormatDefinitionAnswer g_definition_answer = nullptr;
}

void FySetFormatDefinitionAnswer(FyFormatDefinitionAnswer answer) { g_definition_answer = answer; }

int FyFormatDefinitionDialog(HWND, std::string* extension, std::string* directory) {
  return g_definition_answer ? g_definition_answer(extension, directory) : 0;
}
