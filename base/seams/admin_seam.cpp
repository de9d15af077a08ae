#include "base/seams/admin_seam.h"

#include "core/dialogs/dialog_engine.h"
#include "core/styledtext/edit_text.h"

namespace {

constexpr uint32_t kDefaultAlign = 18;
constexpr uint32_t kDefaultLayout = 0x8400;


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

void InitHeaderFooterItems(HeaderFooterEntry* items) {
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) items[i] = HeaderFooterEntry{};
}

void CopyHeaderFooterItems(HeaderFooterEntry* to, const HeaderFooterEntry* from) {
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    to[i].color = from[i].color;
    to[i].text = from[i].text ? QELEditTextCopyBuffer(from[i].text) : 0;
  }
}

// Nothing is linked or drawn until the link and printing services come.
void DrawOverflowMark(const RECT*) {}


int32_t ChooseVocabularyValue(int32_t, char*, int32_t) { return 0; }
int32_t IsPrintingForm() { return 0; }
void ScrollFormView(int32_t, int32_t) {}

int32_t NetworkConnectionDlgProc(QELEvent* event) {
  if (event->message == WM_INITDIALOG) QELEndDialog(event->record, 0);
  return 1;
}
