// The settings store: the program-settings record and the form-defaults
// record that live from start-up to shut-down, looked up by setting id,
// and the two settings files they were read from.
#pragma once

#include "base/settings/settings_records.h"

#include <cstdint>

// The slot of a setting in the store: ids above 1000 in the form defaults,
// the others in the program settings. Null before the store is loaded and
// for an unknown id.
void* GetSettingPtr(int32_t id);

// Builds the store once: allocates both records, reads "vokabase.cfg"
// (applying it to the program) and "baseform.cfg". 1 when both records
// exist afterwards (also when they existed already), 0 when one could not
// be allocated. A second call changes nothing.
int LoadSettingsStore();
// Frees both records and the header and footer texts they hold.
void FreeSettingsStore();
// 92 (Windows directory) when the file opens there, else 90 (program
// directory) when it opens there, else 92.
int32_t FindSettingsFileDir(const char* name);

// The locked records; null before loading and after freeing.
ProgramSettings* GetSessionSettings();
FormDefaults* GetFormDefaults();

// The current settings file and form-defaults file: what the dialogs show
// in their titles and save to.
void SetCurrentSettingsFile(const char* name, int32_t dirCode);
const char* GetCurrentSettingsFileName();
int32_t GetCurrentSettingsFileDir();
void SetCurrentFormDefaultsFile(const char* name, int32_t dirCode);
const char* GetCurrentFormDefaultsFileName();
int32_t GetCurrentFormDefaultsFileDir();

// Small accessors of the program settings, safe without a store.
int32_t GetButtonReverseSettingForTest();  // 104; -1 without store
int32_t GetGoToBrowseSetting();     // 302; 0 without store
void SetGoToBrowseSettingForTest(int32_t value);
int32_t GetGoToRootSetting();       // 310; 0 without store
void SetGoToRootSettingForTest(int32_t value);
int32_t GetShowHostErrorsSetting();  // 106; 0 without store
void SetShowHostErrorsSetting(int32_t value);
// 303, also handed to the data-source layer as its filter state.
void SetFilterSettingForTest(int32_t value);
