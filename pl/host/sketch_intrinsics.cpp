// Group 2000's dispatcher: each part serves its own numbers.
#include "pl/host/sketch_intrinsics.h"

namespace pl {

void PLDispatchGroup2000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  int number = 2000 + localNumber;
  if (DispatchSketchFiles(a, number) || DispatchGraphicObjects(a, number) ||
      DispatchArrangeObjects(a, number) || DispatchSketchCollections(a, number))
    return;
  DispatchSketchPictures(a, number);
}

}  // namespace pl
