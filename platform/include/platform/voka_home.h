// The settings root VOKA_HOME and the folders the layer keeps under it.
//
// The root is the environment setting VOKA_HOME, or ~/.local/share/voka when
// it is unset. Each folder is created on first use:
//   <root>/windows          the Windows directory (WIN.INI lives here)
//   <root>/windows/system   the system directory
//   <root>/temp             the temporary directory (mode 0700)
//   <root>/print            where the PDF printer puts its jobs
//   <root>/run              per-user runtime folder for sockets (mode 0700)
//   <root>/registry.txt     the registry file
// Paths are Linux paths without a trailing slash. A folder that cannot be
// made still has its path answered; the call that uses it then fails.
#pragma once

#include <string>

std::string VokaHomeDir();
std::string VokaWindowsDir();
std::string VokaSystemDir();
std::string VokaTempDir();
std::string VokaPrintDir();
// Empty when the folder exists but belongs to another user or cannot be made
// private: sockets must never be put where others can reach them.
std::string VokaRuntimeDir();
std::string VokaWinIniPath();
std::string VokaRegistryPath();

// Reads VOKA_HOME again (tests that change it call this).
void VokaHomeReset();
