// Ids of the settings store's strings and tables (res/settings.rc).
#pragma once

#include <cstdint>

enum : int32_t {
  kStrDefaultFace = 5001,        // "Arial"
  kStrSettingsFile = 5223,       // "vokabase.cfg"
  kStrFormDefaultsFile = 5693,   // "baseform.cfg"
  kMsgWrongSettingsFile = 5763,  // "VOKA/Base is reading a wrong settings file."
  kMsgSaveFailed = 5788,         // "Failed to save file %Fs, Possibly file is locked."
  kTableProgramSymbols = 4602,
  kTableFormSymbols = 4604,
  kTableMolFontSteps = 5505,
  kTableMolFontStepCount = 5506,
  kTableDivisions = 9472,
};
