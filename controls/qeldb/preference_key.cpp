// The per-user registry key of the login dialog's saved entries.
#include "controls/qeldb/preference_key.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

// Keeps a list of saved entries as text values of one registry key under HKEY_CURRENT_USER. The
// constructor opens the key, or creates it if asked, putting kRoot before the name unless the path
// is absolute. AddToList searches the existing values through EnumValue, stores new text under a
// free name, and puts the latest text in the key's unnamed value, which ReadDefaultValue reads
// back. A zero key_ means not open, and lastError_ holds the latest registry result.
CPreferenceKey::CPreferenceKey(const std::string& name, bool create, bool absolute)
    : path_(absolute ? name : std::string(kRoot) + name) {
  lastError_ = RegOpenKeyEx(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_ALL_ACCESS, &key_);
  if (lastError_ != ERROR_SUCCESS) {
    key_ = 0;
    if (create) {
      DWORD disposition = 0;
      lastError_ = RegCreateKeyEx(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, &key_, &disposition);
      if (lastError_ != ERROR_SUCCESS) key_ = 0;
    }
  }
}

CPreferenceKey::~CPreferenceKey() {
  if (key_ != 0) RegCloseKey(key_);
}

bool CPreferenceKey::EnumValue(DWORD index, std::string* data, std::string* name) {
  if (key_ == 0) return false;
  // The usual entry fits 300 bytes; a longer one is read whole (up to the
  // longest a saved entry can be), so an enumeration never ends early at
  // it. Longer data is not read at all.
  DWORD nameRoom = 300, dataRoom = 300;
  // The first round uses the usual sizes. If they are too small, the second uses the key's largest
  // name and data sizes, with the data capped by kMaxEntry.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<char> nameBuffer(nameRoom + 1, '\0');
    std::vector<BYTE> dataBuffer(dataRoom + 1, 0);
    // RegEnumValue overwrites the sizes, so they are set afresh for each round. The buffers are
    // one byte larger and zeroed.
    DWORD nameSize = nameRoom, dataSize = dataRoom, type = REG_NONE;
    lastError_ = RegEnumValue(key_, index, nameBuffer.data(), &nameSize, nullptr, &type, dataBuffer.data(), &dataSize);
    if (lastError_ == ERROR_MORE_DATA) {
      DWORD maxName = 0, maxData = 0;
      if (attempt == 0 && RegQueryInfoKey(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxName,
                                          &maxData, nullptr, nullptr) == ERROR_SUCCESS) {
        // The reported name length leaves out the terminator, hence the extra character.
        nameRoom = std::max<DWORD>(nameRoom, maxName + 1);
        dataRoom = std::min<DWORD>(std::max<DWORD>(dataRoom, maxData + 1), kMaxEntry + 1);
        continue;
      }
      // Over the bound: the name alone, the data counts as damaged.
      nameSize = nameRoom;
      // Passing no data buffer fetches just the name. Returning true with empty data lets a
      // caller's index loop go on to the entries behind this one.
      lastError_ = RegEnumValue(key_, index, nameBuffer.data(), &nameSize, nullptr, &type, nullptr, nullptr);
      if (lastError_ != ERROR_SUCCESS) return false;
      *name = std::string(nameBuffer.data(), strnlen(nameBuffer.data(), nameSize));
      data->clear();
      return true;
    }
    if (lastError_ != ERROR_SUCCESS) return false;
    *name = std::string(nameBuffer.data(), strnlen(nameBuffer.data(), nameSize));
    data->clear();
    // Only text counts; a value of another type is damaged.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      const char* text = reinterpret_cast<const char*>(dataBuffer.data());
      // Registry text need not be terminated, so the length is bounded by the bytes actually read.
      data->assign(text, strnlen(text, dataSize));
    }
    return true;
  }
  return false;
}

bool CPreferenceKey::SetValue(const std::string& name, const std::string& data) {
  if (key_ == 0) return false;
  // An empty name addresses the key's unnamed value. The stored size includes the terminating
  // zero.
  lastError_ = RegSetValueEx(key_, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1));
  return lastError_ == ERROR_SUCCESS;
}

// Returns true with the name of the value that already holds the text, ignoring case, or false
// with an unused name for a new value.
bool CPreferenceKey::FindValueNameForData(const std::string& data, std::string* name) {
  std::vector<std::string> names;
  std::string valueData, valueName;
  for (DWORD i = 0; EnumValue(i, &valueData, &valueName); ++i) {
    if (!valueData.empty() && strcasecmp(valueData.c_str(), data.c_str()) == 0) {
      *name = valueName;
      return true;
    }
    // Names of empty or damaged values are collected too, so that a new entry does not overwrite
    // them.
    names.push_back(valueName);
  }
  auto inUse = [&names](const std::string& candidate) {
    for (const std::string& n : names)
      if (strcasecmp(n.c_str(), candidate.c_str()) == 0) return true;
    return false;
  };
  // The unnamed value counts as well: the first entry in an empty key becomes key1, and with key1
  // and the unnamed value present the next is key3. A taken name moves the number up.
  for (size_t number = names.size() + 1;; ++number) {
    char candidate[32];
    snprintf(candidate, sizeof candidate, "key%zu", number);
    if (!inUse(candidate)) {
      *name = candidate;
      return false;
    }
  }
}

bool CPreferenceKey::AddToList(const std::string& data) {
  if (IsOpen() && !data.empty()) {
    std::string name;
    // Text already listed is not stored twice. Adding "A" and then "a" leaves key1 as "A", while
    // the unnamed value becomes "a".
    if (!FindValueNameForData(data, &name)) SetValue(name, data);
    SetValue(std::string(), data);
  }
  return lastError_ == ERROR_SUCCESS;
}

bool CPreferenceKey::ReadDefaultValue(std::string* out) {
  if (key_ == 0) return false;
  std::vector<char> buffer(kMaxEntry + 1, '\0');
  LONG size = static_cast<LONG>(kMaxEntry);
  lastError_ = RegQueryValue(key_, nullptr, buffer.data(), &size);
  if (lastError_ != ERROR_SUCCESS) return false;
  *out = std::string(buffer.data(), strnlen(buffer.data(), kMaxEntry));
  return true;
}

bool CPreferenceKey::DeleteKey() {
  if (key_ != 0) {
    // The handle is closed first because Windows keeps a deleted key until its last handle is
    // closed. Zeroing key_ stops the destructor from closing it again and makes later reads and
    // writes return false.
    RegCloseKey(key_);
    key_ = 0;
  }
  lastError_ = RegDeleteKey(HKEY_CURRENT_USER, path_.c_str());
  return lastError_ == ERROR_SUCCESS;
}
