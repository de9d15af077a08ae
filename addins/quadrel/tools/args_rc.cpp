// Writes the resource script of the add-in's "ARGS" resource from its
// intrinsic table, so the descriptors the host reads and the table the
// add-in dispatches by cannot differ. The add-in's own script is copied in
// front, since a shared module carries one resource directory.
// Run: quadrel_args_rc OUTPUT.rc SCRIPT.rc
#include <cstdio>

namespace {

struct Entry {
  const char* name;
  unsigned char codes[9];
};

const Entry kEntries[] = {
#define QUADREL_INTRINSIC(name, a1, a2, a3, a4, a5, a6, a7, a8, r) \
  {#name, {a1, a2, a3, a4, a5, a6, a7, a8, r}},
#include "addins/quadrel/intrinsic_table.inc"
#undef QUADREL_INTRINSIC
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quadrel_args_rc OUTPUT.rc SCRIPT.rc\n");
    return 2;
  }
  FILE* in = std::fopen(argv[2], "rb");
  if (in == nullptr) return 1;
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::fclose(in);
    return 1;
  }
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) std::fwrite(chunk, 1, n, out);
  std::fclose(in);
  const unsigned count = sizeof kEntries / sizeof kEntries[0];
  std::fprintf(out, "\n// Generated from addins/quadrel/intrinsic_table.inc; do not edit.\n\n");
  std::fprintf(out, "13000 ARGS\nBEGIN\n  DWORD %u 13000\n", count * 9);
  for (unsigned i = 0; i < count; ++i) {
    std::fprintf(out, "  BYTE");
    for (unsigned char c : kEntries[i].codes) std::fprintf(out, " %u", c);
    std::fprintf(out, "  // %u %s\n", 13000 + i, kEntries[i].name);
  }
  std::fprintf(out, "END\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
