#include "core/menus/font_menus.h"

#include "core/drawing/drawing_targets.h"
#include "core/fonts/font_list.h"
#include "core/framework/window_table.h"

#include <cstdio>
#include <strings.h>
#include <vector>

namespace {

struct SizeMenu {
  int32_t key = 0;
  int32_t count = 0;
  int32_t sizes[kQELFontSizeMenuMax] = {};
  // The command each size's item got. An item appended to a menu that the
  // fill emptied may not be numbered index + 1, so the numbers are kept.
  QELCommandId ids[kQELFontSizeMenuMax] = {};
};

struct NameMenu {
  int32_t key = 0;
  std::vector<QELCommandId> ids;
};

SizeMenu g_sizes;
NameMenu g_names;

// The command an append just made: the menu service's answer for a real
// menu, else (a popup definition numbers its items in order) the item
// count after the append.
QELCommandId AppendItem(int32_t key, const char* text) {
  QELCommandId id = QELAppendMenuItem(key, text);
  if (id != 0) return id;
  int32_t count = QELGetMenuItemCount(key);
  return count > 0 ? (key & 0xFF00) + count : 0;
}

}  // namespace

void QELFillFontSizeMenu(int32_t key, const char* face) {
  key &= 0xFF00;
  // The previous fill's items first: appended to an emptied menu they may
  // be numbered from 255 down, out of the range below.
  if (g_sizes.key == key) {
    for (int32_t i = g_sizes.count - 1; i >= 0; --i) {
      if (g_sizes.ids[i] != 0) QELDeleteMenuItem(g_sizes.ids[i]);
    }
  }
  // From the last item down: a popup definition closes the gap behind each
  // item it deletes.
  for (int32_t n = QELGetMenuItemCount(key); n >= 1; --n) QELDeleteMenuItem(key + n);
  g_sizes = SizeMenu{};
  g_sizes.key = key;
  if (face == nullptr) return;
  int pushed = QELPushWindow(QELMasterWindow());
  int32_t count = QELGetFontSizes(face, g_sizes.sizes, kQELFontSizeMenuMax);
  if (pushed) QELPopWindow();
  if (count > kQELFontSizeMenuMax) count = kQELFontSizeMenuMax;
  if (count < 0) count = 0;
  g_sizes.count = count;
  for (int32_t i = 0; i < count; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>((g_sizes.sizes[i] + 5) / 10));
    g_sizes.ids[i] = AppendItem(key, text);
  }
}

void QELCheckFontSizeMenu(int32_t key, int32_t size) {
  key &= 0xFF00;
  for (int32_t i = 0; i < g_sizes.count; ++i) {
    QELCommandId id = g_sizes.key == key && g_sizes.ids[i] != 0 ? g_sizes.ids[i] : key + i + 1;
    QELCheckMenuItem(id, g_sizes.sizes[i] == size);
  }
}

void QELFillFontNameMenu(int32_t key, const char* current) {
  key &= 0xFF00;
  if (g_names.key == key) {
    for (auto it = g_names.ids.rbegin(); it != g_names.ids.rend(); ++it) QELDeleteMenuItem(*it);
  }
  g_names = NameMenu{};
  g_names.key = key;
  int32_t count = 0;
  HGLOBAL list = QELGetFontList(&count);
  for (int32_t i = 0; list != 0 && i < count; ++i) {
    char name[32] = {0};
    QELGetFontListName(list, i, name, sizeof name);
    QELCommandId id = AppendItem(key, name);
    if (id != 0) g_names.ids.push_back(id);
  }
  if (current != nullptr) QELCheckFontNameMenu(key, current);
}

void QELCheckFontNameMenu(int32_t key, const char* name) {
  if (g_names.ids.empty() || g_names.key != (key & 0xFF00)) return;
  if (g_names.ids.back() >= g_names.ids.front()) {
    QELCheckMenuItemByString(g_names.ids.front(), name);
    return;
  }
  // Names appended to an emptied menu are numbered from 255 down, so the
  // range from the first name on misses them: they are walked one by one.
  bool found = false;
  for (QELCommandId id : g_names.ids) {
    char text[80] = {0};
    bool match = !found && name != nullptr && QELGetMenuString(id, text) > 0 &&
                 strcasecmp(text, name) == 0;
    QELCheckMenuItem(id, match);
    found = found || match;
  }
}

int32_t qelFontSizeMenuSizes(int32_t* sizes, int32_t max) {
  for (int32_t i = 0; sizes != nullptr && i < g_sizes.count && i < max; ++i) {
    sizes[i] = g_sizes.sizes[i];
  }
  return g_sizes.count;
}

QELCommandId qelFirstFontNameItem() { return g_names.ids.empty() ? 0 : g_names.ids.front(); }
QELCommandId qelLastFontNameItem() { return g_names.ids.empty() ? 0 : g_names.ids.back(); }

void qelResetFontMenus() {
  g_sizes = SizeMenu{};
  g_names = NameMenu{};
}
