// How the Open and Save intrinsics (12064, 12112, 12117, 12118) use their
// pattern and filter: the default extension, the filter pair shown first,
// and the extension a saved path gets from the pair the user chose.
#pragma once

#include <string>

namespace vokaaim {

// False when the pattern does not begin with '*' or the filter is empty:
// the intrinsic answers -1 (or false) without a dialog.
bool UsableFilePattern(const std::string& pattern, const std::string& filter);

// The pattern from its third character ("txt" for "*.txt").
std::string DefaultExtension(const std::string& pattern);

// The filter pair (from 1) whose pattern field begins with the pattern;
// the last such pair, 1 when none.
int InitialFilterIndex(const std::string& pattern, const std::string& filter);

// The chosen path with an extension equal to the default one (ignoring
// case) replaced by the extension of the chosen pair's pattern; a pair
// whose pattern has no plain extension ("*.*") leaves the path as it is.
std::string SaveExtensionFor(const std::string& path, const std::string& defaultExtension,
                             const std::string& filter, int chosenIndex);

}  // namespace vokaaim
