// The text dump of a database definition: one line per field, depth first
// from the root, the type names in one column while the tree is at most
// six levels deep.
#include "base/definition/definition_text.h"

#include "core/files/text_files.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Passed to QELOpenAsciiFile with the path when the dump is opened.
constexpr int32_t kTxtExtension = 49;
constexpr int32_t kDocumentDir = 91;

// Prints one field's line, then calls itself for each child with depth + 1. A field that
// DSGetFieldInfo cannot answer for prints nothing, and its children are skipped too.
void WriteBranch(FILE* file, int32_t field, int32_t depth, int32_t vocabulary, int32_t external) {
  char name[32] = "";
  int32_t type = 0, length = 0;
  if (!DSGetFieldInfo(field, name, &type, &length, nullptr)) return;
  char column[64] = "";
  // Only type 1 shows its length, with at least two digits, so 5 prints as "[05] ". The other
  // types get five blanks instead, the width of that bracket.
  if (type == 1) std::snprintf(column, sizeof column, "%s[%2.2d] ", name, length);
  else std::snprintf(column, sizeof column, "%s     ", name);
  std::fprintf(file, "%-2d ", field);
  std::fprintf(file, "%*s", depth, "");
  std::fprintf(file, "%-30.30s ", column);
  // The indent before the name and this padding always add up to six: depth 2 gives two blanks
  // before and four after. That keeps the type names in one column.
  if (depth < 6) std::fprintf(file, "%*s", 6 - depth, "");
  QELPutLine(file, DSGetTypeName(type));
  if (external) {
    char alternate[64] = "";
    DSGetAltName(alternate, field, 0);
    if (alternate[0]) std::fprintf(file, "%*sAlternate name: %s\n", depth + 8, "", alternate);
  }
  if (vocabulary) DSWriteVocabToFile(file, field, depth + 8);
  // The walk goes down only from the root (field 0) and from type 8 fields.
  if (type != 8 && field != 0) return;
  // A damaged definition must not walk for ever.
  int guard = 0;
  for (int32_t child = DSGetFirstChild(field); child > 0 && guard < kDSMaxFields; child = DSGetSibling(child), ++guard)
    WriteBranch(file, child, depth + 1, vocabulary, external);
}

}  // namespace

void WriteFieldDefinitionText(FILE* file, int32_t field, int32_t depth, int32_t includeVocabulary,
                              int32_t includeExternalName) {
  if (!file) return;
  WriteBranch(file, field, depth, includeVocabulary, includeExternalName);
}

int32_t SaveDefinitionAsText(const char* path, int32_t includeVocabulary, int32_t includeExternalName) {
  FILE* file = QELOpenAsciiFile(path, "w", kTxtExtension, kDocumentDir);
  if (!file) return 0;
  WriteFieldDefinitionText(file, 0, 0, includeVocabulary, includeExternalName);
  bool failed = std::ferror(file) != 0;
  // fclose flushes the last buffered text, so its result counts as well. It stands first in the
  // expression so that the file is closed even after an earlier write error.
  failed = std::fclose(file) != 0 || failed;
  return failed ? 0 : 1;
}
