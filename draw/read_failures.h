// Why a file could not be read, said in the message that names it: a file
// that is not there, the block of a connection table where reading
// stopped with the line it stopped at, or a file of another kind.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>
#include <string>

// The name followed by the reason, as message 1007 shows it.
std::string DescribeReadFailure(const char* name, int32_t type);
// The name and the first line at which a molfile read met features it
// could not carry, as message 1097 shows them.
std::string DescribeMissingFeatures(const char* name);
// Message 1007 for the file, owned by the window.
void ReportUnreadableFile(QELWindowRecord* owner, const char* name, int32_t type);
