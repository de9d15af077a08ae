// The current user's name from the account database.
#include "platform/network.h"

#include "platform/errors.h"

#include <cstring>
#include <pwd.h>
#include <unistd.h>

// Looks up the process's real user id in the account database and copies out the login name.
DWORD WNetGetUserA(LPCSTR, LPSTR userName, LPDWORD length) {
  if (length == nullptr) return ERROR_INVALID_PARAMETER;
  struct passwd entry;
  struct passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr ||
      found->pw_name == nullptr || found->pw_name[0] == '\0')
    return ERROR_NOT_CONNECTED;
  const DWORD needed = static_cast<DWORD>(strlen(found->pw_name) + 1);
  // The length counts the terminator: "root" needs 5, and a missing or smaller buffer gets 5 back
  // in *length.
  if (userName == nullptr || *length < needed) {
    *length = needed;
    return ERROR_MORE_DATA;
  }
  memcpy(userName, found->pw_name, needed);
  return NO_ERROR;
}
