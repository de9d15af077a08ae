/*
 * Keeps the help lists directly in a profile file and holds no copy of the items in memory. Calls
 * that take an owner check it first and only then build a section name or touch the profile. First
 * loads the keys of one section into the enumeration buffer it was given, and Next reads one item
 * per call from there. Next therefore needs a successful First before it and depends on both the
 * buffer and section_.
 */
#include "addins/vokaaim/help_lists.h"

#include "platform/profile.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace vokaaim {

namespace {

constexpr char kHelpProfile[] = "VOKAAIHP.INI";
constexpr char kVersions[] = "Add-in Help Versions";
constexpr int kEnumHelpItems = 7;

// The owner's list section; empty for a kind that is no list.
std::string ListSection(const std::string& owner, int32_t kind) {
  // kind is the index into this table. The leading blank parts owner and list, as in "VOKADrawAIM
  // Tasks" for kind 1.
  static const char* const kLists[] = {" AddIns", " Tasks", " Index"};
  if (kind < 0 || kind > 2) return std::string();
  return owner + kLists[kind];
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

AddInHelpLists::AddInHelpLists(AddInPrograms* programs, EnumerationBuffer* enumeration)
    : programs_(programs), enumeration_(enumeration) {}

bool AddInHelpLists::AcceptsOwner(const std::string& owner) const {
  // The two manager names pass in any case of letters without asking programs_; an empty owner is
  // refused before the lookup.
  if (strcasecmp(owner.c_str(), "VOKADrawAIM") == 0 || strcasecmp(owner.c_str(), "VOKABaseAIM") == 0) return true;
  return !owner.empty() && programs_->IsAddInInstalled(owner);
}

int32_t AddInHelpLists::Add(const std::string& owner, int32_t kind, const std::string& key, const std::string& text,
                            int32_t number) {
  if (!AcceptsOwner(owner)) return kHelpOwnerRefused;
  std::string section = ListSection(owner, kind);
  // A key or text that would break the profile's lines is not written.
  if (key.empty() || text.empty() || section.empty() || HasLineBreak(key) || HasLineBreak(text) ||
      key.find('=') != std::string::npos)
    return kHelpNotDone;
  // Number 12 and text "Intro" are stored as "12:Intro". Read splits at the first colon, so the
  // text may hold colons of its own.
  std::string value = std::to_string(number) + ":" + text;
  return WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), kHelpProfile) ? kHelpOk : kHelpNotDone;
}

int32_t AddInHelpLists::Remove(const std::string& owner, int32_t kind, const std::string& key) {
  if (!AcceptsOwner(owner)) return kHelpOwnerRefused;
  std::string section = ListSection(owner, kind);
  if (key.empty() || section.empty()) return kHelpNotDone;
  // A null value makes the profile call delete the key.
  return WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, kHelpProfile) ? kHelpOk : kHelpNotDone;
}

bool AddInHelpLists::Read(const std::string& key, HelpItem* item) const {
  char value[256] = "";
  GetPrivateProfileString(section_.c_str(), key.c_str(), "", value, sizeof value, kHelpProfile);
  const char* colon = std::strchr(value, ':');
  // A missing key and a value without a colon both count as no item, and *item is left as it was.
  if (value[0] == '\0' || colon == nullptr) return false;
  item->key = key;
  item->text = colon + 1;
  // strtol stops at the colon, so the whole value can be passed.
  item->number = static_cast<int32_t>(std::strtol(value, nullptr, 10));
  return true;
}

int32_t AddInHelpLists::First(const std::string& owner, int32_t kind, HelpItem* item) {
  if (!AcceptsOwner(owner)) return kHelpOwnerRefused;
  *item = HelpItem();
  std::string section = ListSection(owner, kind);
  if (section.empty()) return kHelpNotDone;
  char keys[kEnumerationBufferSize] = {};
  ReadSectionKeys(section.c_str(), kHelpProfile, keys);
  enumeration_->Start(kEnumHelpItems, keys);
  // Set together with the buffer, since the buffer holds only keys and Read needs the section they
  // came from. A refused owner or a bad kind returns earlier and leaves a running enumeration
  // alone.
  section_ = section;
  if (enumeration_->keys.empty()) return kHelpNotDone;
  if (!Read(enumeration_->keys[0], item)) return kHelpNotDone;
  // The first key has been used up here, so Next goes on with the second.
  enumeration_->position = 1;
  return kHelpOk;
}

bool AddInHelpLists::Next(HelpItem* item) {
  // Another enumeration started in the same buffer changes its kind; stopping here keeps foreign
  // keys from being looked up in section_.
  if (enumeration_->kind != kEnumHelpItems) return false;
  *item = HelpItem();
  std::string key = enumeration_->Next(kEnumHelpItems);
  return !key.empty() && Read(key, item);
}

bool AddInHelpLists::SetVersion(const std::string& owner, int32_t version) {
  if (!AcceptsOwner(owner)) return false;
  return WritePrivateProfileString(kVersions, owner.c_str(), std::to_string(version).c_str(), kHelpProfile) != FALSE;
}

int32_t AddInHelpLists::Version(const std::string& owner) {
  if (!AcceptsOwner(owner)) return -1;
  char value[32] = "";
  GetPrivateProfileString(kVersions, owner.c_str(), "", value, sizeof value, kHelpProfile);
  // -1 stands for a refused owner as well as for an owner without a stored version.
  return value[0] == '\0' ? -1 : static_cast<int32_t>(std::strtol(value, nullptr, 10));
}

}  // namespace vokaaim
