// The words of the inspector's results: one result line per rule entry
// that fired, long lines split into popup items, and the results title.
#pragma once

#include "sketch/chem/perception/inspector_rules.h"

#include <cstdint>
#include <string>
#include <vector>

// The entry's line from its message: as it stands for a heading or an
// entry without a count or text; with the text for "%s"; else with the
// count for "%d" and the residue share behind it.
std::string FormatResultLine(const InspectorRule& rule, const char* message);
// A line of more than 81 characters becomes several items: its first 82
// characters, then 66 characters at a time behind 27 blanks (22 on a
// screen at most 600 pixels high).
std::vector<std::string> SplitResultLine(const std::string& line, int32_t screenHeight);
// "Results" with the number of errors (e shown entries of kind 1, the
// heading included) and warnings (w shown entries of kinds 2 and 4).
std::string ResultsTitle(int32_t errors, int32_t warnings);
