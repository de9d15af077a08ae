// Where picture tests write their PNGs: the folder VOKA_PNG_DIR names, so
// that pictures for the documentation can be made on request, or else a
// folder of the test's own under the temporary directory.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string PictureOutputDir(const char* fallback) {
  const char* keep = std::getenv("VOKA_PNG_DIR");
  if (keep && *keep) return keep;
  std::string dir = (std::filesystem::temp_directory_path() / fallback).string();
  std::filesystem::create_directories(dir);
  return dir;
}
