// Adaptive splay-tree prefix coder over 257 symbols (bytes and an end
// symbol). Compression and expansion share one process-wide state.
#pragma once

struct FileBuffer;

constexpr int kSplayEnd = 256;

void QvxSplayInit();
int QvxSplayCompress(FileBuffer* source, FileBuffer* sink);
int QvxSplayExpand(FileBuffer* source, FileBuffer* sink);
void QvxSplayEncode(int symbol);
void QvxSplayFlush();
void QvxSplayDecodeByte(int byte);
void QvxSplay(int symbol);
void QvxSplayPut(int value);
int QvxSplayGet();
