// The status codes the layer itself reports through the registered callback,
// and the progress report that lets the user stop a long write.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kStatusConnecting = 1;    // a remote database's connection begins
constexpr int32_t kStatusOpeningHview = 2;  // DSStatusText: the Hview; answer 0 = stop
constexpr int32_t kStatusConnected = 3;     // DSStatusText: the host
constexpr int32_t kStatusConnectionLost = 15;
// value: a global handle of a copy of the connection block (260 bytes) that
// does not say which host to reach; answer 1 when the user completed it
// there, else the connection is cancelled.
constexpr int32_t kStatusNetworkConnection = 19;
constexpr int32_t kStatusText = 16;         // DSStatusText: a text for the user (the status line)
constexpr int32_t kStatusHostErrors = 17;   // the host sent errors (DSGetHostErrorCount)
constexpr int32_t kStatusRafConflict = 53;  // value: object number; answer 1 replace, 0 cancel the open
constexpr int32_t kStatusRafBegin = 54;     // public objects are about to be copied in
constexpr int32_t kStatusProgress = 6;       // value: items done; answer 0 = stop
constexpr int32_t kStatusHostPassword = 10;  // DSStatusText: the user name; answer 1 after DSSetUserResponse
constexpr int32_t kStatusAskPassword = 11;   // answer 1 after DSSetUserResponse
constexpr int32_t kStatusDatabaseFull = 13;  // value: fill percentage, 100 = full
constexpr int32_t kStatusBusy = 30;          // value: attempt; answer 1 = stop waiting
constexpr int32_t kStatusBusyLockWait = 1;   // kStatusBusy's third value while a lock is waited for
constexpr int32_t kStatusNewerDatabase = 50; // DSStatusText: the file; third value 1: it cannot be opened at all
// Upgrading a file of an earlier version while it is opened.
constexpr int32_t kStatusMayUpgrade = 48;     // answer 0: the program refuses the upgrade
constexpr int32_t kStatusUpgradeDatabase = 29; // DSStatusText: the file; answer 1 upgrade, 0 cancel the open
constexpr int32_t kStatusPercentOpen = 31;    // value: the 100 % value of the percentages that follow
constexpr int32_t kStatusPercentClose = 32;
constexpr int32_t kStatusUpgradeProgress = 33; // value: items done
// Imports and exports.
constexpr int32_t kStatusDuplicateStructure = 7;  // answer: the duplicate action (DSGetDupSketch)
constexpr int32_t kStatusDuplicateId = 8;         // answer: the duplicate action (DSGetDupText)
constexpr int32_t kStatusLogStrings = 18;         // answer: the string id before the load log's texts
constexpr int32_t kStatusTypeMismatch = 27;       // value: field; answer 1 = go on loading
constexpr int32_t kStatusRecordNumber = 34;       // value: record number; answer 0 = stop
constexpr int32_t kStatusExportOpen = 36;
constexpr int32_t kStatusExportClose = 37;
constexpr int32_t kStatusExportLevel = 38;        // value: sublevel (0 = root)
constexpr int32_t kStatusExportTotal = 39;        // value: records of the level

// How many items a long write handles between two progress reports.
constexpr int32_t kProgressStep = 100;

// Tells the program that the file was written by a newer version and so
// cannot be opened at all (its question table reads the file name as the
// status text and the flag as the third value).
void ReportNewerDatabase(const std::string& path);

// Reports `done` items when it is a whole step; false when the user asked to
// stop. With no callback registered nothing can ask to stop.
bool ProgressGoesOn(int32_t done);

// The engines' busy handler while another process or session holds a lock
// the layer waits for: the callback is polled with kStatusBusy and the
// attempt; an answer of 1 stops waiting (the call then fails).
int LayerBusyPoll(void* context, int attempt);
