// Writes the resource script of an add-in's "ARGS" resource from its
// intrinsic table, so the descriptors the host reads and the table the
// add-in dispatches by cannot differ. The add-in's own script is copied in
// front, since a shared module carries one resource directory.
// Built once per add-in: XIL_TABLE names the table (rows of
// XIL_INTRINSIC(name, a1 ... a8, result) in number order) and XIL_FIRST
// its first intrinsic number (the resource id).
// Run: <addin>_args_rc OUTPUT.rc SCRIPT.rc
#include <cstdio>

#ifndef XIL_TABLE
#error "XIL_TABLE names the add-in's intrinsic table"
#endif
#ifndef XIL_FIRST
#error "XIL_FIRST is the add-in's first intrinsic number"
#endif

namespace {

struct Entry {
  const char* name;
  unsigned char codes[9];
};

const Entry kEntries[] = {
#define XIL_INTRINSIC(name, a1, a2, a3, a4, a5, a6, a7, a8, r) {#name, {a1, a2, a3, a4, a5, a6, a7, a8, r}},
#include XIL_TABLE
#undef XIL_INTRINSIC
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: args_rc OUTPUT.rc SCRIPT.rc\n");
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
  const unsigned first = XIL_FIRST;
  std::fprintf(out, "\n// Generated from %s; do not edit.\n\n", XIL_TABLE);
  std::fprintf(out, "%u ARGS\nBEGIN\n  DWORD %u %u\n", first, count * 9, first);
  for (unsigned i = 0; i < count; ++i) {
    std::fprintf(out, "  BYTE");
    for (unsigned char c : kEntries[i].codes) std::fprintf(out, " %u", c);
    std::fprintf(out, "  // %u %s\n", first + i, kEntries[i].name);
  }
  std::fprintf(out, "END\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
