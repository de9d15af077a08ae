// Connecting to the server a connection block names. When the server asks
// for a password the user is asked through status 10 (with the user name);
// the answer goes to the server and nowhere else, and is wiped once the
// connection attempt is over.
#pragma once

#include "vokalib/ds/ds_remote.h"
#include "vokalib/store/store.h"

#include <memory>
#include <string>

// *password, when not empty, is tried first (a password handed over before
// the open) and is wiped. Fails with the server's refusal in *error, or
// "cancelled" when the user gave no password.
StoreResult RemoteConnect(DSConnBlock block, std::string* password, std::unique_ptr<StoreConnection>* out,
                          std::string* error);
