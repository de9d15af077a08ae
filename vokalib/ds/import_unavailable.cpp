// Reading and writing SDfiles, RDfiles and exported databases need the
// molfile converter's record readers; until they are joined to this layer
// these calls answer "not available" with an error pending.
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/session_state.h"

namespace {

int32_t NotAvailable() {
  SetDSError(kDSErrNotAvailable, 3, "Import and export are not available yet.");
  return 0;
}

}  // namespace

int32_t DSLoadSDFile(const char*, int32_t, int32_t, int32_t) { return NotAvailable(); }
int32_t DSLoadRDFile(const char*, int32_t, int32_t, int32_t) { return NotAvailable(); }
int32_t DSWriteSDFile(const char*) { return NotAvailable(); }
int32_t DSWriteRDFile(const char*) { return NotAvailable(); }

int32_t DSExportLocalDB(const char*, int32_t* result) {
  if (result) *result = 0;
  return NotAvailable();
}
