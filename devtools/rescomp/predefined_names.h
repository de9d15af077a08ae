// Names a script may use without defining them: the documented values of
// the window, dialog and control styles, dialog result ids, virtual keys,
// font weights and character sets.
#pragma once

#include <cstdint>
#include <string>

namespace rescomp {

bool LookupPredefinedName(const std::string& name, int64_t* value);

}  // namespace rescomp
