// quadrel_template_db OUTPUT.db: writes the empty template of a substituent
// database that the PL module QUADREL copies. Its top-level fields: the
// key "Abbreviation" (substituent records are keyed by their
// abbreviation), the structure "Substituent" and the text "Footnote".
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: quadrel_template_db OUTPUT.db\n");
    return 2;
  }
  // A template left by an earlier build is written again.
  std::error_code ignored;
  std::filesystem::remove(argv[1], ignored);
  if (DSInit(10, nullptr) != 1) {
    fprintf(stderr, "quadrel_template_db: the data-source layer did not start\n");
    return 1;
  }
  int32_t h = WSCreateOpen(argv[1], nullptr);
  bool ok = h >= 0;
  if (ok) {
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    ok = WSCreateAddField(h, "Abbreviation", 2, 0, 0, -1) >= 0 &&
         WSCreateAddField(h, "Substituent", 9, 0, 0, -1) >= 0 &&
         WSCreateAddField(h, "Footnote", 2, 0, 0, -1) >= 0;
    ok = WSCreateClose(h) != 0 && ok;
  }
  DSEnd();
  if (!ok) {
    fprintf(stderr, "quadrel_template_db: cannot write %s\n", argv[1]);
    std::filesystem::remove(argv[1], ignored);
    return 1;
  }
  return 0;
}
