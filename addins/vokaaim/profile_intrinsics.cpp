/*
 * Reads and writes entries of one profile file, whose path is fixed when the object is made.
 * Integers and booleans are stored as text: WriteInt and WriteBool go through WriteString and so
 * share its checks, while GetBool reads through GetInt and takes any nonzero number as true.
 */
#include "addins/vokaaim/profile_intrinsics.h"

#include "platform/profile.h"

namespace vokaaim {
namespace {

bool OneLine(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

}  // namespace

bool AddInProfile::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
  // A '=' in the key or a ']' in the section would end the name early on reading: key "a=b" would
  // come back as key "a".
  if (section.empty() || key.empty() || !OneLine(section) || !OneLine(key) || !OneLine(value) ||
      key.find('=') != std::string::npos || section.find(']') != std::string::npos)
    return false;
  return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), profile_.c_str()) != FALSE;
}

bool AddInProfile::WriteInt(const std::string& section, const std::string& key, long value) const {
  return WriteString(section, key, std::to_string(value));
}

bool AddInProfile::WriteBool(const std::string& section, const std::string& key, bool value) const {
  return WriteString(section, key, value ? "1" : "0");
}

std::string AddInProfile::GetString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  char buf[256] = {};
  // The buffer limits the result to 255 characters; a longer value is cut.
  GetPrivateProfileString(section.c_str(), key.c_str(), def.c_str(), buf, sizeof buf, profile_.c_str());
  return buf;
}

long AddInProfile::GetInt(const std::string& section, const std::string& key, long def) const {
  // The call returns an unsigned number, so the cast restores the sign: 4294967291 becomes -5.
  return static_cast<int>(
      GetPrivateProfileInt(section.c_str(), key.c_str(), static_cast<int>(def), profile_.c_str()));
}

bool AddInProfile::GetBool(const std::string& section, const std::string& key, bool def) const {
  return GetInt(section, key, def ? 1 : 0) != 0;
}

bool AddInProfile::DeleteEntry(const std::string& section, const std::string& key) const {
  return WritePrivateProfileString(section.c_str(), key.empty() ? nullptr : key.c_str(), nullptr,
                                   profile_.c_str()) != FALSE;
}

}  // namespace vokaaim
