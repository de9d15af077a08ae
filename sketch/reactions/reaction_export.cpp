// Writing a reaction as an rxnfile or as one molfile.
#include "sketch/reactions/reaction_export.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/text_files.h"
#include "sketch/file/item_ordering.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_ops.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rgfile.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_components.h"

namespace {
// Finds a reaction arrow in the sketch tree, numbers its chain and writes that level as an rxnfile
// or, once flattened, as a molfile or R-group file. Numbering has to come first, because the
// rxnfile writer is handed the counts it stores.
constexpr int32_t kExtRxn = 34;
constexpr int32_t kDirDocument = 91;
}  // namespace

int WriteReactionFile(FILE* f, Sketch* s, int asMolfile) {
  if (!s) return 0;
  SetSketchStructureForm(s, kFormMolecule);
  Sketch* level = nullptr;
  int32_t arrow = FindObjInTree(s, kObjRxnArrow, 0, &level);
  if (arrow < 0 || !level) {
    QELErrorWindow(nullptr, kMsgNoReaction, nullptr, nullptr);
    return 0;
  }
  NumberReactionComponents(level, arrow);
  if (!asMolfile) return WriteRxnfileComponents(f, level, level->reactantCount, level->productCount);
  // Ungrouping and sorting rework the level in place, so the arrow index found above must not be
  // used from here on.
  UngroupSketchTree(level);
  SortAtomsBondsFirst(level);
  if (FindNextObjOfType(level, kObjRGroupLabel, 0) >= 0) return WriteRGfile(level, f);
  return WriteMolfileStream(level, f, 0);
}

int WriteRxnFileByName(Sketch* s, const char* path, int asMolfile) {
  FILE* f = path ? QELOpenAsciiFile(path, "w", kExtRxn, kDirDocument) : nullptr;
  if (!f) return 0;
  int ok = WriteReactionFile(f, s, asMolfile);
  // Buffered output may fail only when flushed, so the stream is checked before it is closed.
  if (std::fflush(f) != 0 || std::ferror(f)) ok = 0;
  QELCloseAsciiFile(f);
  return ok;
}
