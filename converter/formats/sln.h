// Sybyl line notation: the format test, the tokenizer and reader of this
// converter's subset (with name and coordinates from the attribute block),
// and the writer.
#pragma once

#include <cstdint>

struct AtomRec;
struct FileBuffer;

int QvxBufferIsSLN(FileBuffer* buffer);
int QvxPointerIsSLN(const char* text);
// 1 read; 0 syntax error, a comment line without end, or no room.
int QvxReadSLN(const char* text, int16_t slot);
const char* QvxSlnToken(const char* position, AtomRec* atom, int16_t* code);
// Coordinate tuples read into the atoms of the slot being read, by key.
int ReadSLNCoords(const char* text);
// 0 written, -1 failure.
int QvxWriteSln(int16_t slot, const char* path);
