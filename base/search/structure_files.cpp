// Molfiles and rxnfiles of the Import and Export menus.
#include "base/search/structure_files.h"

#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/files/replacing_write.h"
#include "platform/files.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_export.h"

#include <cstdio>
#include <string>

namespace {

constexpr int32_t kExtRxnfile = 34;
constexpr int32_t kDocumentDir = 91;

// Writes through a temporary file beside the target, which replaces the
// target only once the writer succeeded: an export that is refused or
// fails part way (a full disk) leaves the old file whole, and a read-only
// file is not written at all.
template <typename Writer>
int32_t WriteReplacing(const std::string& target, Writer write) {
  return QELWriteReplacing(target, write) == ReplacingWrite::kWritten ? 1 : 0;
}

}  // namespace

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
  int32_t written = WriteReplacing(path, [sketch](const char* temporary) {
    FILE* file = VokaFileOpen(temporary, "w");
    if (file == nullptr) return 0;
    int32_t ok = WriteMolfileStream(sketch, file, 1);
    if (std::fclose(file) != 0) ok = 0;
    return ok;
  });
  UnlockSketch(sketch);
  return written;
}

int32_t WriteRxnFile(QELGlobalHandle reaction, const char* path, int32_t vltr) {
  Sketch* sketch = LockSketch(reaction);
  if (sketch == nullptr) return 0;
  // The name the writer would give the file: in the document folder when
  // it has none, with the rxnfile extension when it has none.
  char target[kQELLongPath + 8] = {};
  qelMakeFilePathN(path, target, kDocumentDir, kQELLongPath + 1);
  QELFixExtension(target, kExtRxnfile);
  int32_t written = target[0] == '\0' ? 0 : WriteReplacing(target, [sketch, vltr](const char* temporary) {
    return static_cast<int32_t>(WriteRxnFileByName(sketch, temporary, vltr));
  });
  UnlockSketch(sketch);
  return written;
}

void FreeStructure(QELGlobalHandle structure) {
  if (structure != 0) DisposeSketch(LockSketch(structure));
}

int32_t ReactionWasTooLarge() { return ReactionWriteRefused(); }
