// The native sketch file: one stream of tagged records that serves as the
// binary file, its text form, the packed clipboard and DDE buffer and the
// form kept in resources. Readers treat every stream as outside input.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>
#include <cstdio>

// Error string ids of GetSketchReadError.
constexpr int32_t kSkErrNoMemory = 1071;
constexpr int32_t kSkErrBadProperty = 1073;

// Files (names without a separator are taken in the sketch directory).
int SaveSketchFile(Sketch* sketch, const char* name);
int SaveSketchFileBuffered(Sketch* sketch, const char* name);
int SaveSketchFileStream(Sketch* sketch, const char* name);
int WriteFileChunks(int32_t file, const void* data, int32_t length);
Sketch* ReadDrawSketch(const char* name);
Sketch* ReadSketchFileEx(const char* name, int32_t dirCode);
Sketch* ReadSketchFileBuffered(const char* name, int32_t dirCode);
Sketch* ReadSketchFileStream(const char* name, int32_t dirCode);
QELGlobalHandle LoadFileToHandle(const char* name, int32_t dirCode, int32_t* size);
Sketch* ReadSketchFromFileHandle(int32_t file);
int WriteSketchText(Sketch* sketch, const char* name);
Sketch* ReadSketchText(const char* name);

// The drawing settings travel in a block in front of the sketch of a
// binary sketch file while this switch is on: the document commands set it
// around the one file operation for which the user asked. The writers then
// write the block first; the readers read a block at the head of the file
// and, when there is none, read the file from its start as a plain sketch.
void SetSettingsTravelWithFile(int on);
int SettingsTravelWithFile();

// Buffers and handles (no settings block).
uint8_t* PackSketchToBuffer(Sketch* sketch, int32_t* length);
QELGlobalHandle PackSketch(Sketch* sketch, int32_t* length);
// As PackSketch, in a block that can be handed to the clipboard.
QELGlobalHandle PackSketchShared(Sketch* sketch, int32_t* length);
Sketch* UnpackSketchFromBuffer(const void* data, int32_t length);
// As UnpackSketchFromBuffer, leaving the fragments ungrouped (for callers
// that only match the connection table and would ungroup it again).
Sketch* UnpackSketchFromBufferUngrouped(const void* data, int32_t length);
Sketch* UnpackSketchFromHandle(QELGlobalHandle handle, int32_t length);
// A block from the clipboard or DDE (the shareable twins of lock/unlock).
Sketch* UnpackSketchFromRawHandle(QELGlobalHandle handle, int32_t length);
// A loaded resource holding packed bytes; length is the resource's size.
Sketch* UnpackSketchFromResource(HGLOBAL resource, int32_t length);
Sketch* UnpackSketchFileImage(QELGlobalHandle image, int32_t length);

// Writer and reader cores.
int PackSketchBody(Sketch* sketch);
int PackSketchRecords(Sketch* sketch);
Sketch* UnpackSketchRecords(int groupFragments);
void PackTag(int32_t tag);
int32_t UnpackTag();
int LockSkPackTables(int withSymbols);
void UnlockSkPackTables();
void SetSketchReadFailed();
int32_t GetSketchReadError();
// Whether the last read found its stream cut short or overwritten. Buffers
// keep what such a read built; the file readers refuse the file, so that
// a damaged file never opens as a document that a save would write over.
int GetSketchReadDamaged();
void DropOrphanExtObjs(Sketch* sketch);

// One-shot requests and what a read carried.
void SetPackKeepChainLinks(int on);
void SetWritePageSetup(int on);
int GetWritePageSetup();
int GetReadPageSetup();
const uint8_t* GetPageSetupCode();
void ClearReadPageSetup();
// What the last text-form write could not carry (metafile and OLE items).
int32_t GetSketchTextLostCountForTest();
// The 3D features the last read dropped because their basis was unusable.
int32_t GetSketch3DDroppedCountForTest();
