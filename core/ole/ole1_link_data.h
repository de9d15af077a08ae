// The link data of the program's OLE 1 server: "OwnerLink" and
// "ObjectLink" blocks naming the server class, a window's document and an
// item, as the clipboard and the server hand them to containers.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// The class the server registers ("VOKAServer" until one is registered).
const char* Ole1ServerClassName();
void SetOle1ServerClassName(const char* name);
// Where a window's document name comes from: the shell answers 1 and the
// file name for a window with a saved document, 0 otherwise. Without a
// source every document counts as untitled.
void SetOle1DocumentSource(int (*documentName)(void* window, char* out, int32_t size));
// The window's document file name into out; 1 for a saved document.
int Ole1DocumentName(void* window, char* out, int32_t size);
// A shareable block "class\0document\0item\0\0"; 0 for "ObjectLink" of an
// untitled document (or no window), or when no block can be made. A
// missing item counts as empty.
QELGlobalHandle MakeOle1LinkData(void* window, const char* format, const char* item);
// The first string of an "OwnerLink" block (at most size - 1 characters).
void Ole1LinkClassName(const void* block, int32_t length, char* out, int32_t size);
