#include "base/seams/admin_seam.h"

#include "core/styledtext/edit_text.h"

namespace {

constexpr uint32_t kDefaultAlign = 18;
constexpr uint32_t kDefaultLayout = 0x8400;

int32_t g_drawLinkType = 2;
int32_t g_drawAutoScale = 1;

EditTextHandle DefaultText(const char* text) {
  EditTextHandle handle = QELEditTextFromStr(text, nullptr, 0, 0);
  if (handle == 0) return 0;
  QELEditTextSetAlign(handle, kDefaultAlign);
  QELEditTextSetFlags(handle, kDefaultLayout);
  return handle;
}

}  // namespace

void DeleteHeaderFooterTexts(HeaderFooterEntry* entries) {
  if (entries == nullptr) return;
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    if (entries[i].text != 0) QELEditTextDelete(entries[i].text);
    entries[i].text = 0;
  }
}

void SetDefaultHeaderFooter(HeaderFooterEntry* entries) {
  if (entries == nullptr) return;
  DeleteHeaderFooterTexts(entries);
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) entries[i].color = 0;
  entries[kCenterHeader].text = DefaultText("&[Database Name]");
  entries[kCenterFooter].text = DefaultText("Page &[Page]");
}

void SetDrawLinkType(int32_t automatic) { g_drawLinkType = automatic ? 1 : 2; }
void SetDrawAutoScale(int32_t flag) { g_drawAutoScale = flag; }
