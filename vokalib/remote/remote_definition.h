// The local file of a remote database: a database file of this program
// whose meta rows name the server (the connection block, never a password),
// the Hview or the SQL statement with its access name, and the public
// remote-access file; its object table keeps the user's own objects.
#pragma once

#include "vokalib/store/definition.h"
#include "vokalib/store/store.h"

#include <cstdint>
#include <string>
#include <vector>

struct RemoteDefinition {
  std::vector<unsigned char> block;  // the connection block's 260 bytes
  std::string hview;                 // an Hview name, or
  std::string sql;                   // an SQL statement ...
  std::string accessName;            // ... shown under this name
  std::string publicRaf;             // the public remote-access file, "" none
};

// An Hview name as a server schema takes it: a letter or '_' first, then
// letters, digits and '_', at most 31 characters.
bool IsValidHviewName(const std::string& name);

// A field tree of the root alone (a remote database's own file, or the
// start of an SQL statement's fields).
Definition RootOnlyDefinition();

// True when the file's meta rows mark it as a remote database.
bool IsRemoteDefinition(StoreConnection* local);
// Reads the definition; false with *why when the rows are missing or
// damaged (a file is outside input: the block's size and mark are checked).
bool ReadRemoteDefinition(StoreConnection* local, RemoteDefinition* definition, std::string* why);
// Inside a transaction: writes every row of the definition.
StoreResult WriteRemoteDefinition(StoreConnection* local, const RemoteDefinition& definition);

// Writes a new remote database file at path (all or nothing): the fixed
// tables of a database file, the definition's rows and the hash of a
// database password when one is given.
bool CreateRemoteDefinitionFile(const std::string& path, const RemoteDefinition& definition,
                                const std::string& password, std::string* error);
