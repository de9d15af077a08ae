// Checks of clipboard data before it reaches a box or cell: the size of a
// pasted text, its line ends, and whether a structure suits the field.
#include "base/forms/data_transfer.h"

#include "core/dialogs/message_boxes.h"
#include "vokalib/corelib/structure_display.h"
#include "vokalib/ds/ds_fields.h"

#include <cstring>

int IsTextTooLarge(QELGlobalHandle text) {
  if (!text) return 0;
  const char* chars = static_cast<const char*>(QELGlobalLock(text));
  size_t length = chars ? strnlen(chars, static_cast<size_t>(QELGlobalSize(text))) : 0;
  QELGlobalUnlock(text);
  return length > static_cast<size_t>(kPasteTextMax) ? 1 : 0;
}

void NormalizeLineEnds(QELGlobalHandle text) {
  char* chars = text ? static_cast<char*>(QELGlobalLock(text)) : nullptr;
  if (!chars) return;
  char* out = chars;
  for (char* in = chars; *in; ++in) {
    if (*in == '\r') {
      *out++ = '\n';
      if (in[1] == '\n') ++in;
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';
  QELGlobalUnlock(text);
}

int CheckStructureForField(int32_t flag, int32_t field, int32_t, QELGlobalHandle sketch) {
  int32_t type = DSGetFieldType(field);
  if (!DSGraphicType(field)) return 1;
  if (!sketch) return 0;
  if (type == 15 && SketchTooBig(sketch)) {
    QELErrorWindow(nullptr, kMsgSketchTooLarge, nullptr, nullptr);
    return 0;
  }
  if (DSStructType(type)) return CheckMolForChemistry(flag, type, sketch);
  return 1;
}
