// The switches of the command line: /I:key, /O:key and /F:path.
#pragma once

#include <string>
#include <vector>

// 1 with the mask of the last /F: that named no directory, else 0. A format
// key the program does not know is named in *problem (when given): a batch
// must not run with the format of an earlier run instead. A word that
// looks like a switch (it begins with / or -) but is none of /I:, /O:, /F:
// gives -1, with *problem naming it and listing the switches: the user
// meant something the program would otherwise silently not do.
int FyParseCommandLine(const std::vector<std::string>& words, std::string* mask,
                       std::string* problem = nullptr);
// The switches, for a user who typed another.
extern const char* const kFySwitchList;
