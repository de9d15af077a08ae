// The styled texts of items (text items, data S-groups, reaction labels):
// release, copy and the plain text, by the toolkit's styled-text engine.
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
