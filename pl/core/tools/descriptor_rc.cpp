// Writes the resource script of the built-in descriptor lists ("ARGSnLIST")
// from the reviewed descriptor table, so that the resources the machine
// reads and the table the test assembler uses cannot differ.
// Run: pl_descriptor_rc OUTPUT.rc [TYPE | -TYPE]...
// Without types every list is written; TYPE writes only the named lists,
// -TYPE leaves a list out (each program carries its own group lists).
#include "pl/core/intrinsic_descriptors.h"
#include "platform/byte_order.h"

#include <cstdio>
#include <cstring>

namespace {

bool Wanted(const char* type, int argc, char** argv) {
  bool anyOnly = false, named = false;
  for (int i = 2; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (strcmp(argv[i] + 1, type) == 0) return false;
      continue;
    }
    anyOnly = true;
    if (strcmp(argv[i], type) == 0) named = true;
  }
  return !anyOnly || named;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: pl_descriptor_rc OUTPUT.rc [TYPE | -TYPE]...\n");
    return 2;
  }
  FILE* out = fopen(argv[1], "w");
  if (out == nullptr) return 1;
  fprintf(out, "// Generated from pl/core/intrinsic_descriptors.inc; do not edit.\n\n");
  for (const pl::IntrinsicGroup& g : pl::BuiltinIntrinsicGroups()) {
    if (!Wanted(g.resourceType, argc, argv)) continue;
    std::vector<uint8_t> bytes = pl::BuildIntrinsicArgList(g.resourceType, g.resourceId);
    fprintf(out, "%d %s\nBEGIN\n  DWORD %u %u\n", g.resourceId, g.resourceType,
            voka::GetLE32(bytes.data()), voka::GetLE32(bytes.data() + 4));
    for (size_t at = 8; at < bytes.size(); at += 9) {
      fprintf(out, "  BYTE");
      for (size_t k = 0; k < 9; ++k) fprintf(out, " %u", bytes[at + k]);
      fprintf(out, "\n");
    }
    fprintf(out, "END\n\n");
  }
  return fclose(out) == 0 ? 0 : 1;
}
