// Calculated fields exist only in remote databases; a local database has no
// calculation object, so these answer "none".
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/session_state.h"

QELGlobalHandle CalcObjRead(const char*, int32_t) { return 0; }

QELGlobalHandle CalcObjAddCalc(QELGlobalHandle object, const void*) {
  SetDSError(kDSErrNotAvailable, 4, "Calculated fields need a remote database.");
  return object;
}

void CalcObjInvalidateCalc(QELGlobalHandle, int32_t) {}

int32_t CalcObjWrite(QELGlobalHandle) {
  SetDSError(kDSErrNotAvailable, 4, "Calculated fields need a remote database.");
  return 0;
}
