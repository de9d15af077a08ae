// The floating boxes of a reaction shown as texts around it: each entry's
// field is read for the component it stands beside (the n-th entry of the
// component group for the n-th reactant or product) and the value, followed
// by the entry's label, is placed above or below that component or the
// arrow in the entry's font.
#include "base/forms/box_record.h"
#include "core/strings/char_class.h"
#include "core/styledtext/edit_text.h"
#include "sketch/model/sketch.h"
#include "vokalib/corelib/structure_display.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kArrow = -1;

// Bytes of the text's first characters that fit in room bytes, never
// splitting a double-byte character.
size_t FittingBytes(const std::string& text, size_t room) {
  size_t at = 0;
  while (at < text.size()) {
    size_t step = QELIsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (at + step > room) break;
    at += step;
  }
  return at;
}

// The entry's value at the record of the component, or an empty text.
std::string EntryValue(const FieldDisplay& entry, int32_t record) {
  int32_t context = DSGetComponentContext(entry.field);
  if (context > 0 && record > 0) {
    // Fewer entries than components: the component has no data, and the
    // entry the cursor was left on must not be shown in its place.
    if (!DSSetCursorContext(context) || !DSSetCursorIndex(record)) return std::string();
  } else {
    DSSetCursorContext(DSGetFieldParent(entry.field));
  }
  QELGlobalHandle value = DSGetFormattedField(entry.field, entry.formatStr, 0);
  if (!value) return std::string();
  const char* chars = static_cast<const char*>(QELGlobalLock(value));
  std::string text;
  if (chars) text.assign(chars, strnlen(chars, static_cast<size_t>(QELGlobalSize(value))));
  QELGlobalUnlock(value);
  qelGlobalFree(value);
  return text;
}

void ShowFloatText(Sketch* reaction, FieldDisplay* entry, int32_t component, int32_t record, int32_t below,
                   int32_t context) {
  if (entry->field <= 0) return;
  if (context > 0 && !DSIsParent(context, entry->field)) return;
  // A structure cannot be written as a text (forms from files may name one).
  if (DSGraphicType(entry->field)) return;
  std::string value = EntryValue(*entry, record);
  if (value.empty()) return;
  std::string label(entry->defaultStr, strnlen(entry->defaultStr, sizeof entry->defaultStr));
  size_t room = label.size() < static_cast<size_t>(kDefaultStrMax) ? kDefaultStrMax - label.size() : 0;
  std::string text = value.substr(0, FittingBytes(value, room)) + label;
  QELEditTextStyle(entry->faceName, entry->fontSize, static_cast<uint8_t>(entry->fontStyle));
  int32_t placed = DSSetFloatText(reaction, component, below, text.c_str());
  if (component != kArrow) entry->defaultKind = placed;
}

}  // namespace

void SetReactionFloatTexts(int32_t field, QELGlobalHandle reaction, QELGlobalHandle block, int32_t context) {
  if (!reaction || !block || DSGetFieldType(field) != kDSReaction) return;
  Sketch* sketch = LockSketch(reaction);
  if (!sketch) return;
  auto* floats = static_cast<RxnFloatBlock*>(QELGlobalLock(block));
  if (!floats) {
    UnlockSketch(sketch);
    return;
  }
  QELGlobalHandle cursors = DSSaveCursorState();
  int32_t total = DSGetRxnCompTot(sketch);
  int32_t products = 0;
  for (int32_t i = 0; i < total; ++i) {
    int32_t type = DSGetRxnCompType(sketch, i);
    if (type == 1) {
      ShowFloatText(sketch, &floats->entries[kFloatAboveReactants], i, i + 1, 0, context);
      ShowFloatText(sketch, &floats->entries[kFloatBelowReactants], i, i + 1, 1, context);
    } else if (type == 2) {
      ++products;
      ShowFloatText(sketch, &floats->entries[kFloatAboveProducts], i, products, 0, context);
      ShowFloatText(sketch, &floats->entries[kFloatBelowProducts], i, products, 1, context);
    }
  }
  ShowFloatText(sketch, &floats->entries[kFloatAboveArrow], kArrow, 0, 0, context);
  ShowFloatText(sketch, &floats->entries[kFloatBelowArrow], kArrow, 0, 1, context);
  if (cursors) DSRestoreCursorState(cursors);
  QELGlobalUnlock(block);
  UnlockSketch(sketch);
  SetDefaultFontMetrics();
}
