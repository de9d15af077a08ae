// Files of the private runtime folder: created 0600 without following a
// link, replaced atomically, and read only when they are regular files of
// this user within a size bound.
#pragma once

#include <string>

namespace voka {

bool WritePrivateFileAtomically(const std::string& path, const std::string& data);
bool ReadPrivateFile(const std::string& path, std::string* data, size_t max_bytes);

}  // namespace voka
