// Windows metafile output: the drawing is recorded into a memory metafile
// that the caller takes with its picture record (mapping mode, extents),
// for the clipboard or, behind the 22-byte placeable header, for a file.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr int kPlaceableHeaderSize = 22;

int HwmfSetMappingMode(int mode);
// A percent from 1 to 200 scales the units per inch from 2540.
int HwmfSetScale(int percent);
int HwmfUnitsPerInch();
// The picture block (a METAFILEPICT whose hMF is the finished metafile);
// the caller owns both from now on. 0 when nothing was drawn.
HGLOBAL HwmfTakePicture();
// Frees the picture block and hands over the metafile (0 when none).
HMETAFILE HwmfFreePicture();
// The placeable header of the last drawing.
const uint8_t* HwmfPlaceableHeader();
// Puts the whole file, as a "NUVDATA" comment, in front of the finished
// drawing. 0 when the file cannot be read or is too long for one comment;
// the drawing then stays as it is.
int HWMF_EmbedNuvFile(const char* path);
// Puts the block as one comment record in front of the finished drawing.
int HWMF_EmbedComment(HGLOBAL block);
// A new metafile: one comment record with the bytes, then the records of
// the old metafile (which stays). 0 when the bytes do not fit one comment
// or no metafile can be recorded.
HMETAFILE HwmfCommentFirst(const void* data, uint32_t size, HMETAFILE old);
// Largest input that fits one comment with its 20 bytes of head.
constexpr long kHwmfMaxEmbed = 65515;
// Non-zero while a finished drawing is held (not yet taken).
int HwmfHasPicture();
