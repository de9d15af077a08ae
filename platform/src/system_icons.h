// The pictures of the system's message icons (stop, question, exclamation,
// information), drawn here since no icon file of the system is at hand.
#pragma once

#include "icon_picture.h"

namespace voka {

// The 32 x 32 picture of a system icon id (IDI_HAND .. IDI_ASTERISK);
// false for the other ids, which stay plain squares.
bool SystemIconPicture(uintptr_t id, IconPicture* out);

// The system icon a message box style asks for (MB_ICONHAND ..
// MB_ICONASTERISK); 0 when the style asks for none.
uintptr_t MessageBoxIconId(UINT type);

}  // namespace voka
