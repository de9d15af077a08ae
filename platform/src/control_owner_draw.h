// The owner-draw requests list boxes and combo boxes send their parent:
// an item's height and the drawing of one item.
#pragma once

#include "control_list_items.h"
#include "platform/win_types.h"

namespace voka {

// Sends WM_MEASUREITEM for item i of list (which must be valid) with
// `height` as the proposal; answers the height the parent gave, clamped to
// 1..255. The parent may destroy the control: callers look their state up
// again before they store the answer.
int AskItemHeight(HWND h, UINT ctl_type, const ListItems& list, int i, int height);

// Sends WM_DRAWITEM for the whole of item `item` (ODA_DRAWENTIRE) in r.
void SendDrawItem(HWND h, UINT ctl_type, int item, UINT state, HDC dc, const RECT& r, ULONG_PTR data);

}  // namespace voka
