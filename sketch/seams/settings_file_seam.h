// What saving the drawing settings needs of the drawing program's shell:
// the directory where the settings file was found at start-up and the
// writer of the settings file. The shell replaces settings_file_seam.cpp;
// the stand-in takes the settings root and records the path it would
// write.
#pragma once

#include <cstdint>
#include <string>

// The directory "vokadraw.cfg" was found in (no trailing separator).
std::string GetSettingsFoundDirectory();
// Writes the drawing settings to the path; 1 on success.
int WriteSettingsFile(const char* path);

// The stand-in's record of the last path written.
const std::string& StubLastSettingsPath();
void StubSetSettingsFoundDirectory(const std::string& dir);
