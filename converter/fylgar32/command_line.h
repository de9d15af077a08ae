// The switches of the command line: /I:key, /O:key and /F:path.
#pragma once

#include <string>
#include <vector>

// 1 with the mask of the last /F: that named no directory, else 0. A format
// key the program does not know is named in *problem (when given): a batch must not run with the format of an earlier run instead.
int FyParseCommandLine(const std::vector<std::string>& words, std::string* mask,
                       std::string* problem = nullptr);
