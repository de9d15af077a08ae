// Drive letters and network connections of the headless system.
//
// "C:" is the root file system. Other letters are absent (no root
// directory) unless a test adds them, or a network connection holds them,
// which makes them remote drives. The network has no shares of its own:
// a connection succeeds only to a share a test declares. A path that is not
// a drive root ("/home/x") keeps the file system's own answer: an existing
// folder is a fixed drive. Passwords given to WNetAddConnection are neither
// kept nor logged.
#pragma once

#include "platform/files.h"
#include "platform/win_types.h"

#define ERROR_BAD_NET_NAME 67L
#define ERROR_ALREADY_ASSIGNED 85L
#define ERROR_NOT_CONNECTED 2250L
#define ERROR_OPEN_FILES 2401L
#define ERROR_NOT_READY 21L

// The drive letter a root names ("D:", "d:\", "D:/"); 0 for anything else.
char VokaDriveLetterOf(LPCSTR root);

// Connects a local device ("E:") to a declared share. Answers 0, or
// ERROR_BAD_NET_NAME for a share nobody declared, ERROR_ALREADY_ASSIGNED
// for a letter in use, ERROR_INVALID_PARAMETER for a malformed device.
DWORD WNetAddConnection(LPCSTR lpRemoteName, LPCSTR lpPassword, LPCSTR lpLocalName);
// Drops the connection of a local device or of a remote name;
// ERROR_NOT_CONNECTED when there is none.
DWORD WNetCancelConnection(LPCSTR lpName, BOOL fForce);
// The remote name of a local device. ERROR_NOT_CONNECTED when the device is
// not a network drive; ERROR_MORE_DATA (with the size needed) when the
// buffer is too small.
DWORD WNetGetConnection(LPCSTR lpLocalName, LPSTR lpRemoteName, LPDWORD lpnLength);

// Tests: a drive of that type at the letter (DRIVE_NO_ROOT_DIR removes it).
void VokaSetDriveForTesting(char letter, UINT type);
// Tests: the free bytes GetDiskFreeSpace reports for a drive letter (a path
// that is no drive root lies on C:); a negative count forgets the setting.
void VokaSetDiskFreeBytesForTesting(char letter, long long bytes);
// Tests: a share that connections may reach ("\\server\share").
void VokaDeclareNetworkShareForTesting(LPCSTR remoteName);
// Tests: back to C: alone, no shares, no connections, no free-byte counts.
void VokaResetDrivesForTesting();
