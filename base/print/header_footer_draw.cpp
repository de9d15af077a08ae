// Drawing the six header/footer texts into a page's header/footer area.
#include "base/print/header_footer.h"

#include "base/forms/form_record.h"
#include "core/drawing/drawing_layer.h"
#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_layout.h"

// Draws the non-empty texts of a locked form record, working on a throwaway copy of each, so that
// wrapping to the area, field replacement and alignment leave the form's own texts alone. A
// nonzero noExpand keeps the field names visible, which is how the Page Layout preview shows them.
void DrawHeaderFooter(QELGlobalHandle handle, const HeaderFooterValues& values, const RECT* area,
                      int32_t noExpand) {
  if (handle == 0 || area == nullptr) return;
  auto* form = static_cast<FormRecord*>(QELGlobalLock(handle));
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) {
    const HeaderFooterEntry& item = form->headerFooter[i];
    if (item.text == 0 || QELEditTextIsEmpty(item.text)) continue;
    EditTextHandle copy = QELEditTextCopyBuffer(item.text);
    if (copy == 0) continue;
    QELEditTextReformat(copy, area);
    if (!noExpand) ExpandHeaderFooterFields(copy, values);
    QELEditTextSetAlign(copy, HeaderFooterAlign(i));
    COLORREF colour = item.color;
    QELSetPenColor(&colour);
    QELDrawFormattedText(copy, area);
    QELEditTextDelete(copy);
  }
  QELGlobalUnlock(handle);
}
