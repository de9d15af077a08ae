// Progress of long writes. A poll answers 1 to go on and 0 once the user
// interrupted, so only an explicit 0 from a registered callback stops.
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/status_codes.h"

bool ProgressGoesOn(int32_t done) {
  if (done <= 0 || done % kProgressStep != 0) return true;
  if (!DSGetStatusCallback()) return true;
  return DSStatusCallback(kStatusProgress, done, 0) != 0;
}
