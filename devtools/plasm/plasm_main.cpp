// plasm INPUT.plasm OUTPUT.epl: assembles a text-form PL program.
#include "devtools/plasm/plasm.h"

#include <cstdio>
#include <fstream>
#include <sstream>

// Reads the whole input as raw bytes and hands it to AssembleToFile, whose message is printed
// behind the input's name. Exit status 2 means wrong arguments, 1 an unreadable input or a failed
// assembly.
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: plasm INPUT OUTPUT.epl\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "plasm: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!plasm::AssembleToFile(text.str(), argv[2], &error)) {
    fprintf(stderr, "plasm: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
