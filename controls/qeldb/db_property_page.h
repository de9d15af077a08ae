// The database control's property page (the database, its name, the first
// bound box, Filter and ShowHostErrors) bound to the control's properties
// by name.
#pragma once

#include "platform/property_frame.h"

namespace qeldb {

VokaPropertyPage DbPropertyPage();
bool ShowDbProperties(IDispatch* control, HWND owner);

}  // namespace qeldb
