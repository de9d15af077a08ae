// Structure and reaction files read into temporary structure objects for
// the Query Builder, and the sort switches before its search.
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/rxnfile.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdio>
#include <string>

#include "base/query/query_builder.h"

// Sets the sort switches ahead of a search and turns a molfile or rxnfile into a named structure
// object; the two jobs share no state.
void PrepareSearchSort() {
  if (DSGetSortCurrToggle()) {
    DSSetSortCurrToggle(0);
    DSSetSortToggle(0);
  } else if (DSGetSortOnSearch()) {
    SrtAttachPendingToDB();
  }
}

int ReadStructureFileAsObject(const char* path, int32_t reaction, std::string* name, int* lost) {
  Sketch* sketch = nullptr;
  if (reaction) {
    sketch = ReadRxnFileByName(path);
  } else if (FILE* f = std::fopen(path, "r")) {
    sketch = ReadMolfileStream(f, 0);
    std::fclose(f);
  }
  if (!sketch) return 0;
  *lost = SkMolFileHadMissingFeatures(1);
  std::string base = path;
  size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  // A dot in first place is kept as part of the name. "benzoic-acid-2.mol" loses its extension and
  // is then cut to the 12 characters "benzoic-acid".
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
  if (base.size() > 12) base.resize(12);
  *name = base;
  int stored = DSPutObj(-1, base.c_str(), 1, &sketch, -1, nullptr);
  // The sketch is disposed of here whether or not it was stored; a failed store shows in the
  // result.
  DisposeSketch(sketch);
  return stored;
}
