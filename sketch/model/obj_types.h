// Item type data: record sizes, symbols and the type classes that the
// rest of the model tests.
#pragma once

#include <cstdint>

// The record size given to a new item of the type in this build: the
// table's size, never less than the type's record struct.
int32_t GetObjRecordSize(int32_t type);
// The symbol of the type in the symbolic sketch file, or null.
const char* GetObjTypeSymbolForTest(int32_t type);

int IsContainerType(int32_t type);
int IsChemType(int32_t type);  // 32 to 35 and 48 to 65
int Is3DType(int32_t type);
int IsChainObjType(int32_t type);
int IsChainLinkType(int32_t type);
int IsRectLineArrowType(int32_t type);
int IsLineOrArrowType(int32_t type);
int HasObjCoordsType(int32_t type);
int IsLabelPointType(int32_t type);
int IsExtObjType(int32_t type);
