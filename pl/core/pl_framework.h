// What the interpreter needs of the window framework and core services:
// directory codes, file search, the profile, the beep, the Esc test, time and
// date texts and the error window. Everything goes through these functions,
// which hand each request to the core service that keeps it (pl_framework.cpp).
// Paths are Linux paths; directories end with '/'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pl {

// Directory codes 89..97: 90 program directory, 91 document directory,
// 94 PL default directory, 96 temporary directory.
std::string PLGetDirStr(int code);
void PLSetDirStr(int code, const std::string& directory);

// Names (without directory) of the regular files of a directory that match a
// pattern such as "*.epl" (case-insensitive), in the order the system gives.
std::vector<std::string> PLFindFiles(const std::string& directory, const std::string& pattern);

// The Windows profile (WIN.INI): empty when the key is absent.
std::string PLGetProfileString(const std::string& section, const std::string& key);
void PLSetProfileStringForTest(const std::string& section, const std::string& key,
                               const std::string& value);

void PLMessageBeep(int type);
// True when Esc (without Ctrl) was pressed since the last call.
bool PLFrameworkUserInterrupt();
// Local time and date texts of the framework's formatters.
std::string PLTimeString();
std::string PLDateString();
// Country code of the [intl] section (81: Japan).
int PLGetCountry();

// The framework's error window: an OK box with the text.
void PLErrorWindow(const std::string& text);

// Resolves a file name the way the framework does for a directory code: a
// name with a directory part is used as it stands (backslashes read as
// slashes), a bare name is taken in the code's directory.
std::string PLResolveFileName(const std::string& name, int code);
// The name with backslashes turned into slashes.
std::string PLNormalizePath(const std::string& name);

}  // namespace pl
