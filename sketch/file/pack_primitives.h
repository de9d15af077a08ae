// Single values and record framing of the tagged sketch stream, written to
// and read from one current stream: a growable memory buffer or a binary
// file (both the binary form) or a text file (the symbolic text form).
// The state is process-wide; memory packs save and restore the previous
// state one level deep so a buffer can be packed inside another pack.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t kPackModeMemory = 0;
constexpr int32_t kPackModeBinary = 1;
constexpr int32_t kPackModeText = 2;
// The code FindPackSymbolCode answers for a name no row holds.
constexpr int32_t kPackNoSymbol = 32000;
// Bytes of one symbol-table row: a 16-bit code and a 20-byte name.
constexpr int32_t kPackSymbolRow = 22;

// Stream selection.
void PackBufferInit();
// The packed bytes (a qelmalloc block of length + 1 bytes the caller frees
// with qelfree) or null when the stream could not grow; restores the state
// saved by PackBufferInit.
uint8_t* PackGetBuffer(int32_t* length);
void UnpackBufferInit(const void* buffer, int32_t length);
void UnpackBufferEnd();
void PackBinaryFileInit(int32_t file);
void PackAsciiFileInit(FILE* file);
void UnpackAsciiFileInit(FILE* file);
FILE* GetPackUnpackAsciiFilePtr();
int IsAsciiPackMode();
int IsBufferPackMode();
int UnpackAtEnd();
// Bytes still unread in the binary forms (memory: up to the length; file:
// up to the file's end); in the text form a large number.
int64_t UnpackBytesLeft();

// Values. Writers answer 1, or 0 when a text write fails. In the binary
// forms a word that does not fit 16 bits is not written wrapped: the pack
// range error is raised and the writer answers 0.
int PackByte(int32_t v);
int32_t UnpackByte();
int PackWord(int32_t v);
int32_t UnpackWord();
int PackLong(int32_t v);
int32_t UnpackLong();
int PackHexWord(int32_t v);
int32_t UnpackHexWord();
int PackFloat(double v);
double UnpackFloat();
// Two floats, x then y.
int PackFloatPoint(double x, double y);
void UnpackFloatPoint(double* x, double* y);
int PackRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void UnpackRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
int PackPoint(int32_t x, int32_t y);
void UnpackPoint(int32_t* x, int32_t* y);
// Colours are 0x00BBGGRR values.
int PackColor(uint32_t color);
uint32_t UnpackColor();
uint32_t UnpackColor4();
uint32_t UnpackColorAny();
int PackPtr(const void* data, int32_t n);
void UnpackPtr(void* buffer, int32_t n);
void UnpackPtrSkip(int32_t n);
// Texts longer than 255 bytes are cut to 255 in the binary forms.
int PackString(const char* text);
// buffer holds size + 1 bytes.
void UnpackStringOrSkip(char* buffer, int32_t size);
void UnpackStringTrunc(char* buffer, int32_t size);
int PackNumberOrSymbol(int32_t v, int32_t width, const uint8_t* table);
int32_t UnpackNumberOrSymbol(int32_t width, const uint8_t* table);
int PackCR();

// Symbol tables: rows of a signed 16-bit code and a 20-byte NUL-padded
// name, ending at the first empty name.
const char* FindPackSymbol(const uint8_t* table, int32_t code, char* buffer);
int32_t FindPackSymbolCode(const uint8_t* table, const char* text);

// Record framing.
void PackMarkDataLength();
int PackDataLength();
int32_t UnpackDataLength();
int PackSkipData();
// Payload bytes of the record last opened for reading (binary forms).
int32_t UnpackPayloadSize();
// Whether a read or skip since the stream was opened asked for more than
// the input held (text form: a value was missing at the end).
int UnpackRanPastEnd();
// Offset of the next byte to read in the binary forms; -1 in the text form.
int64_t UnpackPosition();

// Text-form status of the last read: 1 read, 0 nothing numeric, -1 end.
int32_t GetPackTextStatus();
// Raised by a binary write of a value outside its stored width; cleared by
// ClearPackRangeError.
int GetPackRangeError();
void ClearPackRangeError();
