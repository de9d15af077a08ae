// Metafile pictures: a movable block holding a METAFILEPICT (mapping mode,
// horizontal and vertical extent, metafile), the form in which pictures
// pass between the clipboard, sketch files, PL buffers and OLE 1. Here:
// recording a picture of a rectangle in sketch units, packed sketches
// hidden in its comment records, the buffer and file forms, RTF pictures,
// the display size and playing a picture into a window or into another
// picture being recorded.
#pragma once

#include "core/memory/global_handle.h"
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>

// Data bytes in one comment record after the 7 name bytes.
constexpr int32_t kQELCommentChunk = 5000;
constexpr int32_t kQELCommentNameBytes = 7;

// Recording. A recording runs from open to close; recordings do not nest.
// Non-zero when a memory metafile could be made for the rectangle (sketch
// units, inclusive corners).
int QELOpenMetafile(const RECT* rect);
// The picture of the finished recording, 0 when none runs.
QELGlobalHandle QELCloseMetafile();
int QELRecordingMetafile();
// The recorded rectangle of the last recording (sketch units).
void qelLastRecordedRect(RECT* rect);
// Writes the data as comment records of the data format (an index of the
// data format table) into the recording.
void QELPutMetafileComment(int32_t format, const void* bytes, int32_t length);

// Comments and the clipboard.
// A new block with the concatenated data of the picture's comments of the
// format (their name begins with the format's, case ignored), its length
// through length; 0 when there are none.
QELGlobalHandle QELGetMetafileCommentData(QELGlobalHandle picture, int32_t format, int32_t* length);
int QELClipboardHasMetafile();
// A copy of the clipboard's picture and its display rectangle in device
// units, or 0.
QELGlobalHandle QELGetClipboardMetafile(RECT* rect);
// Empties the clipboard, sets a copy of the picture (when given) and then
// the data block (when given) under the data format; message 24 when the
// clipboard cannot be opened. Non-zero on success.
int QELCopyMetafileToClipboard(QELGlobalHandle picture, int32_t format, QELGlobalHandle data);

// Handles.
QELGlobalHandle QELCopyMetafile(QELGlobalHandle picture);
void QELDeleteMetafile(QELGlobalHandle picture);
// A new handle with the record and a copy of its metafile.
QELGlobalHandle QELMetafilePictToHandle(const METAFILEPICT* record);
// The METAFILEPICT of a handle; false for 0 or a block too small.
bool qelReadMetafilePict(QELGlobalHandle picture, METAFILEPICT* out);

// Buffers: the 32-bit form (16-byte METAFILEPICT, then the metafile bits)
// and the 16-bit form (mapping mode, vertical extent, horizontal extent,
// 0, then the bits). Sizes and writers answer 0 for a null handle.
int32_t QELGetMetafileBufSize(QELGlobalHandle picture);
int32_t QELMetafileToBuf(QELGlobalHandle picture, void* buffer);
int32_t QELOleGetMetafileBufSize(QELGlobalHandle picture);
int32_t QELOleMetafileToBuf(QELGlobalHandle picture, void* buffer);
// A new picture from a buffer of either form, 0 when it is neither or its
// bits are not a metafile.
QELGlobalHandle QELBufToMetafile(const void* buffer, int32_t size);

// Files.
// The placeable metafile file of the last recorded rectangle; non-zero on
// success.
int WritePlaceableMetafile(const char* file, QELGlobalHandle picture);
// A picture file: the 32-bit buffer form, written and read whole.
int WriteMetafilePictFile(const char* file, QELGlobalHandle picture);
QELGlobalHandle ReadMetafilePictFile(const char* file);
// The body of an RTF picture group (the caller writes the braces).
void QELMetafileToRTF(FILE* stream, QELGlobalHandle picture);

// Display.
// The display rectangle of a picture in device units.
void QELGetMetafileSize(QELGlobalHandle picture, RECT* rect);
// Plays the picture into the rectangle (sketch units) of the current
// output.
void QELDisplayMetafile(QELGlobalHandle picture, const RECT* rect);
