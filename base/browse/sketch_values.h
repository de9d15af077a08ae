// Structures as the boxes and cells hold them (sketch handles), made from
// and checked against what the data source gives and takes, without the
// form code seeing the sketch model.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct Sketch;

// A sketch handle from packed bytes (the packed block is freed); 0 when
// the bytes are no sketch.
QELGlobalHandle SketchHandleFromPacked(QELGlobalHandle packed);
QELGlobalHandle SketchHandleFromBytes(const void* bytes, int32_t size);
// A structure file read into a sketch handle; 0 when unreadable.
QELGlobalHandle SketchHandleFromFile(const char* name);
// A new sketch copied from the handle's (the caller owns it); null for 0.
Sketch* DuplicateSketchOfHandle(QELGlobalHandle handle);
// The atoms of the handle's sketch, at every level; -1 for 0.
int32_t SketchHandleAtomCount(QELGlobalHandle handle);
// Deletes a sketch the caller owns (one the evaluator handed over).
void DisposeSketchValue(Sketch* sketch);
// 1 when a value (a sketch handle for display class 3, else text) suits
// the field type's structure or non-structure kind.
int32_t ValueKindSuitsType(int32_t fieldType, QELGlobalHandle value, int32_t isSketch);
// Writes a sketch handle's structure into a field of the current entry.
int32_t PutSketchField(int32_t field, QELGlobalHandle sketch);
