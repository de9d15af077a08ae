// Placeholder of the mapping search: it maps nothing yet, so every prepared
// reaction ends with "no educt atom could be mapped" (code 1).
#include "reaction/rxmap32/mapping_core.h"

#include "reaction/rxmap32/trace.h"

namespace rxmap {

int32_t molcmp() {
  traceStart(5, "molcmp()");
  int32_t code = 1;
  traceError("molcmp()", code);
  traceEnd(5, "molcmp()");
  return code;
}

int32_t assembleResult(CentreVariant, int16_t*, unsigned char*, int32_t) { return 0; }

}  // namespace rxmap
