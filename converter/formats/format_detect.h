// Format detection: the format tests in their fixed order.
#pragma once

#include <cstdint>

uint16_t FyGuessFileFormat(const char* path);
