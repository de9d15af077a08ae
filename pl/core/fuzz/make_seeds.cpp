// Writes the fuzz seeds: small assembled programs covering procedures,
// externals, shared variables, extension records, strings and case tables.
// Run: make_seeds OUTPUT_FOLDER [ignored files...]; the seeds of the
// loader target go to OUTPUT_FOLDER/epl_loader.
#include "devtools/plasm/plasm.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string dir = std::string(argv[1]) + "/epl_loader";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const char* programs[] = {
      "stack 256\nproc MAIN 0 0\n  ret 0\n",
      "stack 512\nshared C int 4\nexternal F 1 result int 4\nxil plxtest.dll 13500 13503\n"
      "proc MAIN 0 0\n  reserve 4\n  useshared 0\n  incv 0 0\n  pushs \"abc\"\n  pushs \"de\"\n"
      "  concat\n  inline 8\n  ret 0\nproc G 1 1 result int 4 param int 4\n  loadi 0 -19\n"
      "  storei 0 -23\n  ret 4\n",
      "stack 512\nproc MAIN 0 0\n  pushi 6\n  case t\nt:\n  casetable 5 7 d a b c\na:\nb:\nc:\nd:\n"
      "  xres CreateBuffer\n  pushi 16\n  xcall CreateBuffer\n  ret 0\n",
  };
  int n = 0;
  for (const char* p : programs) {
    std::string error;
    std::string path = dir + "/seed" + std::to_string(n++) + ".epl";
    if (!plasm::AssembleToFile(p, path, &error)) {
      fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
