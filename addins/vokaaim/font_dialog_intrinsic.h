// 12086, the font dialog of PL programs: the font dialog of the program
// the library is loaded into, for screen fonts, on the caller's variables.
#pragma once

#include <cstdint>

namespace vokaaim {

// Opens on the face (at most 31 characters), the point size in tenths of
// a point (whole points count) and the style (1 bold, 2 italic), with no
// explicit owner. After OK: the face cut to faceSize - 1 characters, the
// chosen size in tenths, the style (1 when the weight is exactly 700, plus
// 2 for italic) and, only when descriptionSize is exactly 256, the
// description "%s, %ld point" with ", bold" and ", italic"; true. After
// Cancel false and nothing changes. Absent variables are read as empty or 0
// and not written.
bool ShowFontDialog(int32_t faceSize, char* face, int32_t* pointSize, int32_t* style, int32_t descriptionSize,
                    char* description);

}  // namespace vokaaim
