/*
 * Compares and applies the floating blocks of reaction objects, position by position, and decides
 * which field may go where. CompareFloatingBlock sets a difference bit where an object departs
 * from the working block; ApplyFloatingBlock later skips properties whose bit is still set. Both
 * lock the two blocks through WithBlocks. For position 2 the field bit is 0x4 and the label bit
 * 0x100.
 */
#include "base/properties/floating_block_edit.h"

#include "base/forms/box_record.h"
#include "core/dialogs/message_boxes.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

namespace {

constexpr int32_t kParentRefused = 5138;
constexpr int32_t kGraphicRefused = 5139;
constexpr int32_t kNoComponentQuestion = 5244;

// Runs f on both blocks, locked; nothing when either is missing.
template <typename F>
void WithBlocks(QELGlobalHandle a, QELGlobalHandle b, F f) {
  // A block that did lock is unlocked even when the other failed, so the locks stay balanced.
  if (a == 0 || b == 0) return;
  auto* first = static_cast<RxnFloatBlock*>(QELGlobalLock(a));
  auto* second = static_cast<RxnFloatBlock*>(QELGlobalLock(b));
  if (first != nullptr && second != nullptr) f(first, second);
  if (second != nullptr) QELGlobalUnlock(b);
  if (first != nullptr) QELGlobalUnlock(a);
}

}  // namespace

// Bits are only added, so one call per object accumulates the differences of a whole selection
// against the same working block.
void CompareFloatingBlock(QELGlobalHandle object, QELGlobalHandle work, uint32_t* bits) {
  if (bits == nullptr || object == work) return;
  WithBlocks(object, work, [bits](RxnFloatBlock* o, RxnFloatBlock* w) {
    for (int32_t p = 0; p < kRxnFloatEntries; ++p) {
      const FieldDisplay& a = o->entries[p];
      FieldDisplay& b = w->entries[p];
      if (a.field != b.field) *bits |= FloatFieldBit(p);
      if (std::strncmp(a.defaultStr, b.defaultStr, kDefaultStrMax) != 0) {
        *bits |= FloatLabelBit(p);
        b.defaultStr[0] = '\0';
      }
      if (a.fontSize != b.fontSize || a.fontStyle != b.fontStyle ||
          std::strncmp(a.faceName, b.faceName, kFaceNameMax) != 0) {
        *bits |= FloatFontBit(p);
      }
      if (a.decimals != b.decimals) *bits |= FloatDecimalsBit(p);
      if (a.scientific != b.scientific) *bits |= FloatScientificBit(p);
    }
  });
}

// With *bits at 0 every listed property is copied; a set bit leaves the object's own value in
// place.
void ApplyFloatingBlock(QELGlobalHandle object, QELGlobalHandle work, const uint32_t* bits) {
  if (bits == nullptr || object == work) return;
  uint32_t b = *bits;
  WithBlocks(object, work, [b](RxnFloatBlock* o, RxnFloatBlock* w) {
    for (int32_t p = 0; p < kRxnFloatEntries; ++p) {
      FieldDisplay& to = o->entries[p];
      const FieldDisplay& from = w->entries[p];
      if (!(b & FloatFieldBit(p))) {
        // The type is looked up from the database for the new field, not taken from the working
        // entry.
        to.fieldType = DSGetFieldType(from.field);
        to.displayClass = from.displayClass;
        to.field = from.field;
      }
      if (!(b & FloatLabelBit(p))) std::memcpy(to.defaultStr, from.defaultStr, sizeof to.defaultStr);
      if (!(b & FloatFontBit(p))) {
        std::memcpy(to.faceName, from.faceName, sizeof to.faceName);
        to.fontSize = from.fontSize;
        to.fontStyle = from.fontStyle;
        ForgetDisplayFont(&to);
      }
      if (!(b & FloatDecimalsBit(p))) to.decimals = from.decimals;
      if (!(b & FloatScientificBit(p))) to.scientific = from.scientific;
      // Runs for each position, after its field, decimals and scientific setting have their final
      // values.
      RebuildDisplayFormat(&to);
    }
  });
}

int CheckFloatingField(QELWindowRecord* dialog, int32_t field, int32_t position) {
  // Lets "no field" through before the database calls below, which so receive no negative number.
  if (field < 0) return 1;
  if (DSIsParentType(field)) {
    QELErrorWindow(dialog, kParentRefused, nullptr, nullptr);
    return 0;
  }
  if (DSGraphicType(field)) {
    QELErrorWindow(dialog, kGraphicRefused, nullptr, nullptr);
    return 0;
  }
  // Positions at the arrow skip the component question that follows.
  if (position == kFloatAboveArrow || position == kFloatBelowArrow) return 1;
  if (DSGetComponentContext(field) >= 0) return 1;
  char name[64] = {};
  DSGetFieldName(name, field);
  return QELYesNo(dialog, kNoComponentQuestion, name, nullptr);
}
