// Molfiles and rxnfiles of the Import and Export menus.
#include "base/search/structure_files.h"

#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_export.h"

#include <cstdio>

QELGlobalHandle ReadStructureFile(const char* path, int32_t reaction, int32_t* missing) {
  *missing = 0;
  Sketch* sketch = nullptr;
  if (reaction) {
    sketch = ReadRxnFileByName(path);
  } else if (FILE* file = std::fopen(path, "r")) {
    sketch = ReadMolfileStream(file, 0);
    std::fclose(file);
    if (sketch != nullptr) *missing = SkMolFileHadMissingFeatures(1) ? 1 : 0;
  }
  return sketch != nullptr ? UnlockSketch(sketch) : 0;
}

int32_t WriteMolFile(QELGlobalHandle structure, const char* path) {
  Sketch* sketch = LockSketch(structure);
  if (sketch == nullptr) return 0;
  int written = 0;
  if (FILE* file = std::fopen(path, "w")) {
    written = WriteMolfileStream(sketch, file, 1);
    if (std::fclose(file) != 0) written = 0;
  }
  UnlockSketch(sketch);
  return written;
}

int32_t WriteRxnFile(QELGlobalHandle reaction, const char* path, int32_t vltr) {
  Sketch* sketch = LockSketch(reaction);
  if (sketch == nullptr) return 0;
  int written = WriteRxnFileByName(sketch, path, vltr);
  UnlockSketch(sketch);
  return written;
}

void FreeStructure(QELGlobalHandle structure) {
  if (structure != 0) DisposeSketch(LockSketch(structure));
}

int32_t ReactionWasTooLarge() { return ReactionWriteRefused(); }
