// The remote calls not built yet (connection blocks are in vokalib/remote):
// each answers "not available" with an error pending.
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/session_state.h"

namespace {

// Every public call here ignores its arguments and goes through one helper, which records
// kDSErrNotAvailable in the single error slot kept by the session state. Calls with a result then
// return 0, so a caller sees failure or an empty handle and can fetch the text with
// DSGetErrorText. The void calls have no other sign of failure than that pending error. Each call
// overwrites an error that was pending before it.
void NotAvailable() { SetDSError(kDSErrNotAvailable, 1, "Remote databases are not available."); }

}  // namespace

int32_t DSStartConnectionQuick(DSConnBlock) {
  NotAvailable();
  return 0;
}

void DSStopConnectionQuick() {
  NotAvailable();
}

QELSTable DSGetHViewList() {
  NotAvailable();
  return 0;
}

int32_t DSGetHostErrorCount() {
  NotAvailable();
  return 0;
}

// The output buffers and the count are left untouched, so the caller must not read them after the
// 0.
int32_t DSGetHostError(int32_t, char*, char*, int32_t*, char*) {
  NotAvailable();
  return 0;
}

void DSFlushHostErrors() {
  NotAvailable();
}

int32_t DSGetHostVersion() {
  NotAvailable();
  return 0;
}

QELSTable DSGetCopyright(int32_t) {
  NotAvailable();
  return 0;
}

void DSSetCFSAvailability(int32_t) {
  NotAvailable();
}

int32_t DSIsCFSok() {
  NotAvailable();
  return 0;
}

int32_t DSGetCFSOrient() {
  NotAvailable();
  return 0;
}

void DSSaveCFSOrient(int32_t) {
  NotAvailable();
}

void DSSaveCFSOrientAll(int32_t) {
  NotAvailable();
}

int32_t DSSendCFSObjOrientation(int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSSendCFSAllDB(int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSFormatAndSendCFSCommand(void*, void*, void*, void*, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSGetRemoteConfig(const char*, char*, DSConnBlock) {
  NotAvailable();
  return 0;
}

int32_t DSSetRemoteConfig(const char*, const char*, DSConnBlock) {
  NotAvailable();
  return 0;
}

int32_t DSGetRemoteSQL(const char*, char*, char*, DSConnBlock) {
  NotAvailable();
  return 0;
}

int32_t DSSetRemoteSQL(const char*, const char*, const char*, DSConnBlock) {
  NotAvailable();
  return 0;
}

int32_t DSGetPublicRAFname(const char*, char*) {
  NotAvailable();
  return 0;
}

int32_t DSSetPublicRAFname(const char*, const char*) {
  NotAvailable();
  return 0;
}
