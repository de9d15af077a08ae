// A new remote database: the Hview on the server when fields were defined,
// then the local file.
#include "vokalib/remote/remote_create.h"

#include "vokalib/ds/session_state.h"
#include "vokalib/remote/host_errors.h"
#include "vokalib/remote/hview_schema.h"
#include "vokalib/remote/remote_connect.h"

#include <memory>

// Checks the request, creates the Hview on the server when fields are defined, and writes the
// local file last, so a refused connection or a failed Hview leaves no local file. The database
// password goes only into that file; the server login does not use it.
bool CreateRemoteDatabase(const std::string& path, const RemoteDefinition& remote, const std::string& password,
                          const Definition& definition, const std::map<int32_t, Vocabulary>& vocabularies) {
  std::string error;
  // Equal emptiness means both are missing or both are given, and either is refused.
  if (remote.hview.empty() == remote.sql.empty()) {
    SetDSError(kDSErrArgument, 22, "A remote database names either an Hview or an SQL statement.");
    return false;
  }
  if (!remote.hview.empty() && !IsValidHviewName(remote.hview)) {
    SetDSError(kDSErrArgument, 3, "An Hview name is letters, digits and '_', at most 31 characters.");
    return false;
  }
  if (!remote.hview.empty() && !definition.fields.empty()) {
    std::string why;
    if (!ValidateDefinition(definition, &why)) {
      SetDSError(kDSErrRefused, 5, "The database cannot be created: " + why + ".");
      return false;
    }
    std::unique_ptr<StoreConnection> server;
    // RemoteConnect takes a writable block, while the definition here is const.
    std::vector<unsigned char> block = remote.block;
    // With no password to try first, the user is asked if the server wants one.
    if (RemoteConnect(block.data(), nullptr, &server, &error) != kStoreOk) {
      SetDSError(kDSErrRefused, 30, "The host refused the connection: " + error);
      return false;
    }
    if (!CreateHview(server.get(), remote.hview, definition, vocabularies, &error)) {
      CollectHostMessages(server.get(), true);
      SetDSError(kDSErrEngine, 23, "The Hview cannot be created: " + error);
      return false;
    }
  }
  if (!CreateRemoteDefinitionFile(path, remote, password, &error)) {
    SetDSError(kDSErrFile, 20, "The database cannot be created: " + error);
    return false;
  }
  return true;
}
