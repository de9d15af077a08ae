/*
 * Fills in the measure and draw structures for one item and sends them to the control's parent
 * synchronously, so the parent's answer or drawing is complete when the call returns.
 */
#include "control_owner_draw.h"

#include "control_internal.h"

#include <algorithm>

namespace voka {

int AskItemHeight(HWND h, UINT ctl_type, const ListItems& list, int i, int height) {
  const ListItem& it = list.items[static_cast<size_t>(i)];
  MEASUREITEMSTRUCT mis = {};
  mis.CtlType = ctl_type;
  mis.CtlID = static_cast<UINT>(CtlId(h));
  mis.itemID = static_cast<UINT>(i);
  mis.itemHeight = static_cast<UINT>(height);
  // A list with strings passes its text here, not the application's value; the pointer lasts only
  // while the item stays unchanged.
  mis.itemData = list.has_strings ? reinterpret_cast<ULONG_PTR>(it.text.c_str()) : it.data;
  SendMessageA(GetParent(h), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  return std::clamp(static_cast<int>(mis.itemHeight), 1, 255);
}

void SendDrawItem(HWND h, UINT ctl_type, int item, UINT state, HDC dc, const RECT& r, ULONG_PTR data) {
  DRAWITEMSTRUCT dis = {};
  dis.CtlType = ctl_type;
  dis.CtlID = static_cast<UINT>(CtlId(h));
  dis.itemID = static_cast<UINT>(item);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state;
  dis.hwndItem = h;
  dis.hDC = dc;
  dis.rcItem = r;
  dis.itemData = data;
  SendMessageA(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

}  // namespace voka
