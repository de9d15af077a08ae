// Group 2000 of the intrinsics: sketches, their files and packed forms,
// graphic objects, moving and shaping, selection, grouping and order, the
// clipboard and the item collections. Each part answers false for a
// number it does not serve.
#pragma once

#include "pl/core/pl_types.h"
#include "pl/host/intrinsic_args.h"

namespace pl {

bool DispatchSketchFiles(const HostArgs& a, int number);
bool DispatchGraphicObjects(const HostArgs& a, int number);
bool DispatchArrangeObjects(const HostArgs& a, int number);
bool DispatchSketchCollections(const HostArgs& a, int number);
bool DispatchSketchPictures(const HostArgs& a, int number);

void PLDispatchGroup2000(XILArgs* record, int localNumber);

}  // namespace pl
