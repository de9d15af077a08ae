// DrawIcon: a program's icon is drawn as its picture; the system's icons
// and cursors as the framed square the "Static" class also shows for one,
// at the system icon size.
#include "icon_picture.h"
#include "platform/handles.h"
#include "platform/platform.h"

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  if (!voka::HandleIsValid(hIcon, voka::HandleKind::Icon) && !voka::HandleIsValid(hIcon, voka::HandleKind::Cursor))
    return FALSE;
  if (hDC != 0 && voka::DrawIconPicture(hDC, X, Y, hIcon)) return TRUE;
  RECT r = {X, Y, X + GetSystemMetrics(SM_CXICON), Y + GetSystemMetrics(SM_CYICON)};
  HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
  BOOL ok = FillRect(hDC, &r, fill) && FrameRect(hDC, &r, frame);
  DeleteObject(fill);
  DeleteObject(frame);
  return ok;
}
