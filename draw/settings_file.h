// The drawing settings as a run of tagged records: the settings file in
// the text form ("vokadraw.cfg", journal and custom settings files) and
// the block at the head of a native sketch file in the binary form.
#pragma once

#include "sketch/model/sketch_types.h"

#include <cstdint>

constexpr int32_t kSettingsFileVersion = 5;
constexpr int32_t kMsgLaterSettingsVersion = 1098;
constexpr int32_t kTagEndsketchRecord = 20;

// 1 when the file could be created and every record was written; 0 when
// it could not be created, the tables could not be locked or a write
// failed. A name without a directory lies in the directory of the code,
// one without an extension gets ".cfg". The file is replaced only when
// written whole; a read-only file is not written (readOnly tells).
int WriteDrawSettingsFile(const char* name, int32_t dirCode, bool* readOnly = nullptr);
// 1 when the file could be opened. A file that opened but read badly
// changes nothing; one that cannot be opened leaves the defaults.
int ReadDrawSettingsFile(const char* name, int32_t dirCode);
// The same for the settings block in front of a native sketch file.
int ReadSketchFileSettings(const char* name, int32_t dirCode);
// Writes the records in the current pack mode.
int PackDrawSettings();
// Reads a run in the current pack mode into a copy of the defaults and
// makes it the program's only when the run was read without error; 1 then.
int UnpackDrawSettings();
// Why the last read was refused (empty after a clean one).
const char* GetSettingsReadProblem();
void SetDrawSettingsFileName(const char* name);
const char* GetDrawSettingsFileName();
