// Loading a definition file of either form into the definition and
// fitting it to the database's field tree.
#include "addins/quadrel/table_definition.h"

#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/rgroup_link.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/substituent_services.h"
#include "platform/files.h"

#include <cstdio>

namespace quadrel {

namespace {

// Definition files are a few kilobytes; anything near this is not one.
constexpr long kMaxDefinitionBytes = 4 * 1024 * 1024;

// False means the file could not be opened; an oversized file returns true with *tooLarge set, so
// the caller can report the two cases differently.
bool ReadWholeFile(const char* path, std::string* bytes, bool* tooLarge) {
  *tooLarge = false;
  FILE* f = VokaFileOpen(path, "rb");
  if (f == nullptr) return false;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    bytes->append(chunk, n);
    if (static_cast<long>(bytes->size()) > kMaxDefinitionBytes) {
      *tooLarge = true;
      break;
    }
  }
  std::fclose(f);
  return true;
}

}  // namespace

int32_t CTableDefinition::LoadDefinition(const char* path, CFieldTree& tree, HWND window) {
  std::string bytes;
  bool tooLarge = false;
  if (path == nullptr || !ReadWholeFile(path, &bytes, &tooLarge)) {
    app_.ReportErrorText(kCategoryDefinition, 8003,
                         app_.FormatStringId(8003, path != nullptr ? path : "").c_str(), true, 1);
    return 0;
  }
  // An open failure above leaves the current definition alone; from here on the old state is
  // discarded, so later failures do not bring it back.
  DiscardRgroupState(app_, true);
  tree.RemoveFieldsOfImplementation(kImplRgroupTable);
  tree.RemoveFieldsOfImplementation(kImplSubstituents);
  ResetToDefaults("");
  if (tooLarge) {
    app_.ReportError(kCategoryDefinition, 8013, false, 1);
    return 0;
  }
  // The search starts at index 1, so a file beginning with a line feed yields "\n$QuadrelDef..."
  // rather than an empty line, and the feed is dropped below before the form is tested.
  std::string first = bytes.substr(0, bytes.find('\n', 1));
  if (first.size() > 255) first.resize(255);
  if (!first.empty() && first[0] == '\n') first.erase(0, 1);
  ClearColumns();
  int32_t ok;
  if (first.compare(0, 11, "$QuadrelDef") == 0) {
    ok = ReadTextDefinition(bytes);
  } else {
    app_.BeginBusy();
    ok = ReadArchiveDefinition(bytes, path);
    app_.EndBusy(false);
  }
  if (ok == 0) return 0;
  // Version 1 and archive files give the link as a field number, later text versions as a path
  // with the number at -1, so both are passed.
  SetLinkedStructureField(app_, rgroupLinkField, rgroupLinkPath.c_str());
  if (CheckSubstituentDatabase(app_, substituentDatabase, 1, window) != 1) return 0;
  if (BuildRgroupFields(app_, tree, *this, window) == 0) return 0;
  // Columns are checked last, against the tree that BuildRgroupFields has already worked on.
  return ValidateColumns(tree, window);
}

}  // namespace quadrel
