// Writes the resource script that carries the type library "BaseType" as
// TYPELIB resource 1, from the intrinsic descriptor table, so the methods
// automation clients see and the built-ins that run cannot differ.
// Run: base_typelib_rc OUTPUT.rc
#include "pl/automation/base_type_library.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: base_typelib_rc OUTPUT.rc\n");
    return 2;
  }
  std::vector<uint8_t> bytes = VokaWriteTypeLib(automation::BuildBaseTypeLibDesc());
  FILE* out = fopen(argv[1], "w");
  if (out == nullptr) return 1;
  fprintf(out, "// Generated from pl/core/intrinsic_descriptors.inc; do not edit.\n\n1 TYPELIB\nBEGIN\n");
  for (size_t at = 0; at < bytes.size(); at += 16) {
    fprintf(out, "  BYTE");
    for (size_t k = at; k < bytes.size() && k < at + 16; ++k) fprintf(out, "%s %u", k == at ? "" : ",", bytes[k]);
    fprintf(out, "\n");
  }
  fprintf(out, "END\n");
  return fclose(out) == 0 ? 0 : 1;
}
