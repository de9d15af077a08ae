// fylgar32: converts chemical structure files between formats, from its
// menus or, with /I: /O: /F: on the command line, as a one-shot batch.
#include <string>
#include <vector>

#include "converter/fylgar32/program_shell.h"

int main(int argc, char** argv) {
  // Each argument is one word: a path with blanks stays whole.
  std::vector<std::string> words(argv + 1, argv + argc);
  return FyWinMain(GetModuleHandleA(nullptr), words, SW_SHOWNORMAL);
}
