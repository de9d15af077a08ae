// The host's errors and notices as the user is shown them: the last 100
// messages a server sent (failures of calls on a remote database and the
// notices and warnings beside results). Never holds a password: servers
// never repeat one and connection refusals are not kept here.
#pragma once

#include "vokalib/store/store.h"

// Takes the server's notices, and its failure when failed is true; after
// a failure the user is told (status 17).
void CollectHostMessages(StoreConnection* server, bool failed);
void AddHostMessage(const StoreMessage& message);
