// What the sketch file needs of the drawing settings, the font table, the
// molfile header, message boxes and the metafile and OLE objects. The stand-ins keep the file's bytes
// exactly so that everything read is written back the same.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/file/sketch_file_context.h"

#include <cstdint>

struct SkFontSpec {
  char face[33];
  int32_t size;
  int32_t style;
  // The size in device units of the drawing context current when the font
  // was read; fonts compare equal without it.
  int32_t deviceSize;
};

// The program's current drawing attributes.
void GetCurrentFileAttributes(SkFileAttributes* out);
void GetDefaultFontSpec(SkFontSpec* out);
int32_t AddDefaultFont();
// The index of an equal font in the molecule font table, added when new;
// -1 when the table is full.
int32_t AddFontToTable(const SkFontSpec& font);
int GetTableFont(int32_t index, SkFontSpec* out);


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
