// What the settings file and the form-defaults file share: their first
// lines, the directory codes and extensions they are opened with, and the
// reading of one whole line.
#pragma once

#include <cstdint>
#include <cstdio>

inline constexpr char kSettingsFileTag[] = "vokabasev2.0";
inline constexpr char kLegacySettingsFileTag[] = "vokabasev1.2";
inline constexpr char kFormDefaultsFileTag[] = "baseformv2.0";

constexpr int32_t kExtAllFiles = 40;   // "*.*", for reading
constexpr int32_t kExtConfigFile = 47;  // "*.cfg", for writing
constexpr int32_t kDirHelp = 95;
// The longest line kept of a settings file's first lines; the rest of a
// longer line is read and dropped.
constexpr int32_t kSettingsLineMax = 260;

// Reads one line without its end (CR, LF, CR LF or LF CR) and keeps its
// first size - 1 characters. 0 when the stream was already at its end.
int ReadSettingsLine(FILE* file, char* buffer, int32_t size);
