// The remote family until the remote layer is built: every call answers
// "not available" with an error pending.
#include "vokalib/ds/ds_remote.h"
#include "vokalib/ds/session_state.h"

namespace {

void NotAvailable() { SetDSError(kDSErrNotAvailable, 1, "Remote databases are not available."); }

}  // namespace

DSConnBlock DSAllocConnBlock() {
  NotAvailable();
  return nullptr;
}

void DSFreeConnBlock(DSConnBlock) {
  NotAvailable();
}

void DSInitConnBlock(DSConnBlock) {
  NotAvailable();
}

void DSInitConnBlockATKRemoteProcessName(DSConnBlock) {
  NotAvailable();
}

int32_t DSGetConnBlock(DSConnBlock, char*, char*, char*, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSSetConnBlock(DSConnBlock, int32_t, const char*, const char*, const char*, int32_t*) {
  NotAvailable();
  return 0;
}

int32_t DSSetConnBlockConfig(DSConnBlock, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSSetConnBlockConnType(DSConnBlock, int32_t) {
  NotAvailable();
  return 0;
}

int32_t DSGetConnBlockVersionOne(DSConnBlock) {
  NotAvailable();
  return 0;
}

void DSGetConnBlockATKRemoteProcessName(DSConnBlock, char*) {
  NotAvailable();
}

void DSGetConnBlockATKRemoteProcessType(DSConnBlock, char*) {
  NotAvailable();
}

void DSGetConnBlockATKRemoteProcessZone(DSConnBlock, char*) {
  NotAvailable();
}

void DSSetConnBlockATKRemoteProcessName(DSConnBlock, const char*) {
  NotAvailable();
}

void DSSetConnBlockATKRemoteProcessType(DSConnBlock, const char*) {
  NotAvailable();
}

void DSSetConnBlockATKRemoteProcessZone(DSConnBlock, const char*) {
  NotAvailable();
}

void DSGetConnBlockCacheSize(DSConnBlock, char*) {
  NotAvailable();
}

void DSGetConnBlockPacketSize(DSConnBlock, char*) {
  NotAvailable();
}

void DSGetConnBlockRecBuffSize(DSConnBlock, char*) {
  NotAvailable();
}

int32_t DSGetConnBlockForceCnt(DSConnBlock) {
  NotAvailable();
  return 0;
}

void DSSetConnBlockCacheSize(DSConnBlock, const char*) {
  NotAvailable();
}

void DSSetConnBlockPacketSize(DSConnBlock, const char*) {
  NotAvailable();
}

void DSSetConnBlockRecBuffSize(DSConnBlock, const char*) {
  NotAvailable();
}

void DSSetConnBlockForceCnt(DSConnBlock, int32_t) {
  NotAvailable();
}

void DSGetConnBlockTCPIPAddress(DSConnBlock, char*) {
  NotAvailable();
}

void DSGetConnBlockTCPPort(DSConnBlock, char*) {
  NotAvailable();
}

void DSGetConnBlockTCPSocketNumber(DSConnBlock, char*) {
  NotAvailable();
}

void DSSetConnBlockTCPIPAddress(DSConnBlock, const char*) {
  NotAvailable();
}

void DSSetConnBlockTCPPort(DSConnBlock, const char*) {
  NotAvailable();
}

void DSSetConnBlockTCPSocketNumber(DSConnBlock, const char*) {
  NotAvailable();
}

int32_t DSIsValidCacheSize(const char*) {
  NotAvailable();
  return 0;
}

int32_t DSIsValidPacketSize(const char*) {
  NotAvailable();
  return 0;
}

int32_t DSIsValidRecBuffSize(const char*) {
  NotAvailable();
  return 0;
}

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
