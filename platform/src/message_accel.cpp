// Accelerator tables: loaded from a module's resources (8-byte entries:
// flags, key, command, padding; flag 0x80 marks the last) or made from an
// array, and the translation of key messages into commands.
#include "menu_internal.h"
#include "platform/resources.h"
#include "window_internal.h"

#include <map>

namespace voka {
namespace {

constexpr int kMaxEntries = 32767;
constexpr BYTE kLastEntry = 0x80;

struct AccelTable {
  std::vector<ACCEL> entries;
  bool from_resource = false;
};

std::map<HRSRC, HACCEL>& Loaded() {
  static auto* m = new std::map<HRSRC, HACCEL>;
  return *m;
}

AccelTable* Table(HACCEL h) { return static_cast<AccelTable*>(HandleResolve(h, HandleKind::Accelerator)); }

HACCEL Issue(std::unique_ptr<AccelTable> t) {
  HACCEL h = HandleIssue(HandleKind::Accelerator, t.get());
  if (h != 0) t.release();
  return h;
}

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The position in the bar of the popup that holds command cmd, -1 when
// the bar does not hold it.
int BarPosition(HMENU bar, UINT cmd) {
  int count = GetMenuItemCount(bar);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(bar, i);
    HMENU found = 0;
    int index = 0;
    if (sub != 0 && MenuFind(sub, cmd, MF_BYCOMMAND, &found, &index)) return i;
  }
  return -1;
}

// A command that stands in the window's menu is offered to the window as
// if the user were opening that menu, so the program brings its states
// up to date; a grayed or disabled item then takes the key without
// running its command. False when the command must not run.
bool MenuCommandAllowed(HWND hWnd, UINT cmd) {
  HMENU bar = GetMenu(hWnd);
  HMENU found = 0;
  int index = 0;
  if (bar == 0 || !MenuFind(bar, cmd, MF_BYCOMMAND, &found, &index)) return true;
  if (GetCapture() == 0) {
    SendMessageA(hWnd, WM_INITMENU, static_cast<WPARAM>(bar), 0);
    int pos = BarPosition(bar, cmd);
    HMENU sub = pos >= 0 ? GetSubMenu(bar, pos) : 0;
    if (sub != 0) SendMessageA(hWnd, WM_INITMENUPOPUP, static_cast<WPARAM>(sub), MAKELPARAM(pos, FALSE));
  }
  // The program may have rebuilt its menu meanwhile.
  bar = GetMenu(hWnd);
  UINT state = bar != 0 ? GetMenuState(bar, cmd, MF_BYCOMMAND) : static_cast<UINT>(-1);
  return state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

}  // namespace
}  // namespace voka

using namespace voka;

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
  HRSRC res = FindResourceA(hInstance, lpTableName, RT_ACCELERATOR);
  if (res == 0) return 0;
  auto it = Loaded().find(res);
  if (it != Loaded().end() && Table(it->second) != nullptr) return it->second;
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, res)));
  DWORD size = SizeofResource(hInstance, res);
  if (p == nullptr) return 0;
  auto t = std::make_unique<AccelTable>();
  t->from_resource = true;
  for (DWORD off = 0; off + 8 <= size; off += 8) {
    ACCEL a;
    a.fVirt = static_cast<BYTE>(p[off] & ~kLastEntry);
    a.key = static_cast<WORD>(p[off + 2] | (p[off + 3] << 8));
    a.cmd = static_cast<WORD>(p[off + 4] | (p[off + 5] << 8));
    t->entries.push_back(a);
    if (p[off] & kLastEntry) break;
  }
  if (t->entries.empty()) return 0;
  HACCEL h = Issue(std::move(t));
  if (h != 0) Loaded()[res] = h;
  return h;
}

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel) {
  if (paccel == nullptr || cAccel <= 0 || cAccel > kMaxEntries) return 0;
  auto t = std::make_unique<AccelTable>();
  t->entries.assign(paccel, paccel + cAccel);
  for (ACCEL& a : t->entries) a.fVirt &= static_cast<BYTE>(~kLastEntry);
  return Issue(std::move(t));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  AccelTable* t = Table(hAccel);
  if (t == nullptr) return FALSE;
  if (t->from_resource) return TRUE;  // lives as long as its module
  void* obj = nullptr;
  HandleRelease(hAccel, HandleKind::Accelerator, &obj);
  delete static_cast<AccelTable*>(obj);
  return TRUE;
}

int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  AccelTable* t = Table(hAccelSrc);
  if (t == nullptr) return 0;
  int n = static_cast<int>(t->entries.size());
  if (lpAccelDst == nullptr) return n;
  n = std::min(n, std::max(cAccelEntries, 0));
  for (int i = 0; i < n; ++i) lpAccelDst[i] = t->entries[static_cast<size_t>(i)];
  return n;
}

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  AccelTable* t = Table(hAccTable);
  if (t == nullptr || lpMsg == nullptr || WinGet(hWnd) == nullptr) return 0;
  UINT m = lpMsg->message;
  bool keydown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool character = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keydown && !character) return 0;
  bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
  bool alt = Down(VK_MENU) || m == WM_SYSKEYDOWN || m == WM_SYSCHAR;
  for (const ACCEL& a : t->entries) {
    bool virt = (a.fVirt & FVIRTKEY) != 0;
    if (virt != keydown) continue;
    if (a.key != static_cast<WORD>(lpMsg->wParam)) continue;
    if (((a.fVirt & FALT) != 0) != alt) continue;
    if (virt && (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl)) continue;
    if (!IsWindowEnabled(hWnd)) return 0;
    if (a.cmd >= 0xF000)
      SendMessageA(hWnd, WM_SYSCOMMAND, a.cmd, 0);
    else if (MenuCommandAllowed(hWnd, a.cmd))
      SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
