// Plain text on the clipboard for the text edit window and the rest of the
// program: line feeds inside, carriage return and line feed pairs outside.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// Longest clipboard text taken in, in bytes.
constexpr int32_t kQELMaxClipboardText = 32000;

int QELClipboardHasText();
// A new movable copy of the clipboard's text, cut by a NUL at 32000 bytes;
// 0 when there is no text or the clipboard cannot be opened.
QELGlobalHandle QELGetClipboardText();
// Places a copy of block (line feeds as line ends) with carriage return
// and line feed pairs as the clipboard's only text; the caller keeps block.
int QELCopyTextToClipboard(QELGlobalHandle block);
// Places a shareable copy of block as text without emptying the clipboard.
int QELAddTextToClipboard(QELGlobalHandle block);
// A new block holding text (up to its NUL or size bytes) with every lone
// line feed and lone carriage return made a pair; 0 when out of memory.
QELGlobalHandle qelToClipboardLineEnds(const char* text, int32_t size);
