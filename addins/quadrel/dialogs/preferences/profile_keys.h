// The add-in's profile keys with their sections and defaults, as one table:
// what the preference dialogs read and write and what the definition and
// the export take as their defaults.
#pragma once

#include <cstdint>
#include <string>

namespace quadrel {

enum class ProfileKind { kInteger, kText };

struct ProfileKey {
  const char* name;
  const char* section;
  ProfileKind kind;
  int32_t number;    // default of an integer key
  const char* text;  // default of a text key
};

extern const char kSarSection1[];  // "VOKA SAR Table 1.0"
extern const char kSarSection2[];  // "VOKA SAR Table 2.0"

// The key of that name, null when the table has none.
const ProfileKey* FindProfileKey(const char* name);
// Values of a key of the table from the profile file, with its default.
int32_t ReadProfileInteger(const char* profile, const char* name);
std::string ReadProfileText(const char* profile, const char* name);
void WriteProfileInteger(const char* profile, const char* name, int32_t value);
void WriteProfileText(const char* profile, const char* name, const std::string& value);

// The add-in manager's file and the one key of the add-in kept there.
extern const char kAddInManagerProfile[];  // "vokaaim.ini"
bool ReadToolbarButton();
void WriteToolbarButton(bool shown);

}  // namespace quadrel
