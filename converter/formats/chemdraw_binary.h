// ChemDraw binary formats: the clipboard image (also found inside the
// program's metafile pictures) and the document file of releases 2.0 and
// 2.1.3. Both store 16-bit big-endian words and share the graphic symbol
// codes, the label rules and the caption styles.
#pragma once

#include <cstdint>

struct FileBuffer;

// Clipboard image. The test returns 1 + the offset of the first signature.
int QvxBufferIsCDP(FileBuffer* buffer);
// Non-zero when an image lies inside the metafile bytes: *offset is its
// signature's offset and *length the number of bytes to take (5000).
int QvxFindCDPInMetafile(const uint8_t* data, uint32_t size, uint32_t* offset,
                         uint32_t* length = nullptr);
int QvxReadCDPBuffer(FileBuffer* buffer, int16_t slot);
// 0 written, -1 when the file could not be written.
int QvxWriteCDPFile(int16_t slot, const char* path);

// Document file, versions "J", "Q" and "Y" read, "Q" written.
int QvxBufferIsCDR(FileBuffer* buffer);
int RDCD2(FileBuffer* buffer, int16_t slot);
int QvxWriteCDR(int16_t slot, const char* path);

// The next two bytes, high byte first, as a signed value.
int QvxGetWordBE(FileBuffer* buffer);
