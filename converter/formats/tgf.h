// The transfer file (TGF): the text form of a sketch.
#pragma once

#include <cstdint>

struct AtomRec;
struct FileBuffer;

int QvxBufferIsTGF(FileBuffer* buffer);
int QvxReadTGF(FileBuffer* buffer, int16_t slot);
int QvxWriteTGF(int16_t slot, const char* path);

// The "$Atom_type:" number written for an atom, and whether the reader
// takes that number back as the same atom (element numbers up to 107,
// the pseudo atoms R and X); residues, the pseudo atoms M and G and atoms
// known only by a label are not.
int QvxTGFAtomType(const AtomRec* atom);
bool QvxTGFCarriesAtom(const AtomRec* atom);
