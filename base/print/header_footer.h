// The six header and footer texts of a form (left, centre, right header,
// then the footers): their ownership, defaults, the fields replaced at
// print time and their drawing into a page's header/footer area.
#pragma once

#include "base/settings/settings_records.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>

// Frees the six texts and sets them to none.
void DeleteHeaderFooterTexts(HeaderFooterEntry* items);
// Sets the six handles to none without freeing (after a sharing copy).
void ClearHeaderFooterTexts(HeaderFooterEntry* items);
// Frees item index's text and takes text and colour from item; the
// reference's text becomes none (the item owns it now).
void SetHeaderFooterItem(HeaderFooterEntry* items, int32_t index, HeaderFooterEntry* item);
// Item index, null when out of range.
HeaderFooterEntry* GetHeaderFooterItem(HeaderFooterEntry* items, int32_t index);
// The alignment of item index: 17, 18, 20 for the headers, 65, 66, 68 for
// the footers, 17 for anything else.
uint32_t HeaderFooterAlign(int32_t index);
void SetHeaderFooterAligns(HeaderFooterEntry* items);
// Frees the destination's texts, then copies each non-empty source text
// with its colour; an empty text becomes none, black.
void CopyHeaderFooterItems(HeaderFooterEntry* to, const HeaderFooterEntry* from);
// A new form's items: copies of the form-defaults settings 1401 to 1406.
void InitHeaderFooterItems(HeaderFooterEntry* items);
// Factory defaults: "&[Database Name]" centred on top, "Page &[Page]"
// centred below, all black.
void SetDefaultHeaderFooter(HeaderFooterEntry* items);
// The non-empty header (0-2) and footer (3-5) texts of a form.
void CountHeaderFooterItems(QELGlobalHandle form, int32_t* headers, int32_t* footers);

// What the fields of the texts are replaced by on one page.
class PopupLists;
struct HeaderFooterValues {
  const char* date;
  const char* time;
  const char* databaseName;
  const char* startPath;
  const char* endPath;
  int32_t page;
};

// Replaces "&[Page]", "&[Date]" ... in place, ignoring case; "&&" prints
// as "&" and starts no field; an "&" that starts no field stays.
void ExpandHeaderFooterFields(EditTextHandle text, const HeaderFooterValues& values);
// The plain text the fields of text expand to, by the same walk (for the
// tests' table of texts).
void ExpandHeaderFooterStringForTest(const char* text, const HeaderFooterValues& values, char* out,
                                     int32_t size);
// Draws the form's texts in area (virtual units): headers at its top,
// footers at its bottom; noExpand leaves the fields as typed (preview).
void DrawHeaderFooter(QELGlobalHandle form, const HeaderFooterValues& values, const RECT* area,
                      int32_t noExpand);

struct QELEvent;
struct QELWindowRecord;

constexpr int32_t kHeaderFooterDialog = 4567;

// The dialog's working copy: copies of the items (empty texts as none,
// black); storing replaces the items' texts by copies of the working ones
// and empties the copy.
void LoadHeaderFooterWorkCopy(const HeaderFooterEntry* items);
void StoreHeaderFooterWorkCopy(HeaderFooterEntry* items);
HeaderFooterEntry* HeaderFooterWorkCopyForTest();
// Dialog 4567 over the working copy: 1 for OK, 0 for Cancel (the working
// texts are then gone).
int32_t HeaderFooterDialog(QELWindowRecord* window);
// The Form Defaults page: the same dialog procedure as a tab page. The
// dialog holding it puts the popups' entries in place (29184 and 16128 on
// the page) for as long as it runs.
int32_t HeaderFooterPageProc(QELEvent* event);
void SetHeaderFooterPopups(PopupLists* lists, int32_t fieldPopup, int32_t colorPopup);
