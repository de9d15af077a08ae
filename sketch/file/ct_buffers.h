// Connection-table buffers: a sketch as molfile or rxnfile text in a
// memory block, one packed string (a length byte and the bytes) per line,
// for the clipboard format of connection tables and the structure link
// with the database program.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch_types.h"

#include <cstdint>

// A new block holding the buffer, its length through length; 0 on failure.
QELGlobalHandle WriteSketchCTText(Sketch* sketch, int32_t* length);
// A new sketch read from the first length bytes of the block, or null.
Sketch* ReadSketchCTText(QELGlobalHandle handle, int32_t length);
// The line output and input of memory text mode. ReadCTLine leaves the
// buffer empty for a stored line longer than size - 1 bytes, and answers
// 0 at the end of the buffer; cut, when given, says whether it did so.
int WriteCTLine(const char* text);
int ReadCTLine(char* buffer, int32_t size, int* cut = nullptr);
