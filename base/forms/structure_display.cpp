// The structure display options of a new box or column, and the six
// floating boxes of a reaction, from the form defaults.
#include "base/forms/box_record.h"
#include "base/forms/form_defaults.h"
#include "base/settings/settings_ids.h"

#include <cstring>

namespace {

// String 5001: the face of a new floating box.
constexpr const char kFloatFace[] = "Arial";
constexpr int32_t kFloatSize = 120;
constexpr int32_t kFloatDecimals = 4;

// Clears the whole entry first, so its cached font and compiled calculation start at 0 and no
// stale handle is ever released later. A field of -1 means the entry shows no field yet.
void InitFloatEntry(FieldDisplay* entry) {
  std::memset(entry, 0, sizeof *entry);
  entry->field = -1;
  std::strncpy(entry->faceName, kFloatFace, kFaceNameMax);
  entry->fontSize = kFloatSize;
  entry->fontStyle = 0;
  entry->decimals = kFloatDecimals;
  entry->scientific = 0;
}

}  // namespace

// Overwrites the options it is given with the current defaults, without reading what was there. A
// later change of the defaults does not reach options filled earlier.
void InitStructureDisplay(StructureDisplayOptions* options) {
  options->orientHits = FormDefaultInt(kSetOrientHits);
  options->bondScale = FormDefaultInt(kSetBondScale);
  options->bondLength = FormDefaultInt(kSetBondLen);
  options->atomNumbers = FormDefaultInt(kSetAtomNumbers);
  options->hydrogenLabels = FormDefaultInt(kSetHydrogenLabel);
  options->queryHilite = FormDefaultInt(kSetShowQueryHilite);
  options->queryHiliteColor = FormDefaultColor(kSetQueryHilite);
  options->atomFields3D = FormDefaultInt(kSet3DAtomFields);
  options->atomPairFields3D = FormDefaultInt(kSet3DAtomPairFields);
  options->expandResidues = FormDefaultInt(kSetExpandResidues);
  options->residueBrackets = FormDefaultInt(kSetResidueBrackets);
  options->leavingGroups = FormDefaultInt(kSetLeavingGroups);
  options->sequenceBonds = FormDefaultInt(kSetSequenceBonds);
  options->crosslinkBonds = FormDefaultInt(kSetCrosslinkBonds);
  FormDefaultFont(kSetAtomFont, &options->atomFont);
}

// Meant for a block with nothing in it yet: the entries are overwritten without releasing a font
// or calculation they may hold. A handle of 0, or one that does not lock, is passed over.
void InitFloatingBlock(QELGlobalHandle handle) {
  if (!handle) return;
  auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(handle));
  if (!block) return;
  for (FieldDisplay& entry : block->entries) InitFloatEntry(&entry);
  QELGlobalUnlock(handle);
}

// Answers 0 when memory runs out, which InitFloatingBlock tolerates. The caller owns the handle
// and gives it back through FreeFloatingBlock.
QELGlobalHandle NewFloatingBlock() {
  QELGlobalHandle handle = qelGlobalAlloc(static_cast<int32_t>(sizeof(RxnFloatBlock)));
  InitFloatingBlock(handle);
  return handle;
}

// The copy is independent of its source and must be freed separately. The 0 answer stands both for
// no source and for no memory.
QELGlobalHandle CopyFloatingBlock(QELGlobalHandle handle) {
  if (!handle) return 0;
  QELGlobalHandle copy = qelGlobalAlloc(static_cast<int32_t>(sizeof(RxnFloatBlock)));
  if (!copy) return 0;
  auto* from = static_cast<RxnFloatBlock*>(QELGlobalLock(handle));
  auto* to = static_cast<RxnFloatBlock*>(QELGlobalLock(copy));
  *to = *from;
  // A cached font or compiled calculation belongs to the source's entries.
  for (FieldDisplay& entry : to->entries) {
    entry.font = 0;
    entry.compiledCalc = 0;
  }
  QELGlobalUnlock(copy);
  QELGlobalUnlock(handle);
  return copy;
}

// The entries drop their font parts while the block is still locked, since they cannot be reached
// after the free. The handle itself is freed even when the lock fails.
void FreeFloatingBlock(QELGlobalHandle handle) {
  if (!handle) return;
  auto* block = static_cast<RxnFloatBlock*>(QELGlobalLock(handle));
  if (block) {
    for (FieldDisplay& entry : block->entries) SetDisplayFontParts(&entry, 0, 0, 0, 0, 0, nullptr);
    QELGlobalUnlock(handle);
  }
  qelGlobalFree(handle);
}
