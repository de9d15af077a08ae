// Network drives for PL programs (12053-12055, 12174): connecting a local
// drive letter to a file service, dropping a connection and finding the
// letter of a service. Passwords are handed to the connection and
// forgotten: never kept, never written anywhere.
#pragma once

#include <functional>
#include <string>

namespace vokaaim {

enum : long {
  kNetCancelled = -1,
  kNetOtherError = -2,
  kNetNoDrive = 48,
  kNetBufferTooSmall = 51,
};

// Asks the user for the user name and password of a file service (the
// Connect to File Service dialog); false when cancelled.
using ConnectPrompt = std::function<bool(const std::string& service, std::string* user, std::string* password)>;

// 12053. localDevice in: the device to use ("" for the first free letter
// from D:); out: the device connected, "" on failure. size is the PL
// variable's size.
long ConnectNetworkDrive(const std::string& service, std::string user, std::string password, long size,
                         std::string* localDevice, const ConnectPrompt& prompt);
// 12054: a local device or a remote name.
long DisconnectNetworkDrive(const std::string& name);
// 12055: the letter ("G:") connected to the remote name.
long FindNetworkDrive(const std::string& remoteName, long size, std::string* localDevice);
// 12174.
bool IsNetworkServiceConnected(const std::string& remoteName);

// A path that begins with two backslashes (\\server\share\rest) taken
// through the local drive connected to its server and share: *local is
// that drive followed by the rest, or the rest alone when no drive is
// connected (then the result is false). Any other path stays as it is.
bool NetworkPathThroughDrive(const std::string& path, std::string* local);

}  // namespace vokaaim
