// The add-in's save-file box with its title and file types taken from the
// add-in's own strings.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace quadrel {

class CQuadrelApp;

// The 1-based file type chosen, 0 or below when cancelled or when the path
// does not fit; path (pathSize characters) receives the name and is left
// as it was otherwise.
int32_t SaveFileBox(CQuadrelApp& app, UINT titleId, UINT filterId, const char* defaultExtension,
                    const char* initialName, char* path, int32_t pathSize);

}  // namespace quadrel
