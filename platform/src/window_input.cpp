// The input state: cursor position and shape, key states, and the key
// layout (a US keyboard) that turns key codes into characters and back.
#include "cursor_picture.h"
#include "icon_picture.h"
#include "system_icons.h"
#include "platform/resources.h"
#include "window_internal.h"

#include <cstring>
#include <map>
#include <utility>

namespace voka {
namespace {

// What a cursor handle stands for: CursorLoad attaches one to each handle it issues, and
// VokaCursorId and VokaGetCursorPicture resolve the handle back to it.
struct CursorRecord {
  int id;  // standard id, or 0 for a program cursor
  bool has_picture = false;
  VokaCursorPicture picture;  // a program cursor's own shape
};

struct Cursors {
  // Keyed by module and ResourceKey text, so loading the same cursor again gives the same handle.
  // System cursors sit under module 0.
  std::map<std::pair<HINSTANCE, std::string>, HCURSOR> loaded;
};

Cursors& TheCursors() {
  static Cursors* c = new Cursors;  // cursors live as long as the process
  return *c;
}

// Shifted characters of the digit keys, '0' to '9'.
const char kShiftedDigits[] = ")!@#$%^&*(";

// One punctuation key with the characters it types without and with Shift. CharFromKey searches
// the table by key code, KeyFromChar by character.
struct OemKey {
  UINT vk;
  char plain;
  char shifted;
};
const OemKey kOemKeys[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};

}  // namespace

InputState& Input() {
  static InputState s;
  return s;
}

// Assigning a fresh InputState clears both key tables, the position and the last button press. The
// cursor shape, show count and double-click time are carried across it.
void InputReset() {
  HCURSOR cursor = Input().current_cursor;
  int count = Input().cursor_count;
  UINT dbl = Input().double_click_ms;
  Input() = InputState();
  Input().current_cursor = cursor;
  Input().cursor_count = count;
  Input().double_click_ms = dbl;
}

namespace {

// Bit 0x80 means held. Bit 0x01 flips only when a key goes from up to down, so auto-repeat leaves
// it alone. From 0x00, a press gives 0x81, repeats keep 0x81, release gives 0x01, and the next
// press and release give 0x80 and 0x00.
void Press(BYTE* keys, UINT vk, bool down) {
  // The tables have 256 entries, and vk may come straight from a message's wParam.
  if (vk > 255) return;
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
  // The left and right keys also count as the plain key.
  UINT plain = 0;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) plain = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) plain = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) plain = VK_MENU;
  // Recurses one level at most, since the plain codes match none of the left or right tests.
  if (plain != 0) Press(keys, plain, down);
}

}  // namespace

void InputPressKey(BYTE* keys, UINT vk, bool down) { Press(keys, vk, down); }

// Updates keys but not async_keys, so GetKeyState moves in step with the messages taken from the
// queue. Double-click messages count as presses because they arrive in place of the second
// button-down.
void InputApplyRetrieved(const MSG& m) {
  BYTE* keys = Input().keys;
  switch (m.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: Press(keys, static_cast<UINT>(m.wParam), true); break;
    case WM_KEYUP: case WM_SYSKEYUP: Press(keys, static_cast<UINT>(m.wParam), false); break;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
      Press(keys, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: case WM_NCLBUTTONUP: Press(keys, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
      Press(keys, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: case WM_NCRBUTTONUP: Press(keys, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      Press(keys, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: case WM_NCMBUTTONUP: Press(keys, VK_MBUTTON, false); break;
    default: break;
  }
}

// The character a key makes, -1 for none.
int CharFromKey(UINT vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl wins over Shift and Caps Lock: Ctrl+C gives 67 - 65 + 1 = 3.
    if (ctrl) return static_cast<int>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other, so both together type a lower-case letter.
    return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  // Must come before the digit and punctuation lookups, otherwise Ctrl+2 would type a plain 2
  // instead of nothing.
  if (ctrl) {
    if (vk == VK_RETURN) return '\n';
    if (vk == VK_BACK) return 0x7F;
    if (vk == 0xDB) return 0x1B;
    return -1;
  }
  // Caps Lock has no effect here. Shift+2 takes entry 2, '@'.
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  for (const OemKey& k : kOemKeys)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return -1;
}

// The key (and whether Shift is needed) that types c; false when no key
// of the layout makes it.
bool KeyFromChar(unsigned char c, UINT* vk, bool* shift) {
  *shift = false;
  // Letter key codes equal the upper-case ASCII codes, so 'a' (97) becomes key 65.
  if (c >= 'a' && c <= 'z') {
    *vk = c - 'a' + 'A';
    return true;
  }
  if (c >= 'A' && c <= 'Z') {
    *vk = c;
    *shift = true;
    return true;
  }
  if (c >= '0' && c <= '9') {
    *vk = c;
    return true;
  }
  // Stops at ten entries to leave out the string's terminating zero, which would otherwise match c
  // == 0.
  for (int d = 0; d < 10; ++d) {
    if (kShiftedDigits[d] == static_cast<char>(c)) {
      *vk = static_cast<UINT>('0' + d);
      *shift = true;
      return true;
    }
  }
  // Apart from the codes listed, control characters are not mapped back to Ctrl plus a letter:
  // 0x03 ends in false.
  switch (c) {
    case ' ': *vk = VK_SPACE; return true;
    case '\r': case '\n': *vk = VK_RETURN; return true;
    case '\b': *vk = VK_BACK; return true;
    case '\t': *vk = VK_TAB; return true;
    case 0x1B: *vk = VK_ESCAPE; return true;
    default: break;
  }
  for (const OemKey& k : kOemKeys) {
    if (k.plain == static_cast<char>(c)) {
      *vk = k.vk;
      return true;
    }
    if (k.shifted == static_cast<char>(c)) {
      *vk = k.vk;
      *shift = true;
      return true;
    }
  }
  return false;
}

// A cached handle is returned before id or name is looked at, so these matter only on the first
// successful load.
HCURSOR CursorLoad(HINSTANCE inst, const std::string& key, int id, LPCSTR name) {
  Cursors& c = TheCursors();
  auto k = std::make_pair(inst, key);
  auto it = c.loaded.find(k);
  if (it != c.loaded.end()) return it->second;
  auto* record = new CursorRecord;
  record->id = id;
  // A failed picture load does not fail the cursor: the handle is still issued and
  // VokaGetCursorPicture answers FALSE for it.
  if (id == 0) record->has_picture = LoadCursorPicture(inst, name, &record->picture);
  HCURSOR h = HandleIssue(HandleKind::Cursor, record);
  // A zero handle is not remembered, so a later call tries again.
  if (h != 0) c.loaded[k] = h;
  return h;
}

}  // namespace voka

using namespace voka;

namespace {

bool StandardCursorId(int id) {
  return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}

// Integer id 5 becomes "#5", which lets ids and text names share one map. Text is kept as given,
// so names differing in case get separate entries.
std::string ResourceKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (lpCursorName == nullptr) return 0;
  if (hInstance == 0) {
    if (!IS_INTRESOURCE(lpCursorName)) return 0;
    int id = static_cast<int>(reinterpret_cast<uintptr_t>(lpCursorName));
    if (!StandardCursorId(id)) return 0;
    return CursorLoad(0, ResourceKey(lpCursorName), id, lpCursorName);
  }
  // A program's cursor: a shape of its own, known by its handle, when its
  // module has the resource.
  if (FindResourceA(hInstance, lpCursorName, RT_GROUP_CURSOR) == 0 &&
      FindResourceA(hInstance, lpCursorName, RT_CURSOR) == 0)
    return 0;
  // Id 0 marks a program cursor and makes CursorLoad fetch the picture.
  return CursorLoad(hInstance, ResourceKey(lpCursorName), 0, lpCursorName);
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (lpIconName == nullptr) return 0;
  if (hInstance == 0) {
    uintptr_t id = reinterpret_cast<uintptr_t>(lpIconName);
    if (!IS_INTRESOURCE(lpIconName) || id < 32512 || id > 32517) return 0;
  } else if (FindResourceA(hInstance, lpIconName, RT_GROUP_ICON) == 0 &&
             FindResourceA(hInstance, lpIconName, RT_ICON) == 0) {
    return 0;
  }
  static std::map<std::pair<HINSTANCE, std::string>, HICON>* icons =
      new std::map<std::pair<HINSTANCE, std::string>, HICON>;
  auto key = std::make_pair(hInstance, ResourceKey(lpIconName));
  auto it = icons->find(key);
  if (it != icons->end()) return it->second;
  // Unlike a cursor, an icon handle carries no record; its picture is stored separately under the
  // handle.
  HICON h = HandleIssue(HandleKind::Icon, nullptr);
  if (h != 0) {
    (*icons)[key] = h;
    // A program's icon keeps its picture; the system's message icons are
    // drawn here, its other icons stand as squares.
    IconPicture picture;
    // When no picture is found the handle stays cached and valid, just without one.
    if (hInstance != 0 ? LoadIconPicture(hInstance, lpIconName, &picture)
                       : SystemIconPicture(reinterpret_cast<uintptr_t>(lpIconName), &picture))
      RememberIconPicture(h, std::move(picture));
  }
  return h;
}

// 0 means either a program cursor or a handle that does not resolve.
int VokaCursorId(HCURSOR hCursor) {
  auto* r = static_cast<CursorRecord*>(HandleResolve(hCursor, HandleKind::Cursor));
  return r != nullptr ? r->id : 0;
}

BOOL VokaGetCursorPicture(HCURSOR hCursor, VokaCursorPicture* picture) {
  auto* r = static_cast<CursorRecord*>(HandleResolve(hCursor, HandleKind::Cursor));
  if (r == nullptr || !r->has_picture || picture == nullptr) return FALSE;
  *picture = r->picture;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR old = Input().current_cursor;
  Input().current_cursor = hCursor;
  return old;
}

HCURSOR GetCursor(void) { return Input().current_cursor; }

// Returns the count after the change; it is not clamped in either direction.
int ShowCursor(BOOL bShow) {
  Input().cursor_count += bShow ? 1 : -1;
  return Input().cursor_count;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  *lpPoint = Input().cursor;
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  // Keeps the position on the screen: with a width of 1920, 5000 becomes 1919 and -3 becomes 0.
  X = std::max(0, std::min(X, GetSystemMetrics(SM_CXSCREEN) - 1));
  Y = std::max(0, std::min(Y, GetSystemMetrics(SM_CYSCREEN) - 1));
  Input().cursor = {X, Y};
  return TRUE;
}

// Loaded cursors are shared, as the system's are: destroying one is a
// no-op that succeeds.
BOOL DestroyCursor(HCURSOR hCursor) {
  return HandleIsValid(hCursor, HandleKind::Cursor) ? TRUE : FALSE;
}

// Frees nothing, because LoadIconA keeps handing out the same cached handle.
BOOL DestroyIcon(HICON hIcon) { return HandleIsValid(hIcon, HandleKind::Icon) ? TRUE : FALSE; }

SHORT GetKeyState(int nVirtKey) {
  if (nVirtKey < 0 || nVirtKey > 255) return 0;
  BYTE k = Input().keys[nVirtKey];
  // The held bit moves to the sign bit, so a held key reads as negative: 0x81 becomes 0x8001.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reads the state as of the last injection, which can run ahead of GetKeyState while messages wait
// in the queue. The toggle bit is not reported.
SHORT GetAsyncKeyState(int vKey) {
  if (vKey < 0 || vKey > 255) return 0;
  return static_cast<SHORT>((Input().async_keys[vKey] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(LPBYTE lpKeyState) {
  if (lpKeyState == nullptr) return FALSE;
  // The caller's buffer must hold 256 bytes.
  memcpy(lpKeyState, Input().keys, 256);
  return TRUE;
}

namespace {
int g_beeps = 0;
}  // namespace

// Makes no sound; it only raises the count that VokaMessageBeepCount reports, which InputReset
// leaves alone.
void MessageBeep(UINT) { ++g_beeps; }
int VokaMessageBeepCount(void) { return g_beeps; }
