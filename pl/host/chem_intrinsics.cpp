// Group 5000's dispatcher.
#include "pl/host/chem_intrinsics.h"

#include "pl/core/pl_errors.h"

namespace pl {

void PLDispatchGroup5000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  int number = 5000 + localNumber;
  if (DispatchMolecules(a, number) || DispatchAtomsAndBonds(a, number)) return;
  PLRunErrorNumber(kErrUndefinedIntrinsic, number);
  PLFatalError();
}

}  // namespace pl
