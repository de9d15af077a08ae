// The switches of the command line: /I:key, /O:key and /F:path.
#pragma once

#include <string>
#include <vector>

// 1 with the mask of the last /F: that named no directory, else 0.
int FyParseCommandLine(const std::vector<std::string>& words, std::string* mask);
