// Stand-ins of the printing and link services the form model calls: the
// header/footer items keep their texts owned and copied, nothing is shown
// or linked.
#include "base/seams/admin_seam.h"

#include "core/styledtext/edit_text.h"

void InitHeaderFooterItems(HeaderFooterEntry* items) {
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) items[i] = HeaderFooterEntry{};
}

void CopyHeaderFooterItems(HeaderFooterEntry* to, const HeaderFooterEntry* from) {
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    to[i].color = from[i].color;
    to[i].text = from[i].text ? QELEditTextCopyBuffer(from[i].text) : 0;
  }
}

void DeleteHeaderFooterTexts(HeaderFooterEntry* entries) {
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    if (entries[i].text) QELEditTextDelete(entries[i].text);
    entries[i].text = 0;
  }
}

void NotifyDDEItem(const char*) {}

void NotifyObjDDEItems(FormObject*) {}

void DrawOverflowMark(const RECT*) {}
