// Files of the private runtime folder: created 0600 without following a
// link, replaced atomically, and read only when they are regular files of
// this user within a size bound.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace voka {

bool WritePrivateFileAtomically(const std::string& path, const std::string& data);
bool ReadPrivateFile(const std::string& path, std::string* data, size_t max_bytes);
// The lines of a runtime file made of three tab-separated fields, the last
// taking the rest of its line; lines with fewer fields are left out.
std::vector<std::array<std::string, 3>> SplitThreeFields(const std::string& data);

}  // namespace voka
