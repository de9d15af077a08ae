// Data-source calls of remote databases: connection blocks, host errors and
// notices, remote configuration and orientation settings (vokalib/remote;
// the structure-orientation calls answer "not available").
#pragma once

#include "vokalib/ds/ds_types.h"

typedef void* DSConnBlock;

DSConnBlock DSAllocConnBlock();  // null when unavailable
void DSFreeConnBlock(DSConnBlock block);
void DSInitConnBlock(DSConnBlock block);
void DSInitConnBlockATKRemoteProcessName(DSConnBlock block);
int32_t DSGetConnBlock(DSConnBlock block, char* node, char* service, char* user, int32_t reserved);
int32_t DSSetConnBlock(DSConnBlock block, int32_t type, const char* node, const char* service, const char* user, int32_t* status);
int32_t DSSetConnBlockConfig(DSConnBlock block, int32_t config);
int32_t DSSetConnBlockConnType(DSConnBlock block, int32_t type);
int32_t DSGetConnBlockVersionOne(DSConnBlock block);
void DSGetConnBlockATKRemoteProcessName(DSConnBlock block, char* text);
void DSGetConnBlockATKRemoteProcessType(DSConnBlock block, char* text);
void DSGetConnBlockATKRemoteProcessZone(DSConnBlock block, char* text);
void DSSetConnBlockATKRemoteProcessName(DSConnBlock block, const char* text);
void DSSetConnBlockATKRemoteProcessType(DSConnBlock block, const char* text);
void DSSetConnBlockATKRemoteProcessZone(DSConnBlock block, const char* text);
void DSGetConnBlockCacheSize(DSConnBlock block, char* text);
void DSGetConnBlockPacketSize(DSConnBlock block, char* text);
void DSGetConnBlockRecBuffSize(DSConnBlock block, char* text);
int32_t DSGetConnBlockForceCnt(DSConnBlock block);
int32_t DSSetConnBlockCacheSize(DSConnBlock block, const char* text);  // 0 when invalid
int32_t DSSetConnBlockPacketSize(DSConnBlock block, const char* text);  // 0 when invalid
int32_t DSSetConnBlockRecBuffSize(DSConnBlock block, const char* text);  // 0 when invalid
void DSSetConnBlockForceCnt(DSConnBlock block, int32_t flag);
void DSGetConnBlockTCPIPAddress(DSConnBlock block, char* text);
void DSGetConnBlockTCPPort(DSConnBlock block, char* text);
void DSGetConnBlockTCPSocketNumber(DSConnBlock block, char* text);
void DSSetConnBlockTCPIPAddress(DSConnBlock block, const char* text);
void DSSetConnBlockTCPPort(DSConnBlock block, const char* text);
void DSSetConnBlockTCPSocketNumber(DSConnBlock block, const char* text);
int32_t DSIsValidCacheSize(const char* text);
int32_t DSIsValidPacketSize(const char* text);
int32_t DSIsValidRecBuffSize(const char* text);
int32_t DSStartConnectionQuick(DSConnBlock block);  // a quick connection's id (QELNetValid tells whether it reached the host)
void DSStopConnectionQuick();  // the Hview list no longer reads a quick connection
int32_t QELNetValid(int32_t connection);  // 1 when the quick connection reached the host
void HSSetConnection(int32_t connection);  // the quick connection DSGetHViewList reads
void NetCloseConnection(int32_t connection);  // ends a quick connection
int32_t QELNetOpen(int32_t configuration);  // no network configuration to open here: 0
QELSTable DSGetHViewList();  // "name  description" of each Hview the user may read, 0 on error
int32_t DSGetHostErrorCount();
int32_t DSGetHostError(int32_t number, char* text, char* type, int32_t* severity, char* detail);
void DSFlushHostErrors();
int32_t DSGetHostVersion();
QELSTable DSGetCopyright(int32_t hostId);
void DSSetCFSAvailability(int32_t id);
int32_t DSIsCFSok();
int32_t DSGetCFSOrient();
void DSSaveCFSOrient(int32_t orientation);
void DSSaveCFSOrientAll(int32_t orientation);
int32_t DSSendCFSObjOrientation(int32_t orientation);
int32_t DSSendCFSAllDB(int32_t orientation);
int32_t DSFormatAndSendCFSCommand(void* a, void* b, void* c, void* d, int32_t hostId);
int32_t DSGetRemoteConfig(const char* name, char* text, DSConnBlock block);
int32_t DSSetRemoteConfig(const char* path, const char* text, DSConnBlock block);
int32_t DSGetRemoteSQL(const char* name, char* text, char* accessName, DSConnBlock block);
int32_t DSSetRemoteSQL(const char* path, const char* text, const char* accessName, DSConnBlock block);
int32_t DSGetPublicRAFname(const char* path, char* name);
// The automation interface's remote calls. A remote database's file keeps
// its connection but never a password (the password argument is ignored:
// callers pass "<NO CHANGE>" or the typed one).
int32_t DSSetRemoteDbConnection(const char* path, const char* node, const char* service, const char* user,
                                const char* password, const char* address, const char* port);  // 1 ok
int32_t DSSetHviewNameInRAF(const char* path, const char* hview);  // 1 ok
int32_t DSGetHviewNameFromRAF(const char* path, char* hview, int32_t size);  // 1 when the file names an Hview
// Opens a remote database's file with the connection given here for this
// open only (protocol: the connection type) and the host password tried
// first; the password lives until the open ends. The database id, or
// negative with an error pending.
int32_t DSOpenWithFullInfo(const char* path, int32_t protocol, const char* node, const char* user,
                           const char* password, const char* service, const char* address, const char* port);
int32_t DSSetPublicRAFname(const char* path, const char* name);
