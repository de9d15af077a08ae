// The bit writer and bit reader under the compact molecule coding and the
// packed formula: a little-endian stream of 16-bit words, bit k of the
// stream being bit k mod 16 of word k div 16. One writer and one reader at
// a time, process-wide.
#pragma once

#include <cstdint>

// Starts a zeroed stream of `words` 16-bit words that grows by the same
// step when a field needs room. 1, or 0 when the first block cannot be
// had (the writer is then failed and writes nothing).
int BitWriterStart(int32_t words);
// ORs the value, cut to its width (1..16), into the stream at the bit
// position and answers position + width. After a failed growth the writer
// stops writing (the failure has been shown to the user) but still
// advances the position, so callers need no checks of their own.
int32_t WriteBits(uint32_t value, int32_t position, int32_t width);
// 1 while every write has found room.
int BitWriterOk();
// Hands over the stream (the caller frees it with qelfree) and its length
// in bytes: twice the number of words up to the highest word written.
// After a failure the stream is freed here: null and length 0.
uint8_t* BitWriterResult(int32_t* length);
// Drops the stream without handing it over.
void BitWriterAbandon();

// The reader works on data it does not own; bits beyond its end read as 0.
void BitReaderStart(const uint8_t* data, int32_t length);
void SetBitPosition(int64_t position);
int64_t GetBitPosition();
// The field of the width (0..16) at the current position; advances.
uint32_t ReadBits(int32_t width);
// 1 when the position has gone past the end of the data.
int BitReaderOverrun();
