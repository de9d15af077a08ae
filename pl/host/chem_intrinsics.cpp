// Group 5000's dispatcher.
#include "pl/host/chem_intrinsics.h"

#include "pl/core/pl_errors.h"
#include "pl/host/prototype_atom.h"

namespace pl {

// The local number is turned back into the full intrinsic number the parts switch on: local number
// 86 becomes 5086.
void PLDispatchGroup5000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  int number = 5000 + localNumber;
  // Atom and bond properties of id -1 are the prototype's.
  if (DispatchPrototypeField(a, number)) return;
  // The || chain stops at the first part that answers true, so a number already served is never
  // offered to a later part.
  if (DispatchMolecules(a, number) || DispatchAtomsAndBonds(a, number) || DispatchAtomProperties(a, number) ||
      DispatchCollectionWalks(a, number) || DispatchReactions(a, number) || DispatchSgroups(a, number) ||
      DispatchDataSgroups(a, number) || DispatchRGroups(a, number) || DispatchSequences(a, number) || DispatchMolCollections(a, number))
    return;
  PLRunErrorNumber(kErrUndefinedIntrinsic, number);
  PLFatalError();
}

}  // namespace pl
