// The run-time library's group dispatcher (intrinsics 0 to 78).
#include "pl/core/intrinsic_calls.h"
#include "pl/core/rtl_args.h"

namespace pl {

void PLRuntimeLibraryDispatcher(XILArgs* record, int localNumber) {
  RtlArgs a{record};
  if (DispatchRtlFiles(a, localNumber)) return;
  if (DispatchRtlSystem(a, localNumber)) return;
  DispatchRtlStrings(a, localNumber);
  // A number of the range that no switch knows does nothing.
}

}  // namespace pl
