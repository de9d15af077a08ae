// The prototype atom and bond: the properties PL programs look for or want
// to set, field by field through the atom and bond intrinsics with id -1,
// and the group 5000 intrinsics that collect matching atoms and bonds or
// apply the prototype to a collection. Process-global.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "sketch/model/sketch_types.h"

namespace pl {

// Serves an atom or bond intrinsic called with id -1; false for another id
// or a number without a prototype field.
bool DispatchPrototypeField(const HostArgs& a, int number);
// The collection and prototype intrinsics of molecules.
bool DispatchMolCollections(const HostArgs& a, int number);

void ClearPrototypeAtom();
void ClearPrototypeBond();

}  // namespace pl
