// Brookhaven PDB: residue atoms ("ATOM" records) made into a molecule with
// the bonds of the residue dictionary "pdbres.dat" and peptide bonds from
// each residue's C to the next residue's N. There is no writer.
#pragma once

#include <cstdint>
#include <string>

struct FileBuffer;

// Non-zero when the dictionary is loaded (now or before), 0 when
// "pdbres.dat" cannot be opened in the program folder.
int QvxLoadResidues();
// Forgets the loaded dictionary, so that the next read loads it again.
void QvxFreeResiduesForTest();
int QvxBufferIsPDB(FileBuffer* buffer);
int QvxReadPDB(FileBuffer* buffer, int16_t slot);
// Why a file was refused by the test or the reader, when the file says
// more than "not PDB" (atom records without a HEADER or COMPND line first,
// or no atom of a known residue); null otherwise.
const char* QvxPDBProblem(FileBuffer* buffer);
// The HETATM records of the file, which the reader leaves out: their
// number in *atoms and their residues ("ATP A 501 (31 atoms), HOH A 601
// (1 atom)", at most twelve, then "...") as the text returned.
std::string QvxPDBHeteroAtoms(FileBuffer* buffer, int* atoms);

namespace fyfmt {

struct ResidueAtom {
  char residue[4], name[4], symbol[4];
  int32_t number;
};
struct ResidueBond {
  char residue[4];
  int32_t a, b, type;
};
// The loaded tables, each closed by an entry whose first text is "end";
// null before loading.
const ResidueAtom* ResidueAtoms();
const ResidueBond* ResidueBonds();

}  // namespace fyfmt
