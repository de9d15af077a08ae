// Structures in data entries are sketches kept as movable-block handles;
// these copy and free them without the form code seeing the sketch model.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

// A deep copy of the sketch; 0 for 0 or when memory runs out.
QELGlobalHandle CopySketchHandle(QELGlobalHandle sketch);
void DeleteSketchHandle(QELGlobalHandle sketch);
// The query sketch registered with the data source for a field, and
// released again.
void RegisterQuerySketchHandle(QELGlobalHandle sketch, int32_t field);
void ReleaseQuerySketchHandle(QELGlobalHandle sketch);
// Marks the data's hits of the query. A local fit works in place and
// answers 0. On a remote database the host fits a 3-D query and a reaction
// query itself, and its answer to a plain fit counts when the data
// dictionary says so: the sketch it answered is returned and takes the
// data's place (the data is deleted unless it is that sketch). 0 also when
// the host found no fit: the data then stays as it is.
QELGlobalHandle FitSketchToQuery(int32_t field, QELGlobalHandle data, QELGlobalHandle query);
// A sketch handle from packed bytes; 0 when they do not unpack.
QELGlobalHandle UnpackSketchHandle(const void* bytes, int32_t length);
// The colour in which query hits are marked in the structures drawn next.
void SetQueryHiliteColor(uint32_t color);
// Abbreviations expanded for display are contracted again.
void RecontractSketchHandle(QELGlobalHandle sketch);
// A sketch from molfile or rxnfile text (the connection table format);
// 0 when the text does not read.
QELGlobalHandle ReadSketchHandleFromTextForTest(const char* text);
