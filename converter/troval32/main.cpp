// troval32: converts the clipboard's structure into the format of the
// program in front. It takes no arguments; the command line is ignored.
#include "converter/troval32/program_shell.h"

int main() { return QzWinMain(GetModuleHandleA(nullptr), SW_SHOWMINIMIZED); }
