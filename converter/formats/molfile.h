// Molfiles and SD files: the format tests, the reader of the fixed-column
// and the extended ("V3000") connection table, the walk over SD records,
// and the molfile writer.
#pragma once

#include <string>

#include <cstdint>

struct FileBuffer;
struct AtomRec;
struct BondRec;

// What a molfile says beyond the store's own fields, kept in spare bytes of
// the records so that it is written back: a double bond drawn "either" (the
// crossed bond of an unknown configuration) and the valence field of an
// atom line (0 none, 15 zero valence, else the valence).
bool QvxBondIsEither(const BondRec* bond);
void QvxSetBondEither(BondRec* bond, bool either);
int QvxMolfileValence(const AtomRec* atom);
void QvxSetMolfileValence(AtomRec* atom, int field);

int QvxBufferIsMolfile(FileBuffer* buffer);
int QvxBufferIsSDfile(FileBuffer* buffer);
int QvxReadMolfile(FileBuffer* buffer, int16_t slot);
int QvxReadMolfileV3000(FileBuffer* buffer, int16_t slot);
void QvxSDRewind();
int QvxSDNextRecord(FileBuffer* buffer);

// 0 written; -1 when the file cannot be created or a write fails.
int QvxWriteMolfile(int16_t slot, const char* path);
// The same, a molecule without a name titled by the base name of
// `name_path` instead of the file written.
int QvxWriteMolfileNamed(int16_t slot, const char* path, const char* name_path);
int QvxWriteMolfileV3000(int16_t slot, const char* path);
// The molfile of `slot` into `text` (replaced), as QvxWriteMolfile would
// write it to a file named `name_path`: an SD record is built in memory.
int QvxMolfileText(int16_t slot, const char* name_path, std::string* text);
