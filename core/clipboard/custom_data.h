// Data of a registered or predefined clipboard format put on and taken
// from the clipboard as plain bytes (the format argument is a clipboard
// format id; see data_formats.h for the indices that name them).
#pragma once

#include "platform/platform.h"

#include <cstdint>

constexpr int32_t kQELClipboardOpenFailed = 24;  // "Unable to open clipboard"

// Empties the clipboard and sets a copy of the bytes as its only data;
// text goes through the text clipboard (line ends made pairs). Non-zero
// on success.
int QELPutCustomDataToClipboard(const void* bytes, int32_t length, uint32_t format);
// The same, adding to what the clipboard holds.
int QELAddCustomDataToClipboard(const void* bytes, int32_t length, uint32_t format);
// A new movable copy of the clipboard's data of the format (its whole
// size through length), or 0.
HGLOBAL QELGetCustomDataFromClipboard(uint32_t format, int32_t* length);
int QELIsDataFormatAvailable(uint32_t format);
// Opens and empties the clipboard; message 24 when it cannot be opened.
int QELEmptyClipboard();
