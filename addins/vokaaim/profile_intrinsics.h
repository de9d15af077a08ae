// The add-in manager's profile file for PL programs (12033-12039): any
// section and key of VOKAAIM.INI, read and written as text, integer or
// boolean.
#pragma once

#include <string>
#include <utility>

namespace vokaaim {

class AddInProfile {
 public:
  explicit AddInProfile(std::string profile) : profile_(std::move(profile)) {}

  // A section, key or value that would split into other lines of the file
  // is refused (false).
  bool WriteString(const std::string& section, const std::string& key, const std::string& value) const;  // 12033
  bool WriteInt(const std::string& section, const std::string& key, long value) const;                    // 12034
  bool WriteBool(const std::string& section, const std::string& key, bool value) const;                   // 12035
  std::string GetString(const std::string& section, const std::string& key, const std::string& def) const;  // 12036
  long GetInt(const std::string& section, const std::string& key, long def) const;                        // 12037
  bool GetBool(const std::string& section, const std::string& key, bool def) const;                       // 12038
  // 12039: an empty key deletes the whole section.
  bool DeleteEntry(const std::string& section, const std::string& key) const;

 private:
  std::string profile_;
};

}  // namespace vokaaim
