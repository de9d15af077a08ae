// What the sketch file needs of the drawing settings, the
// molfile header, message boxes and the metafile and OLE objects. The stand-ins keep the file's bytes
// exactly so that everything read is written back the same.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/file/sketch_file_context.h"

#include <cstdint>


// A message box by string id (headless: recorded).
void ShowSketchFileMessage(int32_t id);
int32_t StubLastSketchFileMessage();
int32_t StubSketchFileMessageCount();

// Metafile pictures and OLE objects as blocks of bytes.
int32_t ExtObjectByteCount(QELGlobalHandle object);
int ExtObjectWriteToBuffer(QELGlobalHandle object, void* buffer, int32_t size);
QELGlobalHandle ExtObjectFromBytes(const void* buffer, int32_t size, int ole);

// The drawing settings block in front of a sketch: whether it travels with
// this operation, its writer and its reader (1 when a block was consumed).
int SettingsTravelWithFile();
int WriteSettingsBlock();
int ReadSettingsBlock();
