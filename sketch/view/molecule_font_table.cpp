// The molecule font table: one movable block of FontSpec entries, entry 0
// the system font. Adding searches linearly (the table stays small since
// equal descriptions share an entry); selecting makes an entry's fonts on
// first use at the mapping current then.
#include "sketch/view/molecule_font_table.h"

#include "core/drawing/drawing_layer.h"
#include "core/fonts/font_cache.h"
#include "core/memory/global_handle.h"
#include "sketch/view/default_text_font.h"

#include <climits>
#include <cstring>

namespace {

struct MoleculeFontTable {
  QELGlobalHandle entries = 0;
  int32_t count = 0;
};
MoleculeFontTable g_table;
// The system entry keeps the system font in its three fonts; an explicit
// size of it (numbers of atoms whose labels use the system font) is held
// here, so that it is given back like the other entries' explicit fonts.
HFONT g_systemExplicit = 0;

// Locks the entries for the length of one operation.
class Entries {
 public:
  Entries() : p_(g_table.entries ? static_cast<FontSpec*>(QELGlobalLock(g_table.entries)) : nullptr) {}
  ~Entries() {
    if (p_) QELGlobalUnlock(g_table.entries);
  }
  Entries(const Entries&) = delete;
  Entries& operator=(const Entries&) = delete;
  FontSpec* get() const { return p_; }
  FontSpec& operator[](int32_t i) const { return p_[i]; }

 private:
  FontSpec* p_;
};

bool EnsureTable() { return g_table.entries != 0 || InitMoleculeFontTable() == 1; }

bool Equal(const FontSpec& a, const FontSpec& b) {
  return std::strcmp(a.faceName, b.faceName) == 0 && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle;
}

// Entry 0 stands for the system font of the drawing layer, which may
// have been made after the table.
void RefreshSystemEntry(const Entries& e) {
  HFONT system = QELSystemFont();
  if (e.get() && e[0].fontNormal != system) e[0].fontNormal = e[0].fontSmall = e[0].fontExplicit = system;
}

// The entry of an index, with its size settled, or null for an index
// outside the table.
FontSpec* SettledEntry(const Entries& e, int32_t index) {
  if (!e.get() || index < 0 || index >= g_table.count) return nullptr;
  RefreshSystemEntry(e);
  FontSpec& f = e[index];
  if (f.fontSize == 0) f.fontSize = QELYVirtual(f.fontDeviceSize);
  return &f;
}

void DropFont(HFONT* font) {
  if (*font != 0 && *font != QELSystemFont()) QELDeleteFont(*font);
  *font = 0;
}

}  // namespace

int InitMoleculeFontTable() {
  if (g_table.entries) return 1;
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(sizeof(FontSpec)));
  if (!h) return 0;
  auto* f = static_cast<FontSpec*>(QELGlobalLock(h));
  std::memset(f, 0, sizeof *f);
  std::strcpy(f->faceName, "system");
  f->fontStyleMask = kFontAllStyleBits;
  f->fontDeviceSize = QELSysYSize(1);
  f->fontSize = QELIsVirtualOn() ? QELYVirtual(f->fontDeviceSize) : 0;
  f->fontNormal = f->fontSmall = f->fontExplicit = QELSystemFont();
  QELGlobalUnlock(h);
  g_table.entries = h;
  g_table.count = 1;
  return 1;
}

void FreeMoleculeFontTable() {
  if (!g_table.entries) return;
  ClearDefaultMoleculeFonts();
  qelGlobalFree(g_table.entries);
  g_table = MoleculeFontTable{};
}

int32_t GetMoleculeFontCountForTest() { return g_table.count; }

int32_t AddFontToTable(FontSpec* font) {
  if (!font || !EnsureTable()) return 0;
  FontSpec f = *font;
  f.faceName[sizeof f.faceName - 1] = 0;
  f.fontStyle &= ~kFontTextOnlyBits;
  {
    Entries e;
    if (!e.get()) return 0;
    for (int32_t i = 1; i < g_table.count; ++i)
      if (Equal(e[i], f)) return i;
  }
  if (g_table.count >= (INT32_MAX - 1) / static_cast<int32_t>(sizeof(FontSpec))) return 0;
  QELGlobalHandle grown = qelGlobalReAlloc(g_table.entries, (g_table.count + 1) * static_cast<int32_t>(sizeof(FontSpec)));
  if (!grown) return 0;
  g_table.entries = grown;
  f.fontNormal = f.fontSmall = f.fontExplicit = 0;
  f.fontStyleMask = kFontAllStyleBits;
  Entries e;
  e[g_table.count] = f;
  return g_table.count++;
}

int32_t AddDefaultFont() {
  FontSpec f;
  GetDefaultFontSpec(&f);
  return AddFontToTable(&f);
}

int32_t AddSmallDefaultFont() {
  FontSpec f;
  GetDefaultFontSpec(&f);
  f.fontSize = f.fontSize * 3 / 4;
  return AddFontToTable(&f);
}

int GetTableFont(int32_t index, FontSpec* out) {
  if (!out || !EnsureTable() || index < 0 || index >= g_table.count) return 0;
  Entries e;
  if (!e.get()) return 0;
  RefreshSystemEntry(e);
  *out = e[index];
  return 1;
}

namespace {

// Selects the font make gives for an entry, or the system font for an
// index outside the table; 0 and nothing selected without virtual mapping.
template <typename Make>
int SelectEntryFont(int32_t index, Make make) {
  if (!QELIsVirtualOn()) return 0;
  EnsureTable();
  Entries e;
  FontSpec* f = SettledEntry(e, index);
  QELSetFont(f ? make(index, *f) : QELSystemFont());
  return 1;
}

HFONT Load(const FontSpec& f, int32_t size) {
  return QELLoadFontName(f.faceName, size, static_cast<uint32_t>(f.fontStyle));
}

}  // namespace

int SelectTableFont(int32_t index) {
  return SelectEntryFont(index, [](int32_t, FontSpec& f) {
    if (f.fontNormal == 0) f.fontNormal = Load(f, f.fontSize);
    return f.fontNormal;
  });
}

int SelectTableFontSmall(int32_t index) {
  return SelectEntryFont(index, [](int32_t, FontSpec& f) {
    if (f.fontSmall == 0) f.fontSmall = Load(f, f.fontSize * 2 / 3);
    return f.fontSmall;
  });
}

int SelectTableFontAtSize(int32_t index, int32_t points) {
  return SelectEntryFont(index, [points](int32_t i, FontSpec& f) {
    if (i == 0) {
      DropFont(&g_systemExplicit);
      g_systemExplicit = Load(f, points * 10);
      return g_systemExplicit;
    }
    DropFont(&f.fontExplicit);
    f.fontExplicit = Load(f, points * 10);
    return f.fontExplicit;
  });
}

void ClearDefaultMoleculeFonts() {
  DropFont(&g_systemExplicit);
  Entries e;
  if (!e.get()) return;
  for (int32_t i = 1; i < g_table.count; ++i) {
    DropFont(&e[i].fontNormal);
    DropFont(&e[i].fontSmall);
    DropFont(&e[i].fontExplicit);
  }
}
