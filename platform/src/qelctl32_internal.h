// The outside control library "qelctl32": the spin field "HSpin" and the
// tab control "HTabs". Message numbers are those its users send.
#pragma once

#include "platform/win_types.h"

namespace voka {

// Requests to a spin field.
constexpr UINT kSpinGetMax = 1083;
constexpr UINT kSpinSetMax = 1084;
constexpr UINT kSpinGetMin = 1085;
constexpr UINT kSpinSetMin = 1086;
constexpr UINT kSpinGetFormat = 1126;
constexpr UINT kSpinSetFormat = 1127;
constexpr UINT kSpinGetKind = 1132;
constexpr UINT kSpinGetType = 1134;
constexpr UINT kSpinSteppedDown = 1474;
constexpr UINT kSpinSteppedUp = 1475;
constexpr UINT kSpinGetInc = 1476;
constexpr UINT kSpinSetInc = 1477;
// Requests of a spin field to its dialog.
constexpr UINT kSpinSetText = 1202;
constexpr UINT kSpinGetText = 1203;
constexpr UINT kSpinStepUp = 1204;
constexpr UINT kSpinStepDown = 1205;

// Requests to a tab control.
constexpr UINT kTabGetCur = 1035;
constexpr UINT kTabSetCur = 1036;
constexpr UINT kTabGetCount = 1037;
constexpr UINT kTabPass1 = 1042;
constexpr UINT kTabEnable = 1044;
constexpr UINT kTabFaceColor = 1048;
constexpr UINT kTabGetLabel = 1051;
constexpr size_t kTabLabelCapacity = 256;
constexpr UINT kTabTextColor = 1053;
constexpr UINT kTabFaceColor2 = 1055;
constexpr UINT kTabDisplayRect = 1076;
// Notification codes of a tab control (WM_COMMAND high word).
constexpr WORD kTabChanged = 2;
constexpr WORD kTabChanging = 3;
// Bit of the record's fifth word: the dialog let the change happen.
constexpr int32_t kTabChangeAllowed = 0x1000;

void RegisterSpinClass();
void RegisterTabsClass();

}  // namespace voka
