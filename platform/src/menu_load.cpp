// Menus from MENU resources: the classic template (a header of two words,
// then per item its option word, the command id for plain items and the
// UTF-16 text; MF_END marks the last item of each level).
#include "menu_internal.h"

#include "platform/byte_order.h"
#include "platform/charset.h"
#include "platform/resources.h"

namespace voka {
namespace {

// Turns a packed menu template into a tree of live menus. The entry points all end in
// VokaLoadMenuTemplate, which checks the header and hands one cursor to ReadLevel; that recurses
// for each popup, so all levels consume the same bytes in order. A read past the end clears the
// cursor's ok flag for good, and a half-built tree is then destroyed and 0 returned.
constexpr int kMaxDepth = 16;

struct Cursor {
  const uint8_t* p;
  size_t n;
  size_t pos = 0;
  bool ok = true;
  uint16_t U16() {
    if (!ok || n - pos < 2) {
      ok = false;
      return 0;
    }
    uint16_t v = GetLE16(p + pos);
    pos += 2;
    return v;
  }
  std::string Text() {
    std::vector<WCHAR> w;
    for (;;) {
      uint16_t c = U16();
      if (!ok) return std::string();
      if (c == 0) break;
      w.push_back(c);
    }
    if (w.empty()) return std::string();
    // The length is passed and w holds no terminator, so need counts text bytes only.
    int need = WideCharToMultiByte(0, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    if (need <= 0) return std::string();
    std::string s(static_cast<size_t>(need), '\0');
    WideCharToMultiByte(0, 0, w.data(), static_cast<int>(w.size()), s.data(), need, nullptr, nullptr);
    return s;
  }
};

bool ReadLevel(Cursor* c, HMENU into, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    uint16_t option = c->U16();
    UINT_PTR id = 0;
    HMENU sub = 0;
    if (!(option & MF_POPUP)) id = c->U16();
    std::string text = c->Text();
    if (!c->ok) return false;
    // MF_END shares bit 0x80 with MF_HILITE; left in, the last item would be stored as
    // highlighted.
    UINT flags = option & ~(MF_END | MF_POPUP);
    if (option & MF_POPUP) {
      sub = CreatePopupMenu();
      if (!ReadLevel(c, sub, depth + 1)) {
        // Not yet attached to into, so the caller's cleanup would not reach it.
        DestroyMenu(sub);
        return false;
      }
      AppendMenuA(into, flags | MF_POPUP, static_cast<UINT_PTR>(sub), text.c_str());
    } else if (id == 0 && text.empty() && !(flags & (MF_OWNERDRAW | MF_BITMAP))) {
      AppendMenuA(into, flags | MF_SEPARATOR, 0, nullptr);
    } else if (flags & MF_OWNERDRAW) {
      AppendMenuA(into, flags, id, nullptr);
    } else {
      // With MF_BITMAP left set, AppendMenuA would store the text pointer as a bitmap handle.
      AppendMenuA(into, flags & ~MF_BITMAP, id, text.c_str());
    }
    if (option & MF_END) return true;
  }
}

}  // namespace
}  // namespace voka

using namespace voka;

HMENU VokaLoadMenuTemplate(const void* data, size_t size) {
  if (data == nullptr) return 0;
  Cursor c{static_cast<const uint8_t*>(data), size};
  uint16_t version = c.U16();
  uint16_t offset = c.U16();
  if (!c.ok || version != 0) return 0;  // the extended layout is not read
  // The offset counts from the end of the header: 4 puts the first item at byte 8.
  if (offset > size - c.pos) return 0;
  c.pos += offset;
  HMENU m = CreateMenu();
  if (c.pos >= size) return m;  // an empty menu
  if (!ReadLevel(&c, m, 0)) {
    DestroyMenu(m);
    return 0;
  }
  return m;
}

HMENU LoadMenuIndirectA(const void* t) { return VokaLoadMenuTemplate(t, 0x10000); }

HMENU LoadMenuA(HINSTANCE inst, LPCSTR name) {
  HRSRC r = FindResourceA(inst, name, RT_MENU);
  if (r == 0) return 0;
  const void* p = LockResource(LoadResource(inst, r));
  return VokaLoadMenuTemplate(p, SizeofResource(inst, r));
}
