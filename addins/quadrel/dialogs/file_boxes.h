// The add-in's open and save file boxes: the whole set-up in one call, the
// file type that matches the default pattern preselected. Filters are
// written "description|pattern|...||"; a default pattern is "*.ext".
#pragma once

#include <cstddef>
#include <string>

// 1 with the chosen path in the buffer; 0 on cancel or when the path does
// not fit (the buffer is then unchanged).
int OpenFileBox(const char* title, const char* initialDir, const char* defaultPattern, const char* initialName,
                const char* filter, char* out, size_t outSize);
// The 1-based file type chosen, with the path in the buffer; -1 when
// nothing was chosen, the path does not fit, the default pattern does not
// begin with "*" or the filter is empty.
int SaveFileBox(const char* title, const char* initialDir, const char* defaultPattern, const char* initialName,
                const char* filter, char* out, size_t outSize);

// The file type whose pattern begins with the default pattern (case
// ignored; the last match counts), 1 when none does.
int PreselectedFileType(const std::string& filter, const std::string& defaultPattern);
// The path a save box gave, with the default extension changed to that of
// the chosen type's pattern. A pattern of wildcards ("*.*") changes
// nothing: the path stays as the box gave it.
std::string ApplyChosenTypeExtension(const std::string& path, const std::string& defaultExtension,
                                     const std::string& filter, int chosenType);
