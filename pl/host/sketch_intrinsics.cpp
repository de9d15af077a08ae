// Group 2000's dispatcher: each part serves its own numbers.
#include "pl/host/sketch_intrinsics.h"

namespace pl {

bool DispatchSketchPictures(const HostArgs& a, int number) {
  switch (number) {
    case 2063:
    case 2066:
    case 2067:
    case 2068:
    case 2069:
    case 2078:
      // Pictures need the metafile services of the drawing program's
      // shell, which are not reachable yet.
      PLArgError(kArgErrFailed);
      if (number == 2066) {
        a.SetBool(false);
      } else if (number != 2063) {
        a.SetInt(0);
      }
      if (number == 2067 || number == 2078) a.SetIntRef(1, 0);
      return true;
    default: return false;
  }
}

void PLDispatchGroup2000(XILArgs* record, int localNumber) {
  HostArgs a{{record}};
  int number = 2000 + localNumber;
  if (DispatchSketchFiles(a, number) || DispatchGraphicObjects(a, number) ||
      DispatchArrangeObjects(a, number) || DispatchSketchCollections(a, number))
    return;
  DispatchSketchPictures(a, number);
}

}  // namespace pl
