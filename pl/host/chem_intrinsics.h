// Group 5000 of the intrinsics: molecules and reactions, atoms and bonds.
// Each part answers false for a number it does not serve; numbers no part
// serves stop the program with "Undefined Intrinsic called".
#pragma once

#include "pl/core/pl_types.h"
#include "pl/host/intrinsic_args.h"

namespace pl {

bool DispatchMolecules(const HostArgs& a, int number);
bool DispatchAtomsAndBonds(const HostArgs& a, int number);
bool DispatchAtomProperties(const HostArgs& a, int number);
bool DispatchCollectionWalks(const HostArgs& a, int number);
bool DispatchReactions(const HostArgs& a, int number);
bool DispatchSgroups(const HostArgs& a, int number);
bool DispatchDataSgroups(const HostArgs& a, int number);
bool DispatchRGroups(const HostArgs& a, int number);
bool DispatchSequences(const HostArgs& a, int number);

// The database program's ReadSingleMolFile and ReadSingleRxnFile (this
// program's group answers 0 to both): the named file read as a new sketch,
// whose id comes back; 0 when it cannot be opened or read.
int32_t PLReadSingleCtfile(const char* path, bool reaction);

void PLDispatchGroup5000(XILArgs* record, int localNumber);

}  // namespace pl
