// What the sketch model needs of styled texts: release, copy and the plain
// text. The styled-text engine of the toolkit answers them.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

typedef QELGlobalHandle EditTextHandle;

void EditTextDelete(EditTextHandle text);
EditTextHandle EditTextCopyBuffer(EditTextHandle text);
// Up to size-1 characters of the plain text into dst; the length.
int32_t EditTextToStr(EditTextHandle text, char* dst, int32_t size);
// A styled text holding plain text (for tests and callers without styles).
EditTextHandle EditTextFromStr(const char* text);
