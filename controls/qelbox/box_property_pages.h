// The box's four property pages (General, Names, Formatting, Chemistry),
// their controls bound to the box's properties by name, and the frame that
// shows them.
#pragma once

#include "platform/property_frame.h"

#include <vector>

namespace qelbox {

std::vector<VokaPropertyPage> BoxPropertyPages();
bool ShowBoxProperties(IDispatch* box, HWND owner);

}  // namespace qelbox
