// vokabase: the database program.
#include "base/shell/program_entry.h"

#include <string>

int main(int argc, char** argv) {
  // The command line as one text, as the program's entry expects it.
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return WinMain(GetModuleHandleA(nullptr), 0, line.data(), SW_SHOWNORMAL);
}
