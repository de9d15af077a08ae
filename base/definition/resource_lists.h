// The ";"-separated item lists of the definition dialogs' popups, kept as
// RCDATA text.
#pragma once

#include <cstdint>
#include <string>

// The text of RCDATA id, read no further than the resource's size (a text
// without a final NUL included); empty when there is none.
std::string ResourceListText(int32_t id);
