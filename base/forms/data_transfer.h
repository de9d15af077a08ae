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

// Edit commands on the current object's data (form handle, data set).
int CanCopyCurrentData(QELGlobalHandle form, int32_t set);
int CopyCurrentData(QELGlobalHandle form, int32_t set);
int CanPasteCurrentData(QELGlobalHandle form, int32_t set, int32_t mode);
int PasteCurrentData(QELGlobalHandle form, int32_t set, int32_t mode);
void ClearCurrentData(QELGlobalHandle form, int32_t set, int32_t cut);
// 1 in Update mode on a layered table box: Clear and Cut do nothing there.
int CanClearCurrentData(QELGlobalHandle form, int32_t mode);
// Stores data into the current box or cell (taking the handle over); the
// field stored, or 0 when nothing was.
int32_t StoreClipboardData(QELGlobalHandle form, QELGlobalHandle data, int32_t set, int32_t mode);
void RecontractQueryStructures(QELGlobalHandle form);
