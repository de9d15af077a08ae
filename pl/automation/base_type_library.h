// The description of the type library "BaseType": one method per PL
// built-in of the intrinsic descriptor table and per host service, its
// DISPID the built-in's number (20000 - n for a host service n below 0).
#pragma once

#include "platform/typelib.h"

namespace automation {

VokaTypeLibDesc BuildBaseTypeLibDesc();

}  // namespace automation
