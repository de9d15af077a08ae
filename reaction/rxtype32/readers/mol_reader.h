// Readers of one molecule: the molfile connection table inside RDfiles and
// rxnfiles (with clean-up), its strict variant, SDfile records and fragment
// files for atom aliases.
#pragma once

#include "reaction/rxtype32/readers/mol_work.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace rxtype {

// Reads from the third header line on (the caller has read lines 1 and 2).
MolStatus readMol(FILE* f, int32_t& atoms, int32_t& bonds, MolWork& work);
// Reads from the counts line on, refusing what it does not know.
MolStatus readMolStrict(FILE* f, int32_t& atoms, int32_t& bonds, MolWork& work);

// Expands an alias at atom `atom` from its fragment file. Returns 1 when a
// fragment was inserted, 0 otherwise. Reports an overflow of the arrays
// through `invalid`.
int32_t readFragment(const char* alias, int32_t atom, int32_t& atoms, int32_t& bonds,
                     MolWork& work, bool& invalid);

// Directory of the fragment list "FRAGNAME.DAT" and the ".frg" files: the
// fixed database folder "y:\\database\\fragment\\" (a path of the platform's
// path layer). Tests point it elsewhere; empty restores the fixed folder.
void setFragmentDirectoryForTest(const std::string& dir);
const std::string& fragmentDirectoryForTest();

}  // namespace rxtype
