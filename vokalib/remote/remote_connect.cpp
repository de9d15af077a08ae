// Connecting with a password asked for only when the server wants one.
#include "vokalib/remote/remote_connect.h"

#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"
#include "vokalib/remote/connection_block.h"
#include "vokalib/store/postgres/postgres_connection.h"

// Makes at most two attempts to reach the server. The first uses the block's parameters and the
// password handed in, if there is one; only when it fails with needed set is the user asked, and
// the second attempt starts from the copy taken before that password was added.
StoreResult RemoteConnect(DSConnBlock block, std::string* password, std::unique_ptr<StoreConnection>* out,
                          std::string* error) {
  PostgresParams params;
  if (!ConnBlockParams(block, &params, error)) {
    if (password) WipeString(password);
    return kStoreError;
  }
  PostgresParams again = params;  // kept without a password for the asked one
  if (password && !password->empty()) params.Set("password", *password);
  if (password) WipeString(password);
  bool needed = false;
  StoreResult result = OpenPostgresConnection(&params, out, error, &needed);
  if (result == kStoreOk || !needed) return result;

  const std::string* user = again.Find("user");
  SetStatusText(user ? *user : "");
  int32_t answer = DSReportStatus(kStatusHostPassword, 1, 0);
  SetStatusText("");
  // Both are required: an answer of 1 without a response given counts as cancelling, and the
  // response is cleared on this path too.
  if (answer != 1 || !UserResponseGiven()) {
    ClearUserResponse();
    *error = "No password was given; the connection was cancelled.";
    return kStoreError;
  }
  again.Set("password", UserResponse());
  ClearUserResponse();
  return OpenPostgresConnection(&again, out, error, &needed);
}
