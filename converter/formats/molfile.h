// Molfiles and SD files: the format tests, the reader of the fixed-column
// and the extended ("V3000") connection table, the walk over SD records,
// and the molfile writer.
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsMolfile(FileBuffer* buffer);
int QvxBufferIsSDfile(FileBuffer* buffer);
int QvxReadMolfile(FileBuffer* buffer, int16_t slot);
int QvxReadMolfileV3000(FileBuffer* buffer, int16_t slot);
void QvxSDRewind();
int QvxSDNextRecord(FileBuffer* buffer);

// 0 written; -1 when the file cannot be created or a write fails.
int QvxWriteMolfile(int16_t slot, const char* path);
int QvxWriteMolfileV3000(int16_t slot, const char* path);
