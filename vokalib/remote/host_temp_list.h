// The hit list kept on the server as a table of the connection's own
// (gone when the connection ends), for the list logic's "apply, then
// cancel" on a remote database.
#pragma once

#include "vokalib/store/store.h"

#include <cstdint>
#include <vector>

bool SaveHostTempList(StoreConnection* server, const std::vector<int64_t>& ids);
// False when none was saved on this connection.
bool LoadHostTempList(StoreConnection* server, std::vector<int64_t>* ids);
bool DropHostTempList(StoreConnection* server);
