// PCMODEL: "{PCM" ... "}" with one "AT" line per atom (MMX type,
// coordinates, bond list, partial charge).
#pragma once

#include <cstdint>

struct AtomRec;
struct FileBuffer;

int QvxBufferIsPCModel(FileBuffer* buffer);
int QvxReadPCModel(FileBuffer* buffer, int16_t slot);
int QvxWritePCModel(int16_t slot, const char* path);
// The MMX type; kPCModelOtherType for an element without one of its own,
// which reads back as carbon.
int QvxPCModelAtomType(const AtomRec* atom);
constexpr int kPCModelOtherType = 58;
