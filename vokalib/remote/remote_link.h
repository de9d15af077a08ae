// The server side of an open remote database, kept with its file: the
// definition it was opened from and, for an SQL statement, the server
// connection beside the snapshot of the statement's rows. Internal.
#pragma once

#include "vokalib/remote/remote_definition.h"
#include "vokalib/remote/sql_statement_view.h"
#include "vokalib/store/database.h"

#include <memory>
#include <optional>
#include <vector>

struct RemoteLink {
  RemoteDefinition definition;
  int32_t hostId = 0;
  std::unique_ptr<StoreConnection> server;  // an SQL statement's server; an Hview's is the file's connection
  SqlStatementView view;
  std::optional<std::vector<int64_t>> hostList;  // the host temporary list, kept again after a reconnect
  bool lostReported = false;  // status 15 told for the present loss
  bool reconnecting = false;
};

// The connection that reaches the server of a remote database, null for a
// local one.
StoreConnection* ServerConnection(DatabaseFile* file);

// Turns a just-opened remote definition file (its connection in
// file->connection) into a remote database: connects (status 1, 10, 2, 3),
// checks the Hview's definition as a file's is checked, or reads the SQL
// statement's rows. False with an error pending.
bool OpenRemoteDatabase(DatabaseFile* file);

// After a lost connection: tells the user once (status 15).
void ReportConnectionLost(DatabaseFile* file);
// Connects again (status 10 again); the records' snapshot, hit list and
// pending values stay. False with an error pending.
bool ReconnectRemote(DatabaseFile* file);
// A connection and host password for the next open only (the automation
// interface's login): the block replaces the file's, the password is tried
// first. Forgotten (the password wiped) when that open ends.
void HandConnection(const std::vector<unsigned char>& block, const std::string& password);
void ForgetHandedConnection();
// The open remote database with this host id, null when none.
DatabaseFile* FindRemoteFile(int32_t hostId);
