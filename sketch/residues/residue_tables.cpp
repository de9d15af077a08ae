#include "sketch/residues/residue_tables.h"

#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/sequence_types.h"

void FreeResidueTables() {
  FreeSequenceTypes();
  // The library cache closes the current map too.
  FreeResidueLibrary();
  FreeSgroupClassTable();
}
