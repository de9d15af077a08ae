// The suite's sketch file: tagged binary records in PC (little-endian) or
// Macintosh (big-endian) byte order. The byte-order test, the Mac-to-PC
// conversion, the search for sketch data inside other data, the reader and
// the writer.
#pragma once

#include <cstdint>

struct FileBuffer;

// Nesting deeper than this is refused by every walk over the records.
constexpr int kSketchMaxDepth = 40;
constexpr int kSketchRecordData = 1024;

int QvxSketchByteOrder(FileBuffer* buffer);  // 1 PC, 2 Mac, 0 not a sketch
int QvxSketchMacToPC(FileBuffer* in, FileBuffer* out);
int QvxSketchDataVersion(const uint8_t* data, uint32_t size);
int QvxSketchFindEmbedded(const uint8_t* data, uint32_t size, uint32_t* start, uint32_t* length);

int QvxReadSketch(FileBuffer* buffer, int16_t slot);
// Version 4 (2.0) or 1 (1.x). 0 written; -1 when the file cannot be
// created or a write fails.
int QvxWriteSketch(int16_t slot, const char* path, int version);
