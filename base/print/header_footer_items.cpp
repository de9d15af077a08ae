// Ownership, defaults and alignment of the six header/footer texts.
#include "base/print/header_footer.h"

#include "base/forms/form_record.h"
#include "base/settings/settings_store.h"
#include "core/styledtext/edit_text.h"

namespace {

// Manages arrays of six styled text handles with colours, where an array owns its texts: they are
// copied or handed over between arrays, not shared. Positions 0 to 2 are headers and 3 to 5
// footers, and the position also selects the alignment from this table. Functions that delete old
// texts need entries holding valid handles or 0, so fresh memory must go through
// InitHeaderFooterItems or ClearHeaderFooterTexts first.
constexpr uint32_t kAligns[kHeaderFooterCount] = {17, 18, 20, 65, 66, 68};
constexpr uint32_t kLayoutFlags = 0x8400;

// An empty text becomes 0 here, so copies don't carry handles without content.
EditTextHandle CopyText(EditTextHandle text) {
  if (text == 0 || QELEditTextIsEmpty(text)) return 0;
  return QELEditTextCopyBuffer(text);
}

EditTextHandle DefaultText(const char* text) {
  EditTextHandle handle = QELEditTextFromStr(text, nullptr, 0, 0);
  if (handle == 0) return 0;
  // Both default texts get this value, whatever their position; DrawHeaderFooter sets the
  // position's own alignment on the copy it draws.
  QELEditTextSetAlign(handle, 18);
  QELEditTextSetFlags(handle, kLayoutFlags);
  return handle;
}

}  // namespace

void DeleteHeaderFooterTexts(HeaderFooterEntry* items) {
  if (items == nullptr) return;
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    if (items[i].text != 0) QELEditTextDelete(items[i].text);
    items[i].text = 0;
  }
}

// Forgets the handles without deleting them, for an array whose texts belong to another owner. On
// an array that still owns its texts it would leak them.
void ClearHeaderFooterTexts(HeaderFooterEntry* items) {
  if (items == nullptr) return;
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) items[i].text = 0;
}

HeaderFooterEntry* GetHeaderFooterItem(HeaderFooterEntry* items, int32_t index) {
  if (items == nullptr || index < 0 || index >= kHeaderFooterCount) return nullptr;
  return &items[index];
}

void SetHeaderFooterItem(HeaderFooterEntry* items, int32_t index, HeaderFooterEntry* item) {
  HeaderFooterEntry* slot = GetHeaderFooterItem(items, index);
  if (slot == nullptr || item == nullptr) return;
  // Storing the handle the slot already has must not delete it, or the slot would keep a dead
  // handle.
  if (slot->text != 0 && slot->text != item->text) QELEditTextDelete(slot->text);
  slot->text = item->text;
  slot->color = item->color;
  // The slot owns the text from here on; clearing the caller's handle prevents a second delete.
  item->text = 0;
}

uint32_t HeaderFooterAlign(int32_t index) {
  return index >= 0 && index < kHeaderFooterCount ? kAligns[index] : kAligns[0];
}

void SetHeaderFooterAligns(HeaderFooterEntry* items) {
  if (items == nullptr) return;
  for (int32_t i = 0; i < kHeaderFooterCount; ++i)
    if (items[i].text != 0) QELEditTextSetAlign(items[i].text, HeaderFooterAlign(i));
}

// The target's texts are deleted before the source is read, so the two must be different arrays:
// copying an array onto itself would empty it. A null source just clears the target.
void CopyHeaderFooterItems(HeaderFooterEntry* to, const HeaderFooterEntry* from) {
  if (to == nullptr) return;
  DeleteHeaderFooterTexts(to);
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    EditTextHandle text = from != nullptr ? CopyText(from[i].text) : 0;
    to[i].text = text;
    to[i].color = text != 0 ? from[i].color : 0;
  }
}

// Overwrites the entries without deleting old texts, so it is meant for memory that owns none yet.
// Without form defaults the entries stay empty.
void InitHeaderFooterItems(HeaderFooterEntry* items) {
  if (items == nullptr) return;
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) items[i] = HeaderFooterEntry{};
  const FormDefaults* defaults = GetFormDefaults();
  if (defaults == nullptr) return;
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    items[i].text = CopyText(defaults->headerFooter[i].text);
    // The default colour is kept even where the text is empty, unlike in CopyHeaderFooterItems,
    // which resets it to 0.
    items[i].color = defaults->headerFooter[i].color;
  }
  SetHeaderFooterAligns(items);
}

void SetDefaultHeaderFooter(HeaderFooterEntry* items) {
  if (items == nullptr) return;
  DeleteHeaderFooterTexts(items);
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) items[i].color = 0;
  items[kCenterHeader].text = DefaultText("&[Database Name]");
  items[kCenterFooter].text = DefaultText("Page &[Page]");
}

void CountHeaderFooterItems(QELGlobalHandle handle, int32_t* headers, int32_t* footers) {
  int32_t h = 0, f = 0;
  if (handle != 0) {
    auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
    for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
      EditTextHandle text = form->headerFooter[i].text;
      // Counts what DrawHeaderFooter would draw: a handle with an empty text doesn't count.
      if (text == 0 || QELEditTextIsEmpty(text)) continue;
      if (i < 3) ++h;
      else ++f;
    }
    QELGlobalUnlock(handle);
  }
  if (headers != nullptr) *headers = h;
  if (footers != nullptr) *footers = f;
}
