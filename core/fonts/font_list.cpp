// The face list built at start-up and the size list of one face.
#include "core/fonts/font_list.h"

#include "core/drawing/drawing_layer.h"
#include "core/files/resource_strings.h"
#include "core/fonts/font_cache.h"
#include "core/framework/window_table.h"
#include "core/strings/string_copy.h"
#include "core/strings/string_search.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Enumerates the faces of the display and the default printer into one movable memory block, sorts
// it by name and answers lookups from it. QELBuildFontList starts the enumeration and its callback
// QELFontNames appends one entry at a time; g_count, not the size of the block, tells how many
// entries are filled. Lookups lock the block only while they read it. The sizes of a single face
// live in a separate list, which QELGetFontSizes empties and refills through QELFontSizes and
// QELAddFontSize.
HGLOBAL g_list = 0;
int32_t g_count = 0;

// Sizes are in decipoints, ascending and without duplicates, and belong to one style class; class
// 0 means that no raster size has been added yet.
struct SizeList {
  std::vector<int32_t> sizes;
  int32_t style_class = 0;
};

SizeList& Sizes() {
  static SizeList s;
  return s;
}

constexpr int32_t kStandardSizes[] = {60, 80, 100, 120, 140, 180, 240, 360, 480};

HWND FrameWindow() { return qelFramework().frame; }

// A DC of the frame window (the screen before there is one).
HDC FrameDC(HWND* window) {
  *window = FrameWindow();
  // The window goes back to the caller because ReleaseDC must be given the same one that GetDC
  // got.
  if (!IsWindow(*window)) *window = 0;
  return GetDC(*window);
}

// Calls fn with the locked entries; false when there is no list.
template <typename Fn>
bool WithEntries(Fn fn) {
  if (g_list == 0) return false;
  auto* e = static_cast<QELFontListEntry*>(GlobalLock(g_list));
  if (e == nullptr) return false;
  fn(e, g_count);
  GlobalUnlock(g_list);
  return true;
}

void SortList() {
  WithEntries([](QELFontListEntry* e, int32_t n) {
    // Adjacent exchange passes keep equal names in their order.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int32_t i = 0; i + 1 < n; ++i)
        if (strcasecmp(e[i].face, e[i + 1].face) > 0) {
          std::swap(e[i], e[i + 1]);
          swapped = true;
        }
    }
  });
}

}  // namespace

int CALLBACK QELFontNames(const LOGFONTA* lf, const TEXTMETRICA*, DWORD font_type, LPARAM) {
  // A callback result of 1 continues the enumeration and 0 ends it, so skipped faces return 1.
  if (lf == nullptr) return 1;
  // One byte longer than the field, so a name that fills lfFaceName completely still ends in a
  // zero.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf->lfFaceName, LF_FACESIZE);
  if (strcasecmp(face, "system") == 0) return 1;
  bool present = false;
  WithEntries([&](QELFontListEntry* e, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
      if (e[i].pitch_family == lf->lfPitchAndFamily && std::strcmp(e[i].face, face) == 0) present = true;
  });
  if (present) return 1;
  // The result is held apart from g_list because a failed GlobalReAlloc leaves the old block valid
  // and still owned here.
  HGLOBAL grown = g_list == 0 ? GlobalAlloc(GHND, sizeof(QELFontListEntry))
                              : GlobalReAlloc(g_list, size_t(g_count + 1) * sizeof(QELFontListEntry),
                                              GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (grown == 0) return 0;
  g_list = grown;
  auto* e = static_cast<QELFontListEntry*>(GlobalLock(g_list));
  if (e == nullptr) return 0;
  QELFontListEntry& n = e[g_count];
  n = {};
  QELstrncpy(n.face, face, 31);
  n.pitch_family = lf->lfPitchAndFamily;
  n.charset = lf->lfCharSet;
  n.font_type = int32_t(font_type);
  GlobalUnlock(g_list);
  // Counted only once the entry is filled, so a failed lock above leaves the list as it was.
  ++g_count;
  return 1;
}

void QELBuildFontList() {
  QELFreeFontLists();
  HWND window;
  HDC dc = FrameDC(&window);
  if (dc != 0) {
    HDC previous = QELGetTargetDC();
    QELSetTargetDC(dc);
    // One zeroed entry up front gives the list a handle even if no face is found; g_count stays 0
    // and the first face uses this entry.
    g_list = GlobalAlloc(GHND, sizeof(QELFontListEntry));
    EnumFontFamiliesA(dc, nullptr, &QELFontNames, 0);
    // The printer comes second, so a face that both devices report keeps the font type the display
    // gave it.
    if (HDC ic = QELCreateDefaultPrinterIC()) {
      EnumFontFamiliesA(ic, nullptr, &QELFontNames, 0);
      DeleteDC(ic);
    }
    SortList();
    if (previous != 0)
      QELSetTargetDC(previous);
    else
      QELClearTarget();
    ReleaseDC(window, dc);
  }
  QELInitFontCache();
}

void QELFreeFontLists() {
  if (g_list != 0) GlobalFree(g_list);
  g_list = 0;
  g_count = 0;
  Sizes() = SizeList();
}

// The handle stays owned by this list: the next build or QELFreeFontLists frees it, so callers
// must not.
HGLOBAL QELGetFontList(int32_t* count) {
  if (count != nullptr) *count = g_count;
  return g_list;
}

void QELGetFontListName(HGLOBAL list, int32_t index, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  buffer[0] = 0;
  // The entry count is known only for the current list; any other handle is limited by its block
  // size below.
  if (list == 0 || index < 0 || (list == g_list && index >= g_count)) return;
  auto* e = static_cast<QELFontListEntry*>(GlobalLock(list));
  if (e == nullptr) return;
  // An entry takes 48 bytes, so index 2 needs a block of at least 144.
  if (size_t(index + 1) * sizeof(QELFontListEntry) <= GlobalSize(list)) QELstrncpy(buffer, e[index].face, size);
  GlobalUnlock(list);
}

int QELFindFont(const char* face, QELFontListEntry* entry) {
  if (face == nullptr) return 0;
  int found = 0;
  WithEntries([&](QELFontListEntry* e, int32_t n) {
    // The first match wins: of two entries with the same name but different pitches, only the one
    // nearer the front is returned.
    for (int32_t i = 0; i < n && !found; ++i)
      if (QELNCequal(e[i].face, face)) {
        if (entry != nullptr) *entry = e[i];
        found = 1;
      }
  });
  return found;
}

int QELIsTrueTypeFont(const char* face) {
  QELFontListEntry e;
  return QELFindFont(face, &e) && (e.font_type & TRUETYPE_FONTTYPE) ? 1 : 0;
}

int QELIsDeviceFont(const char* face) {
  QELFontListEntry e;
  return QELFindFont(face, &e) && (e.font_type & DEVICE_FONTTYPE) ? 1 : 0;
}

int QELIsFontNotAnsi() {
  HDC dc = qelGetDrawingDC();
  if (dc == 0) return 0;
  return GetTextCharset(dc) != ANSI_CHARSET ? 1 : 0;
}

void QELAddFontSize(int32_t style_class, int32_t height) {
  SizeList& s = Sizes();
  // Sizes of different classes are never mixed; a change of class drops what was gathered.
  if (style_class != s.style_class) {
    s.sizes.clear();
    s.style_class = style_class;
  }
  int32_t res_y = 0;
  QELQueryRes(nullptr, &res_y);
  if (res_y <= 0) res_y = 96;
  // Pixels become tenths of a point, rounded: at 96 pixels an inch a height of 16 gives 120, and
  // 13 gives 97.5, kept as 98.
  int32_t deci = MulDiv(height, 720, res_y);
  auto it = s.sizes.begin();
  while (it != s.sizes.end() && *it < deci) ++it;
  if (it == s.sizes.end() || *it != deci) s.sizes.insert(it, deci);
}

int CALLBACK QELFontSizes(const LOGFONTA*, const TEXTMETRICA* tm, DWORD font_type, LPARAM) {
  SizeList& s = Sizes();
  // A face that is not raster scales freely, so the standard sizes replace the list and one report
  // is enough.
  if (!(font_type & RASTER_FONTTYPE)) {
    s.sizes.assign(std::begin(kStandardSizes), std::end(kStandardSizes));
    return 0;
  }
  if (tm == nullptr) return 1;
  bool upright = tm->tmItalic == 0;
  int32_t cls;
  // The class depends on the style and on the list's class so far. Upright at weight 400 gives 4;
  // upright at 700 gives 3, but 1 once the list is at 4; italic at 400 gives 2 while the list is
  // below 3, otherwise 1.
  if (upright && tm->tmWeight < 551)
    cls = 4;
  else if (upright && s.style_class < 4)
    cls = 3;
  else if (s.style_class < 3 && tm->tmWeight < 551)
    cls = 2;
  else
    cls = 1;
  QELAddFontSize(cls, tm->tmHeight - tm->tmInternalLeading);
  return 1;
}

int32_t QELGetFontSizes(const char* face, int32_t* out, int32_t max) {
  SizeList& s = Sizes();
  // No reported style yields class 0, so the first raster size always starts a new list.
  s.sizes.clear();
  s.style_class = 0;
  HWND window;
  HDC dc = FrameDC(&window);
  if (dc != 0 && face != nullptr) {
    EnumFontFamiliesA(dc, face, &QELFontSizes, 0);
    if (HDC ic = QELCreateDefaultPrinterIC()) {
      EnumFontFamiliesA(ic, face, &QELFontSizes, 0);
      DeleteDC(ic);
    }
  }
  if (dc != 0) ReleaseDC(window, dc);
  // The full count is returned even when fewer fit: with 9 sizes and max 4, four are written and 9
  // comes back.
  int32_t count = int32_t(s.sizes.size());
  if (out != nullptr)
    for (int32_t i = 0; i < count && i < max; ++i) out[i] = s.sizes[size_t(i)];
  return count;
}

int32_t QELFontSizeListForTest(int32_t* out, int32_t max, int32_t* style_class) {
  const SizeList& s = Sizes();
  if (style_class != nullptr) *style_class = s.style_class;
  int32_t count = int32_t(s.sizes.size());
  if (out != nullptr)
    for (int32_t i = 0; i < count && i < max; ++i) out[i] = s.sizes[size_t(i)];
  return count;
}

void QELDefaultFontName(char* buffer) {
  // The buffer must hold at least 7 bytes.
  if (buffer != nullptr) std::strcpy(buffer, "system");
}

HDC QELCreateDefaultPrinterIC() {
  char value[64] = {};
  // The value has the form device,driver,port and is cut at its commas in place, so the three
  // pointers are good only while value lives.
  GetProfileString("windows", "device", "", value, sizeof value);
  char* device = value;
  char* driver = std::strchr(device, ',');
  if (driver == nullptr) return 0;
  *driver++ = 0;
  char* port = std::strchr(driver, ',');
  if (port == nullptr) return 0;
  *port++ = 0;
  if (*device == 0 || *driver == 0 || *port == 0) return 0;
  return CreateICA(driver, device, port, nullptr);
}

HFONT QELLoadPrivateFont(int32_t* height, int32_t* width) {
  char name[128];
  if (QELLoadString(2, name, sizeof name) <= 0 || name[0] == 0) return 0;
  if (AddFontResourceA(name) == 0) return 0;
  HFONT font = CreateFontA(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, OEM_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, name);
  if (font == 0) {
    // Undoes the registration, so a failed load leaves nothing behind.
    RemoveFontResourceA(name);
    return 0;
  }
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  // The font must not stay selected in a DC that is being given back; the caller goes on using it
  // and later passes it to QELUnloadPrivateFont.
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  if (height != nullptr) *height = tm.tmHeight;
  if (width != nullptr) *width = tm.tmAveCharWidth;
  return font;
}

void QELUnloadPrivateFont(HFONT font) {
  if (font != 0) DeleteObject(font);
  char name[128];
  if (QELLoadString(2, name, sizeof name) > 0) RemoveFontResourceA(name);
}
