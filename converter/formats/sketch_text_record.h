// Building the data of a PC text record: its head with one font entry per
// style run, then one (character, run) byte pair per character.
#pragma once

#include <cstdint>
#include <vector>

namespace fyfmt {

// The head and font table for `chars` characters in runs of the given style
// bytes, every run at `size_tenths` tenths of a point. The length field
// counts the character pairs that are still to be appended.
std::vector<uint8_t> SketchTextRecordHead(int chars, const std::vector<int>& run_styles,
                                          int size_tenths);

// Appends one character pair; a carriage return is stored as a line feed
// with the run's high bit set.
void AppendSketchTextChar(std::vector<uint8_t>* data, int ch, int run);

}  // namespace fyfmt
