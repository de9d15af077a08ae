// Saving the drawing settings: to the alternate settings file name when
// one is set, in the settings directory, else to "vokadraw.cfg" where it
// was found at start-up. The settings directory comes from the template
// configuration file, which is outside input: it is used only when it is
// the directory the settings file was found in or lies under the settings
// root, and the alternate name never leaves that directory.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kSettingsDirCode = 97;
constexpr int32_t kSavedDirCode = 91;
constexpr int32_t kSettingsNameMax = 260;

// The directory code "vokadraw.cfg" was found in at start-up, where it is
// saved again: 92 (the Windows directory) unless it was found in the
// program directory (90).
int32_t GetSettingsDirCode();
void SetSettingsDirCode(int32_t code);
// The alternate settings file name (empty when none).
char* GetAltSettingsFileName();
// The directory remembered around the save.
char* GetSavedDirectory();
// The directory of the settings directory code (no trailing separator),
// the settings root when it names none.
std::string GetSettingsFoundDirectory();
// The writer's result (0 when the program installed no writer).
int SaveDrawSettingsFile();
