/*
 * Stores add-in directories as profile keys that carry the entry itself, with two texts and two
 * flags as the value, and keeps a separate count in the manager's section. Adding and removing
 * change the count before the key, and only when an entry appears or goes. Listing reads the
 * section's keys into the shared enumeration buffer, so First must come before Next and another
 * list started in between ends the walk. Texts and Flags look a value up again by the key built
 * from the entry.
 */
#include "addins/vokaaim/directory_list.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>
#include <utility>

#include "platform/profile.h"

namespace vokaaim {
namespace {

const char kCountKey[] = "Startup PL Directories";

// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWithSeparator(const std::string& dir) { return !dir.empty() && (dir.back() == '\\' || dir.back() == '/'); }

}  // namespace

AddInDirectoryList::AddInDirectoryList(std::string profile, bool drawHost, std::string startupDirectory,
                                       EnumerationBuffer* enumeration)
    : profile_(std::move(profile)),
      drawHost_(drawHost),
      startupDirectory_(std::move(startupDirectory)),
      enumeration_(enumeration) {}

const char* AddInDirectoryList::Section() const {
  return drawHost_ ? "VOKA/Draw Add-in Directories" : "VOKA/Base Add-in Directories";
}

const char* AddInDirectoryList::ManagerSection() const {
  return drawHost_ ? "VOKA/Draw Add-in Manager" : "VOKA/Base Add-in Manager";
}

// Take splits the key at the same "::" marks, so the order of the parts here and there must stay
// the same.
std::string AddInDirectoryList::Key(const AddInDirectoryEntry& e) {
  return e.directory + "::" + e.second + "::" + e.third + "::" + e.service;
}

// A missing key and an empty value both come back as "". Callers can read that as "no entry"
// because Add stores at least the quotes, commas and flags.
std::string AddInDirectoryList::Value(const std::string& key) const {
  char buf[1024] = {};
  GetPrivateProfileString(Section(), key.c_str(), "", buf, sizeof buf, profile_.c_str());
  return buf;
}

long AddInDirectoryList::Add(const AddInDirectoryEntry& entry, const std::string& text1, const std::string& text2,
                             bool flag1, bool flag2) {
  // Compared without regard to case, since the stored form is lowered only afterwards.
  if (strcasecmp(entry.directory.c_str(), startupDirectory_.c_str()) == 0) return kDirectoryRefused;
  AddInDirectoryEntry stored = entry;
  stored.directory = Lower(entry.directory);
  // This also refuses an empty directory, so key[0] below is a character of the directory.
  if (!EndsWithSeparator(stored.directory)) return kDirectoryRefused;
  std::string key = Key(stored);
  // A key the profile could not give back as written: an "=" would split
  // it, a leading "[" or ";" would read as a section or a comment.
  if (key.find('=') != std::string::npos || key[0] == '[' || key[0] == ';' ||
      key.find_first_of("\r\n") != std::string::npos)
    return kDirectoryRefused;
  bool existed = !Value(key).empty();
  // Texts A and B with flags true and false give "A","B",1,0, the layout that Texts and Flags take
  // apart.
  std::string value = "\"" + text1 + "\",\"" + text2 + "\"," + (flag1 ? "1" : "0") + "," + (flag2 ? "1" : "0");
  if (value.find_first_of("\r\n") != std::string::npos) return kDirectoryRefused;
  // Rewriting an entry leaves the count alone. For a new one the count goes first, so if that
  // write fails no key is added.
  if (!existed) {
    long count = static_cast<int>(GetPrivateProfileInt(ManagerSection(), kCountKey, 0, profile_.c_str()));
    if (!WritePrivateProfileString(ManagerSection(), kCountKey, std::to_string(count + 1).c_str(), profile_.c_str()))
      return kDirectoryWriteFailed;
  }
  if (!WritePrivateProfileString(Section(), key.c_str(), value.c_str(), profile_.c_str())) return kDirectoryWriteFailed;
  return existed ? kDirectoryRewritten : kDirectoryAdded;
}

bool AddInDirectoryList::Remove(const AddInDirectoryEntry& entry) {
  std::string key = Key(entry);
  // Stopping here keeps the count from dropping for an entry that is not stored.
  if (Value(key).empty()) return false;
  long count = static_cast<int>(GetPrivateProfileInt(ManagerSection(), kCountKey, 0, profile_.c_str()));
  if (!WritePrivateProfileString(ManagerSection(), kCountKey, std::to_string(count - 1).c_str(), profile_.c_str()))
    return false;
  // A null value deletes the key.
  return WritePrivateProfileString(Section(), key.c_str(), nullptr, profile_.c_str()) != FALSE;
}

long AddInDirectoryList::Count() const {
  return static_cast<int>(GetPrivateProfileInt(ManagerSection(), kCountKey, 0, profile_.c_str())) + 1;
}

// Splits at the first three "::" only, so the last part keeps later ones: "c:\pl\::x::y::s::1"
// gives the service "s::1". A key with fewer marks leaves the remaining parts empty. An empty key
// is how the buffer reports the end of the list, and gives false.
bool AddInDirectoryList::Take(const std::string& key, AddInDirectoryEntry* entry) const {
  *entry = AddInDirectoryEntry();
  if (key.empty()) return false;
  std::string parts[4];
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    size_t sep = key.find("::", pos);
    if (sep == std::string::npos) {
      parts[i] = key.substr(pos);
      pos = key.size();
      break;
    }
    parts[i] = key.substr(pos, sep - pos);
    pos = sep + 2;
  }
  if (pos < key.size()) parts[3] = key.substr(pos);
  *entry = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

bool AddInDirectoryList::First(AddInDirectoryEntry* entry) {
  char keys[kEnumerationBufferSize] = {};
  ReadSectionKeys(Section(), profile_.c_str(), keys);
  int kind = drawHost_ ? kEnumDrawDirectories : kEnumBaseDirectories;
  // Starting replaces whatever list the shared buffer held, and the kind ties later Next calls to
  // this host's list.
  enumeration_->Start(kind, keys);
  return Take(enumeration_->Next(kind), entry);
}

bool AddInDirectoryList::Next(AddInDirectoryEntry* entry) {
  return Take(enumeration_->Next(drawHost_ ? kEnumDrawDirectories : kEnumBaseDirectories), entry);
}

bool AddInDirectoryList::Texts(const AddInDirectoryEntry& entry, std::string* text1, std::string* text2) const {
  text1->clear();
  text2->clear();
  std::string value = Value(Key(entry));
  if (value.empty()) return false;
  if (value[0] == '"') value.erase(0, 1);
  size_t mid = value.find("\",\"");
  // Without the middle "," mark the whole value counts as the first text and the second stays
  // empty.
  if (mid == std::string::npos) {
    *text1 = value;
    return true;
  }
  *text1 = value.substr(0, mid);
  // With the opening quote gone, A","B",1,0 has mid at 1 and end at 5, so the second text is the
  // one character from 4.
  size_t end = value.find("\",", mid + 3);
  *text2 = value.substr(mid + 3, end == std::string::npos ? std::string::npos : end - mid - 3);
  return true;
}

bool AddInDirectoryList::Flags(const AddInDirectoryEntry& entry, bool* flag1, bool* flag2) const {
  *flag1 = false;
  *flag2 = false;
  std::string value = Value(Key(entry));
  if (value.empty()) return false;
  size_t mid = value.find("\",\"");
  // The search starts past the middle mark, whose own quote and comma would match too. In
  // "A","B",1,0 mid is 2 and close is 6, which leaves 1,0 as the rest.
  size_t close = value.find("\",", mid == std::string::npos ? 0 : mid + 3);
  // An entry without readable flags still counts as found, with both flags false.
  if (close == std::string::npos) return true;
  std::string rest = value.substr(close + 2);
  *flag1 = !rest.empty() && rest[0] >= '1' && rest[0] <= '9';
  size_t comma = rest.find(',');
  if (comma != std::string::npos) *flag2 = std::atol(rest.c_str() + comma + 1) != 0;
  return true;
}

}  // namespace vokaaim
