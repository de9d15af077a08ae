// The picture of a program's cursor, decoded from its RT_CURSOR resource
// (hot spot, then a DIB of twice the cursor's height: the XOR image above
// the AND mask).
#pragma once

#include "platform/cursor_picture.h"
#include "platform/windows.h"

#include <cstddef>
#include <cstdint>

namespace voka {

// False when the bytes are no cursor image this platform draws (cut short,
// a compressed or unknown layout, a size beyond 256 x 256).
bool DecodeCursorPicture(const uint8_t* data, size_t size, VokaCursorPicture* out);
// The picture of a program cursor resource by its name: the group's image
// closest to 32 x 32, or an image of that name.
bool LoadCursorPicture(HINSTANCE inst, LPCSTR name, VokaCursorPicture* out);

}  // namespace voka
