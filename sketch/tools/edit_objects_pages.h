// Which pages of the Edit Objects dialog a selection shows, which page
// comes first, and the text of the edit command. The pages are hosted
// through one table of page procedures: a slot without a procedure counts
// as absent.
#pragma once

#include "core/framework/window_table.h"
#include "sketch/tools/selection_summary.h"

#include <cstdint>

enum EditObjectsPage : int32_t {
  kPageAtom = 0,
  kPageQueryAtom = 1,
  kPageBond = 2,
  kPageQueryBond = 3,
  kPageFont = 4,
  kPageArrow = 5,
  kPageStyle = 6,
  kPage3D = 7,
  kPageRGroup = 8,
  kPageRLogic = 9,
  kPageNoStructure = 10,
  kPageSequence = 11,
  kPageBracket = 12,
  kPageData = 13,
  kEditObjectsPageCount = 14,
};

// The dialog's variants: the general edit and the three creation commands.
constexpr int32_t kEditObjectsGeneral = -1;
constexpr int32_t kCreateRGroup = 8;
constexpr int32_t kCreateRLogic = 9;
constexpr int32_t kCreateNoStructure = 10;

// A page procedure: non-zero when it handled the event.
typedef int32_t (*EditObjectsPageProc)(QELEvent* event, int32_t variant);
// Tests empty or replace a slot to see the choice without a page.
void SetEditObjectsPageProcForTest(int32_t page, EditObjectsPageProc proc);
EditObjectsPageProc GetEditObjectsPageProc(int32_t page);
// The page templates, in tab order.
int32_t EditObjectsPageTemplate(int32_t page);

// The pages the selection shows (bit n for page n; absent pages are left
// out) and the first page, -1 when none. `present` is the working
// attribute record's present mask; `lastPage` the page shown last.
uint32_t ChooseEditObjectsPages(const SelectionSummary& summary, uint32_t present, int32_t variant,
                                int32_t lastPage, int32_t* firstPage);
// The string id of the edit command's text; 1270 "Edit Objects" when
// nothing is selected or for a mixed choice of several kinds; negative when
// no text fits.
int32_t EditObjectsMenuText(const SelectionSummary* summary);
