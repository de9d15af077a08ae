/*
 * Edits a table of R-logic conditions through a scrolling window of rows. RLogicPageProc loads a
 * packed table into g_rows, shows some rows from g_position on, and reads them back before a
 * scroll or tab change. On OK, Apply packs g_rows into a new table, then adds an R-logic object or
 * replaces the tables of the selected ones. Apply does not read the controls itself, so a tab
 * change or scroll must have read them first. The rows live from initialisation until OK, Cancel
 * or the next initialisation.
 */
#include "sketch/chem/dialogs/rlogic_page.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/framework_messages.h"
#include "platform/byte_order.h"
#include "sketch/chem/dialogs/dialog_helpers.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/tools/rlogic_table.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"
#include "core/drawing/drawing_layer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The edit and check box ids belong to the first visible row; visible row i adds i, so the third
// number field is 1912.
enum : int32_t {
  kNumberEdit = 1910,
  kOccurrenceEdit = 1920,
  kRestHBox = 1930,
  kIfThenEdit = 1950,
  kUpButton = 1160,
  kDownButton = 1161,
};
// Characters of occurrence text kept in a table entry; buffers here add one for the terminator.
constexpr int32_t kMaxOccurrence = 59;
constexpr int32_t kHelpAlone = 2001;
constexpr uint32_t kEditChanged = 0x300;

// Owned by this page; it is null after OK or Cancel, and the handlers that follow test for that.
RLogicRow* g_rows = nullptr;
// Counts from 1: the row shown on the top line is g_rows[g_position - 1].
int32_t g_position = 1;
// True while the code fills the fields, so that its own changes are not taken for typing and do
// not put ">0" into empty occurrence fields.
bool g_filling = false;

// A decimal number above 0 in the text, else 0.
int32_t PositiveNumber(const char* t) {
  char* end = nullptr;
  long v = std::strtol(t, &end, 10);
  // No digits, zero and negative numbers all end as 0, which callers treat as no number.
  if (end == t || v <= 0 || v > 0x7FFFFFFF) return 0;
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // Trailing blanks are accepted, other trailing text is not: "12 " gives 12 and "12a" gives 0.
  return *end ? 0 : static_cast<int32_t>(v);
}

// The number as text when it fits the field; a number from a file that
// does not fit leaves the field empty (the row is then dropped).
void FormatNumber(char* dst, size_t size, int32_t value) {
  char t[16];
  int n = std::snprintf(t, sizeof t, "%d", value);
  dst[0] = 0;
  // The terminator must fit too: a field of 4 bytes takes "123" but stays empty for 1234.
  if (n > 0 && static_cast<size_t>(n) < size) std::memcpy(dst, t, static_cast<size_t>(n) + 1);
}

Sketch* ActiveSketch() { return GetWindowSketch(GetSketchWindow()); }

// The first selected, usable R-logic item of the tree.
bool FirstSelectedRLogic(Sketch** level, int32_t* item) {
  bool found = false;
  ForSelectedOfType(ActiveSketch(), kObjRLogic, [&](Sketch* s, int32_t i) {
    // The walk cannot be stopped, so later matches are ignored to keep the first.
    if (found || IsObjExcluded(s, i)) return;
    *level = s;
    *item = i;
    found = true;
  });
  return found;
}

void EnableScroll(QELWindowRecord* d) {
  EnableDlgControl(d, kUpButton, g_position > 1);
  EnableDlgControl(d, kDownButton, g_position < kRLogicLastPosition);
}

void Show(QELWindowRecord* d) {
  g_filling = true;
  ShowRLogicRows(d, g_rows, g_position);
  g_filling = false;
  EnableScroll(d);
}

// Makes a separate block with the same entries, so that several objects can each own one; 0 when
// memory runs out.
QELGlobalHandle CopyTable(QELGlobalHandle table, int32_t count) {
  QELGlobalHandle h = qelGlobalAlloc(count * kRLogicEntrySize);
  if (!h) return 0;
  std::memcpy(QELGlobalLock(h), QELGlobalLock(table), static_cast<size_t>(count * kRLogicEntrySize));
  QELGlobalUnlock(table);
  QELGlobalUnlock(h);
  return h;
}

// 50 pixels right of and below the top-left corner of the window's
// drawing area, in sketch units; at the default scale from the origin
// without a window.
SkPoint RLogicCornerInWindow() {
  constexpr int32_t kInsetPixels = 50;
  SkRect visible{};
  GetVisibleSketchRect(&visible);
  // An empty rectangle means there is no window to measure; 50 * 15 / 2 puts the corner at 375,
  // 375.
  if (visible.right <= visible.left || visible.bottom <= visible.top)
    return {kInsetPixels * 15 / 2, kInsetPixels * 15 / 2};
  // The pixel conversion runs with drawing open; it is opened here just when it was not, and
  // closed again only in that case.
  const bool open = !IsVirtualDrawing();
  if (open) BeginSketchDrawing();
  SkPoint p{visible.left + QELXVirtual(kInsetPixels), visible.top + QELYVirtual(kInsetPixels)};
  if (open) EndSketchDrawing();
  return p;
}

void Apply(QELWindowRecord* d, int alone) {
  int32_t count = 0;
  QELGlobalHandle table = RowsToRLogicTable(g_rows, &count);
  Sketch* s = ActiveSketch();
  if (!table || !s) {
    // The table exists but there is no sketch to take it, so it is freed here.
    if (table) qelGlobalFree(table);
    return;
  }
  if (alone) {
    // Clears the selected flag before the new object is added.
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
    int32_t item = AddRLogicObj(s, 0, 0, count, table);
    if (item >= 0) {
      SkPoint corner = RLogicCornerInWindow();
      // The object is created at 0, 0 and its box need not start there, so the move is the corner
      // less the box's own corner: 375 with a left edge of 20 moves it by 355. The bounds are
      // worked out first to get that box, and again after the move.
      CalcObjectBounds(s, item);
      SkRect box{};
      GetObjBounds(s, item, &box);
      MoveObj(s, item, corner.x - box.left, corner.y - box.top);
      CalcObjectBounds(s, item);
    } else {
      // On success the object keeps the table; on failure it is still ours to free.
      qelGlobalFree(table);
    }
  } else {
    ForSelectedOfType(s, kObjRLogic, [&](Sketch* level, int32_t i) {
      if (IsObjExcluded(level, i)) return;
      int32_t oldCount = 0;
      // The old handle must be fetched before SetRLogicTable replaces it, and is freed once the
      // item has its own copy of the new table.
      QELGlobalHandle old = GetRLogicTable(level, i, &oldCount);
      SetRLogicTable(level, i, count, CopyTable(table, count));
      if (old) qelGlobalFree(old);
      MarkObjChanged(level, i);
      CalcObjectBounds(level, i);
    });
    // The selected objects hold copies, so the table they were made from is no longer needed.
    qelGlobalFree(table);
  }
  RefreshSketch(s);
  (void)d;
}

}  // namespace

RLogicRow* RLogicTableToRows(QELGlobalHandle table, int32_t count) {
  // The empty parentheses zero the rows, so rows without an entry show as blank; the caller
  // releases the array with delete[].
  auto* rows = new (std::nothrow) RLogicRow[kRLogicRows]();
  if (!rows) return nullptr;
  const auto* e = table ? static_cast<const uint8_t*>(QELGlobalLock(table)) : nullptr;
  // Stops at the shorter of the table and the row array; without a table the rows stay blank.
  for (int32_t k = 0; e && k < count && k < kRLogicRows; ++k) {
    const uint8_t* entry = e + k * kRLogicEntrySize;
    RLogicRow& r = rows[k];
    FormatNumber(r.number, sizeof r.number, static_cast<int32_t>(voka::GetLE32(entry + kRLogicNumber)));
    // The entry's text may fill all 59 bytes without a terminator; the extra zero byte ends it.
    char occ[kMaxOccurrence + 1] = {};
    std::memcpy(occ, entry + kRLogicOccurrence, kMaxOccurrence);
    std::snprintf(r.occurrence, sizeof r.occurrence, "%s", occ);
    r.restH = static_cast<int32_t>(voka::GetLE32(entry + kRLogicRestH));
    int32_t ifThen = static_cast<int32_t>(voka::GetLE32(entry + kRLogicIfThen));
    // Zero means no condition and leaves the field empty instead of showing "0".
    if (ifThen > 0) FormatNumber(r.ifThen, sizeof r.ifThen, ifThen);
  }
  if (e) QELGlobalUnlock(table);
  return rows;
}

void ShowRLogicRows(QELWindowRecord* d, const RLogicRow* rows, int32_t position) {
  if (!d || !rows) return;
  for (int32_t i = 0; i < kRLogicVisibleRows; ++i) {
    int32_t k = position - 1 + i;
    // Row 0 merely gives the reference something valid to bind to; the flag below keeps its
    // contents off a line outside the table.
    const RLogicRow& r = rows[k >= 0 && k < kRLogicRows ? k : 0];
    bool in = k >= 0 && k < kRLogicRows;
    SetDlgItemTextA(d->window, kNumberEdit + i, in ? r.number : "");
    SetDlgItemTextA(d->window, kOccurrenceEdit + i, in ? r.occurrence : "");
    CheckDlgButton(d->window, kRestHBox + i, in && r.restH ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextA(d->window, kIfThenEdit + i, in ? r.ifThen : "");
  }
}

void ReadRLogicRows(QELWindowRecord* d, RLogicRow* rows, int32_t position) {
  if (!d || !rows) return;
  for (int32_t i = 0; i < kRLogicVisibleRows; ++i) {
    int32_t k = position - 1 + i;
    // Lines past either end of the table have no row to store into.
    if (k < 0 || k >= kRLogicRows) continue;
    RLogicRow& r = rows[k];
    GetDlgItemTextA(d->window, kNumberEdit + i, r.number, sizeof r.number);
    GetDlgItemTextA(d->window, kOccurrenceEdit + i, r.occurrence, kMaxOccurrence + 1);
    r.restH = IsDlgButtonChecked(d->window, kRestHBox + i) == BST_CHECKED ? 1 : 0;
    GetDlgItemTextA(d->window, kIfThenEdit + i, r.ifThen, sizeof r.ifThen);
  }
}

// Returns 1 when the rows may be kept. An empty occurrence passes; the first text that is not
// valid brings up a message and returns 0, whether or not its row is on screen.
int ValidateRLogicRows(const RLogicRow* rows, QELWindowRecord* d, int32_t position) {
  if (!rows) return 1;
  for (int32_t k = 0; k < kRLogicRows; ++k) {
    if (!rows[k].occurrence[0] || IsValidOccurrenceText(rows[k].occurrence)) continue;
    QELErrorWindow(d, kMsgOccurrence, nullptr, nullptr);
    int32_t line = k - (position - 1);
    if (d && line >= 0 && line < kRLogicVisibleRows) {
      if (HWND edit = GetDlgItem(d->window, kOccurrenceEdit + line)) {
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, 0, -1);
      }
    }
    return 0;
  }
  return 1;
}

QELGlobalHandle RowsToRLogicTable(const RLogicRow* rows, int32_t* count) {
  if (count) *count = 0;
  if (!rows) return 0;
  // Room for every row is taken first, because the number of usable rows is known only after the
  // loop.
  QELGlobalHandle h = qelGlobalAlloc(kRLogicRows * kRLogicEntrySize);
  if (!h) return 0;
  auto* e = static_cast<uint8_t*>(QELGlobalLock(h));
  // Zeroing also ends each occurrence text, as the copy below writes no terminator.
  std::memset(e, 0, static_cast<size_t>(kRLogicRows * kRLogicEntrySize));
  int32_t n = 0;
  for (int32_t k = 0; k < kRLogicRows; ++k) {
    const RLogicRow& r = rows[k];
    // One byte longer than the field, so the text ends even if the field is full.
    char number[sizeof r.number + 1] = {};
    std::memcpy(number, r.number, sizeof r.number);
    int32_t rn = PositiveNumber(number);
    // A row without a usable number is dropped and later rows close up: rows 1 and 3 filled in
    // give entries 0 and 1.
    if (rn <= 0) continue;
    uint8_t* entry = e + n * kRLogicEntrySize;
    voka::PutLE32(entry + kRLogicNumber, static_cast<uint32_t>(rn));
    int32_t w = 0;
    for (int32_t c = 0; c < static_cast<int32_t>(sizeof r.occurrence) && r.occurrence[c] && w < kMaxOccurrence; ++c)
      if (!std::isspace(static_cast<unsigned char>(r.occurrence[c]))) entry[kRLogicOccurrence + w++] = static_cast<uint8_t>(r.occurrence[c]);
    voka::PutLE32(entry + kRLogicRestH, static_cast<uint32_t>(r.restH ? 1 : 0));
    char ifThen[sizeof r.ifThen + 1] = {};
    std::memcpy(ifThen, r.ifThen, sizeof r.ifThen);
    // An empty or unusable number is stored as 0, which RLogicTableToRows turns back into an empty
    // field.
    voka::PutLE32(entry + kRLogicIfThen, static_cast<uint32_t>(PositiveNumber(ifThen)));
    ++n;
  }
  QELGlobalUnlock(h);
  // No usable row gives a null handle and a count of 0, and Apply then changes nothing.
  if (n == 0) {
    qelGlobalFree(h);
    return 0;
  }
  if (n < kRLogicRows)
    if (QELGlobalHandle r = qelGlobalReAlloc(h, n * kRLogicEntrySize)) h = r;
  if (count) *count = n;
  return h;
}

int32_t RLogicPageProc(QELEvent* ev, int alone) {
  if (!ev || !ev->record) return 0;
  QELWindowRecord* d = ev->record;
  switch (ev->message) {
    case QELM_INITDIALOG: {
      // Rows left from an earlier run are released before new ones are loaded.
      delete[] g_rows;
      g_rows = nullptr;
      int32_t count = 0;
      if (alone) {
        QELGlobalHandle t = BuildRLogicTable(ActiveSketch(), &count);
        g_rows = RLogicTableToRows(t, count);
        // This table was built for the page, so it is freed once it has been turned into rows; the
        // one read from a selected object below still belongs to that object and is left alone.
        if (t) qelGlobalFree(t);
      } else {
        Sketch* s = nullptr;
        int32_t item = -1;
        QELGlobalHandle t = FirstSelectedRLogic(&s, &item) ? GetRLogicTable(s, item, &count) : 0;
        g_rows = RLogicTableToRows(t, count);
      }
      g_position = 1;
      return 0;
    }
    case QELM_TABSELECT:
      if (!GetDlgItem(d->window, kNumberEdit)) return 1;
      QELSetDialogHelpID(alone ? kHelpAlone : kRLogicPageTemplate);
      if (alone) {
        RLogicRow blank[kRLogicRows] = {};
        g_filling = true;
        ShowRLogicRows(d, blank, 1);
        SetDlgItemTextA(d->window, kOccurrenceEdit, ">0");
        g_filling = false;
        EnableScroll(d);
      } else {
        Show(d);
      }
      return 1;
    case QELM_TABCHANGE:
      if (!GetDlgItem(d->window, kNumberEdit)) return 1;
      // The fields are stored before the check, because validation looks at the rows and not at
      // the controls.
      ReadRLogicRows(d, g_rows, g_position);
      return ValidateRLogicRows(g_rows, d, g_position);
    case WM_COMMAND: {
      uint32_t id = LOWORD(ev->wparam), code = HIWORD(ev->wparam);
      if (id == IDOK && ev->lparam == 0) {
        Apply(d, alone);
        // Apply has copied what it needs into tables, so the rows can go; clearing the pointer
        // stops a second delete.
        delete[] g_rows;
        g_rows = nullptr;
        return 0;
      }
      if (id == IDCANCEL) {
        delete[] g_rows;
        g_rows = nullptr;
        return 0;
      }
      if (!g_rows || !GetDlgItem(d->window, kNumberEdit)) return 0;
      if (id >= kNumberEdit && id < kNumberEdit + kRLogicVisibleRows && code == kEditChanged && !g_filling) {
        int32_t line = static_cast<int32_t>(id) - kNumberEdit;
        char occ[8] = {};
        GetDlgItemTextA(d->window, kOccurrenceEdit + line, occ, sizeof occ);
        // Typing a number into a row with no occurrence fills in ">0"; text already there is kept.
        if (!occ[0]) SetDlgItemTextA(d->window, kOccurrenceEdit + line, ">0");
      } else if (id >= kRestHBox && id < kRestHBox + kRLogicVisibleRows && code == BN_CLICKED) {
        // The box is flipped here from its present state: checked becomes unchecked and the
        // reverse.
        bool on = IsDlgButtonChecked(d->window, static_cast<int32_t>(id)) == BST_CHECKED;
        CheckDlgButton(d->window, static_cast<int32_t>(id), on ? BST_UNCHECKED : BST_CHECKED);
      } else if ((id == kUpButton && g_position > 1) || (id == kDownButton && g_position <= 27)) {
        // The visible fields are about to show other rows, so their text is saved first or it
        // would be lost. An occurrence that is not valid stops the scroll and leaves g_position as
        // it was.
        ReadRLogicRows(d, g_rows, g_position);
        if (!ValidateRLogicRows(g_rows, d, g_position)) return 0;
        g_position += id == kUpButton ? -1 : 1;
        Show(d);
      }
      return 0;
    }
    default:
      return 0;
  }
}
