// Lists kept on the server under a name (the host file names of list import
// and export): rows of a per-user table, never a file on the server. A name
// is letters, digits, '_', '.' and '-' (at most 64, not starting with '.').
#pragma once

#include "vokalib/store/store.h"

#include <cstdint>
#include <string>
#include <vector>

bool HostListNameValid(const std::string& name);
// The table is made with row-level security: a user sees and changes only
// the rows of their own login. A table made before that gets its policy
// when its owner opens the Hview (others cannot add it and go on as
// before); false only when the server failed.
bool HostListSecureOlderTable(StoreConnection* connection);
// Saves (replacing) or reads the list of entry ids under a name for the
// connection's login. False with *error for a refused name or a server
// error; reading a name never saved is an error too.
bool HostListSave(StoreConnection* connection, const std::string& name, const std::vector<int64_t>& ids,
                  std::string* error);
bool HostListLoad(StoreConnection* connection, const std::string& name, std::vector<int64_t>* ids,
                  std::string* error);
// The ids of a stored list: 8 bytes each, little-endian; false when the
// bytes are no whole number of ids.
bool DecodeHostListIds(const unsigned char* bytes, size_t size, std::vector<int64_t>* ids);
