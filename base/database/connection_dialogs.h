// The dialogs that edit a remote database's host connection: the remote
// database configuration (4591 for a new database, 4561 for an existing
// one), Network Connection (4543, asked for by the data-source layer),
// the Hview List (4531) and Connection Options (4603). They work on the
// current connection block and on the working state of the New or
// Configure Database command that runs them.
#pragma once

#include "core/framework/window_table.h"
#include "vokalib/ds/ds_remote.h"

#include <cstdint>

constexpr int32_t kRemoteTextMax = 1000;
constexpr int32_t kAccessNameMax = 80;
constexpr int32_t kPublicRafMax = 260;

// What one New or Configure Database command edits beside the block.
struct RemoteConfigState {
  char text[kRemoteTextMax + 1];  // an Hview name, or the SQL statement
  char accessName[kAccessNameMax + 1];
  int32_t sqlChoice;
  int32_t logging;
  char publicRaf[kPublicRafMax + 1];
  int32_t publicRafChanged;
};
RemoteConfigState& RemoteConfig();

// The block the dialogs edit; null when none.
void SetCurrentConnBlock(DSConnBlock block);
DSConnBlock GetCurrentConnBlock();

// The network popup's entries and the connection types, both ways: entry 1
// DECnet (2), 2 TCP/IP (3, also for -1 not chosen), 3 AppleTalk (1).
int32_t NetworkEntryOfType(int32_t type);
int32_t NetworkTypeOfEntry(int32_t entry);

// Runs one of the dialogs with the network popup, the popup showing the
// network types for as long as the dialog is open.
int32_t RunNetworkDialog(QELWindowRecord* parent, int32_t dialog, QELEventProc proc);

int32_t RemoteDatabaseDlgProc(QELEvent* event);
int32_t NetworkConnectionDlgProc(QELEvent* event);
int32_t HviewListDlgProc(QELEvent* event);
int32_t ConnectionOptionsDlgProc(QELEvent* event);
// The name the Hview List chose (at most 31 characters, cut at a blank).
const char* ChosenHviewName();

// The Connection Options values as typed. All are checked before any is
// stored, so a refused value leaves the block, the force flag and the
// public RAF name as they were.
struct ConnectionOptionsInput {
  const char* packetSize;  // empty: left alone
  const char* bufferSize;
  const char* cacheSize;
  int32_t forceCount;
  const char* publicRaf;
};
// 0 when all were stored, else the message of the first value refused
// (5667 packet, 5672 buffer, 5668 cache) with its field in *field.
int32_t StoreConnectionOptions(DSConnBlock block, const ConnectionOptionsInput& input, int32_t* field);
