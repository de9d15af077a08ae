// Label font metrics: character widths of codes 32 to 147, loaded from
// "fyfont1.mfm" (238 bytes: 119 little-endian words).
#pragma once

#include <cstdint>

constexpr int kMetricsBytes = 238;
constexpr int kMetricsFirstCode = 32;
constexpr int kMetricsLastCode = 147;

int QvxLoadFontMetrics(const char* path, int record);
// Width of a character given its nominal width.
int32_t QvxCharWidth(int code, int32_t nominal);
void QvxUnloadFontMetrics();
