// The Templates menu page table.
#include "sketch/tools/template_pages.h"

#include "core/files/resource_data.h"
#include "core/framework/window_ops.h"
#include "core/menus/menu_table.h"
#include "core/strings/string_copy.h"
#include "platform/byte_order.h"

#include <cstring>
#include <new>
#include <vector>

// Keeps the ordered table of template pages and copies its titles into the Templates menu. Indexes
// shift when pages are inserted or removed, so a page also gets a serial number that
// FindTemplatePage turns back into an index. Pointers from GetTemplatePage lead into the vector's
// storage and must not be kept across an insertion, removal or restore. A backup is a full copy,
// and its holder passes it to either RestoreTemplatePages or FreeTemplatePageBackup, which delete
// it. The menu follows the table when RebuildTemplatesMenu is called.
struct TemplatePageBackup {
  std::vector<TemplatePage> pages;
};

namespace {

constexpr int32_t kDefaultPagesResource = 15102;
// 103 bytes: the file name, the title, and four 32-bit numbers for the rectangle.
constexpr int32_t kDefaultRecordBytes = 66 + 21 + 16;

std::vector<TemplatePage>* g_pages = nullptr;
int32_t g_nextSerial = 1;
int32_t g_cascade = 0;

// dst must have room for chars + 1 bytes, as the last one is set to zero whatever the copy did. A
// null src gives an empty text.
void CopyField(char* dst, int32_t chars, const char* src) {
  dst[0] = 0;
  if (src) QELstrncpy(dst, src, chars);
  dst[chars] = 0;
}

bool Valid(int32_t index) { return g_pages && index >= 0 && index < static_cast<int32_t>(g_pages->size()); }

}  // namespace

int InitTemplatePages() {
  if (g_pages) return 1;
  g_pages = new (std::nothrow) std::vector<TemplatePage>();
  return g_pages ? 1 : 0;
}

void FreeTemplatePages() {
  delete g_pages;
  g_pages = nullptr;
}

int32_t GetTemplatePageCount() { return g_pages ? static_cast<int32_t>(g_pages->size()) : 0; }

TemplatePage* GetTemplatePage(int32_t index) { return Valid(index) ? &(*g_pages)[static_cast<size_t>(index)] : nullptr; }

int32_t FindTemplatePage(int32_t serial) {
  for (int32_t i = 0; i < GetTemplatePageCount(); ++i)
    if ((*g_pages)[static_cast<size_t>(i)].serial == serial) return i;
  return -1;
}

int32_t AddTemplatePage(const char* file, const char* title, int32_t after, const RECT* rect) {
  if (!g_pages && !InitTemplatePages()) return -1;
  int32_t count = GetTemplatePageCount();
  // -1 inserts at the front, 2 in a table of five inserts at index 3, and count or more appends.
  int32_t at = after < -1 ? 0 : (after >= count ? count : after + 1);
  TemplatePage page{};
  CopyField(page.file, kTemplatePageFileChars, file);
  CopyField(page.title, kTemplatePageTitleChars, title);
  if (rect) {
    page.left = rect->left;
    page.top = rect->top;
    page.right = rect->right;
    page.bottom = rect->bottom;
  }
  page.serial = g_nextSerial++;
  try {
    g_pages->insert(g_pages->begin() + at, page);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return at;
}

void RemoveTemplatePage(int32_t index) {
  if (!Valid(index)) return;
  // Remembered because closing the window runs other code that may alter the table, after which
  // the old index could name a different page.
  int32_t serial = (*g_pages)[static_cast<size_t>(index)].serial;
  if (QELWindowRecord* w = (*g_pages)[static_cast<size_t>(index)].window) {
    // The window's own close stores its rectangle in the page first.
    QELDestroyWindow(w);
    index = FindTemplatePage(serial);
    if (index < 0) return;
  }
  g_pages->erase(g_pages->begin() + index);
}

void SaveTemplateWindowRect(int32_t index, const RECT* rect) {
  TemplatePage* p = GetTemplatePage(index);
  if (!p) return;
  // Cleared even without a rectangle, so the page does not keep pointing to a closed window.
  p->window = nullptr;
  if (rect) {
    p->left = rect->left;
    p->top = rect->top;
    p->right = rect->right;
    p->bottom = rect->bottom;
  }
}

void AddDefaultTemplatePages() {
  uint32_t size = 0;
  HGLOBAL res = QELExternalLoadExternalData2(RT_RCDATA, kDefaultPagesResource, 0, &size);
  if (!res) return;
  const auto* bytes = static_cast<const uint8_t*>(QELLockResource(res));
  int32_t after = GetTemplatePageCount() - 1;
  // Stops when no whole record is left: 250 bytes give two records, and the last 44 are ignored.
  for (uint32_t at = 0; bytes && at + kDefaultRecordBytes <= size; at += kDefaultRecordBytes) {
    char file[67] = {}, title[22] = {};
    // The buffers are zero-filled and one byte longer than their fields, so a field filled to its
    // end is still terminated.
    std::memcpy(file, bytes + at, 66);
    std::memcpy(title, bytes + at + 66, 21);
    const uint8_t* r = bytes + at + 87;
    RECT rect{voka::GetLE32s(r), voka::GetLE32s(r + 4), voka::GetLE32s(r + 8), voka::GetLE32s(r + 12)};
    after = AddTemplatePage(file, title, after, &rect);
    if (after < 0) break;
  }
  QELUnlockResource(res);
  QELFreeResource(res);
}

void RebuildTemplatesMenu() {
  int32_t items = QELGetMenuItemCount(kTemplatesMenuKey);
  // Deletes from the end, so the numbers of the items still to go do not shift.
  for (int32_t n = items; n > kTemplatesMenuFixedItems; --n) QELDeleteMenuItem(kTemplatesMenuKey + n);
  for (int32_t i = 0; i < GetTemplatePageCount(); ++i) QELAppendMenuItem(kTemplatesMenuKey, (*g_pages)[static_cast<size_t>(i)].title);
}

void NextTemplateWindowRect(RECT* out) {
  if (!out) return;
  *out = RECT{g_cascade, g_cascade, g_cascade, g_cascade};
  TEXTMETRICA tm{};
  int32_t width = 8;
  if (HDC dc = GetDC(0)) {
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (GetTextMetricsA(dc, &tm) && tm.tmAveCharWidth > 0) width = tm.tmAveCharWidth;
    ReleaseDC(0, dc);
  }
  // Moves the next window by three average characters: at a width of 8 the corners go 0, 24, 48.
  g_cascade += 3 * width;
}

TemplatePageBackup* BackupTemplatePages() {
  auto* b = new (std::nothrow) TemplatePageBackup();
  if (b && g_pages) b->pages = *g_pages;
  return b;
}

void RestoreTemplatePages(TemplatePageBackup* b) {
  if (!b) return;
  if (!g_pages && !InitTemplatePages()) {
    delete b;
    return;
  }
  // A window destroyed meanwhile must not come back with its page.
  for (TemplatePage& p : b->pages) {
    if (!p.window) continue;
    bool open = false;
    for (const TemplatePage& now : *g_pages)
      if (now.window == p.window) open = true;
    // open is tested first, so the window record is read only if a current page still refers to
    // it.
    if (!open || p.window->window == 0) p.window = nullptr;
  }
  // After the swap the backup holds the edited table, which is deleted with it.
  g_pages->swap(b->pages);
  delete b;
}

void FreeTemplatePageBackup(TemplatePageBackup* b) { delete b; }
