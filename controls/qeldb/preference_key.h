// The login dialog's remembered entries, per user, below the maker's key:
// its lists (databases, HViews, services, hosts, addresses, ports) as one
// value per distinct entry ("key1", "key2", ...) plus the default value for
// the entry chosen last, and the last user name and protocol. One key
// object serves one operation.
#pragma once

#include "platform/registry.h"

#include <string>

class CPreferenceKey {
 public:
  static constexpr const char* kRoot = "Software\\QEL Information Systems, Inc.\\";

  // name below the maker's key (absolute: the path itself), opened below
  // HKEY_CURRENT_USER; created when missing only when asked to.
  CPreferenceKey(const std::string& name, bool create, bool absolute = false);
  ~CPreferenceKey();
  CPreferenceKey(const CPreferenceKey&) = delete;
  CPreferenceKey& operator=(const CPreferenceKey&) = delete;

  bool IsOpen() const { return key_ != 0 && lastError_ == ERROR_SUCCESS; }
  LONG lastError() const { return lastError_; }
  // Value number index. A value that is not text, or longer than a saved
  // entry can be, reads as empty data (and is passed over by the callers)
  // rather than ending the enumeration.
  bool EnumValue(DWORD index, std::string* data, std::string* name);
  bool SetValue(const std::string& name, const std::string& data);
  // The name of the value holding data (case ignored); else FALSE and a new
  // name "key<n>" for it: n the number of values plus one, or the next
  // number not in use, so no saved entry is ever overwritten.
  bool FindValueNameForData(const std::string& data, std::string* name);
  bool AddToList(const std::string& data);
  bool ReadDefaultValue(std::string* out);
  bool DeleteKey();

  // Longest saved entry read back (a default value is offered 32000 bytes).
  static constexpr DWORD kMaxEntry = 32000;

 private:
  HKEY key_ = 0;
  LONG lastError_ = ERROR_SUCCESS;
  std::string path_;
};
