// Stand-in for what is not built yet: the font choice of the dialogs (to go
// through the core's font dialog). It answers as when the user cancels: no
// font is chosen. The issue that builds it replaces it by the real function.
#pragma once

#include "addins/quadrel/app_file_boxes.h"

#include "platform/fonts.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

namespace quadrel {

class CQuadrelApp;
class CTableDefinition;
class CFieldTree;

// The font choice of the dialogs (screen fonts): the font in and out, the
// size chosen in tenths of a point; false when cancelled.
bool ChooseScreenFont(HWND owner, LOGFONTA* font, int32_t* tenthsOfPoint);

}  // namespace quadrel
