// Data of the current box or cell through the clipboard: the checks that
// pasted text and structures pass before they are stored.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// Pasted text above this many bytes is refused (message 5255).
constexpr int32_t kPasteTextMax = 32000;
constexpr int32_t kMsgTooMuchText = 5255;
constexpr int32_t kMsgSketchTooLarge = 5235;

// 1 when the text is longer than 32000 bytes.
int IsTextTooLarge(QELGlobalHandle text);
// CR LF pairs and lone CRs become LF, in place.
void NormalizeLineEnds(QELGlobalHandle text);
// 1 when the structure may be stored in the field (text fields pass).
int CheckStructureForField(int32_t flag, int32_t field, int32_t set, QELGlobalHandle sketch);
