// The settings file ("vokabase.cfg": program settings) and the form-defaults
// file ("baseform.cfg"): text files of symbol and value lines in the order
// of the symbol tables. Readers take any input without harm; writers
// replace a file only with a whole new one.
#pragma once

#include "base/settings/settings_records.h"

#include <cstdint>

// Fills the record with the defaults, then reads the file (symbolic
// "vokabasev2.0" or legacy "vokabasev1.2"). 1 read, 0 not read (no file or
// an unknown first line; the defaults stay).
int ReadSettingsFile(ProgramSettings* record, const char* name, int32_t dirCode);
// 1 written, 0 failed (message 5788 when the file cannot be created; an
// older file then stays as it was).
int WriteSettingsFile(ProgramSettings* record, const char* name, int32_t dirCode);
// Fills the record with the defaults, then reads the file. 1 unless the
// first line is wrong (message 5763; the defaults stay); a missing file
// gives 1 with the defaults.
int ReadFormDefaultsFile(FormDefaults* record, const char* name, int32_t dirCode);
int WriteFormDefaultsFile(FormDefaults* record, const char* name, int32_t dirCode);
// After the help directory was chosen anew: writes the settings file found
// as at start-up with its settings as they are in the file and the new
// help directory; the settings in memory stay.
int RewriteSettingsFile();
