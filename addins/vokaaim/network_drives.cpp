/*
 * Connects and disconnects network drives and finds the drive letter behind a share, reducing the
 * system's result codes to a fixed set for each operation. The connected test and the path
 * translation both rest on FindNetworkDrive, which asks the system afresh on every call, so no
 * state is kept here.
 */
#include "addins/vokaaim/network_drives.h"

#include <strings.h>

#include <initializer_list>

#include "platform/drives.h"
#include "platform/modules.h"

namespace vokaaim {
namespace {

bool IsPrompt(const std::string& s) { return strcasecmp(s.c_str(), "<PROMPT>") == 0; }

// Overwrites a secret before its storage goes.
void Wipe(std::string& s) {
  for (char& c : s) c = '\0';
  s.clear();
}

// Lets through only the codes the caller lists: for a connect, 5 stays 5, while 1203 becomes
// kNetOtherError.
long PassedOr(long code, std::initializer_list<long> passed) {
  for (long p : passed)
    if (code == p) return code;
  return kNetOtherError;
}

}  // namespace

long ConnectNetworkDrive(const std::string& service, std::string user, std::string password, long size,
                         std::string* localDevice, const ConnectPrompt& prompt) {
  // The size counts a terminator, so at most size - 1 characters of the device name come back; 3
  // holds "E:" whole.
  if (size < 2) {
    Wipe(password);
    return kNetBufferTooSmall;
  }
  if (IsPrompt(user) || IsPrompt(password)) {
    // A field that reads exactly "<PROMPT>" starts empty.
    if (user == "<PROMPT>") user.clear();
    if (password == "<PROMPT>") Wipe(password);
    // The prompt edits both fields in place; a missing prompt counts as cancelled, just like a
    // refusal.
    if (!prompt || !prompt(service, &user, &password)) {
      Wipe(password);
      return kNetCancelled;
    }
  }
  std::string device = *localDevice;
  // Without a device from the caller, the first letter from D on that has no root directory is
  // taken. If all are in use, device stays empty and is passed on that way.
  if (device.empty()) {
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
      std::string root = std::string(1, letter) + ":\\";
      if (GetDriveType(root.c_str()) == DRIVE_NO_ROOT_DIR) {
        device = std::string(1, letter) + ":";
        break;
      }
    }
  }
  std::string remote = service;
  // With this module loaded the user name travels inside the remote name: \\srv\share and ann give
  // \\srv\share%ann.
  if (GetModuleHandleA("PCSA") != 0 && !user.empty()) remote += "%" + user;
  long code = static_cast<long>(WNetAddConnection(remote.c_str(), password.c_str(), device.c_str()));
  // The password was taken by value, so this clears the function's own copy right after its last
  // use; the caller's string is untouched.
  Wipe(password);
  *localDevice = code == 0 ? device.substr(0, static_cast<size_t>(size - 1)) : std::string();
  return PassedOr(code, {0, 5, 8, 50, 59, 67, 85, 86, 1200});
}

long DisconnectNetworkDrive(const std::string& name) {
  if (name.empty()) return kNetBufferTooSmall;
  long code = static_cast<long>(WNetCancelConnection(name.c_str(), FALSE));
  return PassedOr(code, {0, 8, 50, 59, 2250, 2401});
}

long FindNetworkDrive(const std::string& remoteName, long size, std::string* localDevice) {
  if (size < 2) return kNetBufferTooSmall;
  localDevice->clear();
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    std::string device = std::string(1, letter) + ":";
    if (GetDriveType((device + "\\").c_str()) != DRIVE_REMOTE) continue;
    char name[256] = {};
    // One byte less than the zeroed buffer, so the name stays terminated.
    DWORD length = sizeof name - 1;
    long code = static_cast<long>(WNetGetConnection(device.c_str(), name, &length));
    if (code == 0) {
      if (strcasecmp(name, remoteName.c_str()) == 0) {
        *localDevice = device;
        return 0;
      }
      continue;
    }
    // These codes end the whole search and reach the caller unchanged, while the two below only
    // pass over this letter.
    if (code == 1201 || code == 1208 || code == 1222) return code;
    if (code == 1203 || code == 2250) continue;
    return kNetOtherError;
  }
  return kNetNoDrive;
}

bool IsNetworkServiceConnected(const std::string& remoteName) {
  std::string device;
  return FindNetworkDrive(remoteName, 3, &device) == 0;
}

bool NetworkPathThroughDrive(const std::string& path, std::string* local) {
  *local = path;
  if (path.size() <= 2 || path[0] != '\\' || path[1] != '\\') return true;
  // For \\srv\share\dir\a.txt the two searches stop at 5 and 11, so \\srv\share is looked up and
  // \dir\a.txt is kept; on H: that gives H:\dir\a.txt. Without a third part the rest is a single
  // backslash.
  size_t server = path.find('\\', 2);
  size_t share = server == std::string::npos ? std::string::npos : path.find('\\', server + 1);
  std::string rest = share == std::string::npos ? std::string("\\") : path.substr(share);
  std::string drive;
  if (FindNetworkDrive(path.substr(0, share), 256, &drive) != 0) {
    *local = rest;
    return false;
  }
  *local = drive + rest;
  return true;
}

}  // namespace vokaaim
