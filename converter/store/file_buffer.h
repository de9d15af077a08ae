// File buffers: cached byte streams over an open file or a memory block,
// through which the readers take their input and several writers produce
// output. A table of 20, process-wide.
#pragma once

#include <cstdint>
#include <cstdio>

struct FileBuffer {
  uint32_t in_use = 0;
  uint32_t is_file = 0;
  FILE* file = nullptr;
  uint8_t* cache = nullptr;
  int32_t cache_size = 0;
  int32_t cache_pos = 0;
  uint32_t cache_start = 0;
  int32_t length = 0;  // 0 for a write buffer
  uint32_t offset = 0;
  uint8_t* data = nullptr;
  uint32_t data_size = 0;
  uint32_t data_pos = 0;
  uint32_t stamp = 0;
  uint32_t write_failed = 0;  // a write to the file went wrong
};

constexpr int kHbBuffers = 20;
constexpr int kHbPrintfSize = 128;

void HbClearAll();
FileBuffer* HbRegisterFileBuffer(FILE* file, int read);
// A memory buffer over the caller's block (not owned).
FileBuffer* HbRegisterMemBuffer(void* data, uint32_t size);
// 1; flushes a write buffer. 0 when any write to the file failed.
int HbUnregister(FileBuffer* b);
int HbGetByte(FileBuffer* b);
int HbPutByte(FileBuffer* b, int c);
int32_t HbRead(FileBuffer* b, int32_t count, void* out);
int32_t HbWrite(FileBuffer* b, int32_t count, const void* data);
// Line without its end; at most max characters kept (out holds max + 1).
int HbReadLine(FileBuffer* b, char* out, int max);
// NUL-terminated string; at most out_size - 1 characters kept.
int HbReadString(FileBuffer* b, char* out, int out_size);
int HbPrintf(FileBuffer* b, const char* format, ...) __attribute__((format(printf, 2, 3)));
int HbSeek(FileBuffer* b, int whence, int32_t offset);
uint32_t HbTell(FileBuffer* b);
uint32_t HbLength(FileBuffer* b);
uint32_t HbStamp(FileBuffer* b);
int HbBeginFast(FileBuffer* b);
int HbFastGetByte();
uint32_t HbFastTell();
int HbEndFast();
