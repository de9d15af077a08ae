// The page loop of form printing and the placement of forms on a page.
#include "base/print/form_print.h"

#include "base/print/header_footer.h"

#include "base/browse/branch_cursors.h"
#include "base/browse/record_display.h"
#include "base/browse/table_browse_rows.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/forms/table_screen.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/search/import_export.h"
#include "base/search/sort_dialog.h"
#include "base/database/field_choice.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_record.h"
#include "base/triggers/base_event_state.h"
#include "core/drawing/drawing_layer.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_utils.h"
#include "core/locale/date_time.h"
#include "core/printing/printing.h"
#include "sketch/view/molecule_font_table.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// PrintForm opens the printer, works out the page geometry and then loops over pages, drawing the
// header and footer and handing the body to one of three placers. A placer puts forms down through
// PutForm and, when printing, calls AdvancePrintRecord after each one to load the next record. It
// answers 1 when the job is finished and 0 when another page is needed. PreparePrintList must run
// before the first page: it keeps the record path and table cursors in file-level variables, and
// PrintForm puts them back at the end.
constexpr int32_t kChoiceList = 37;
constexpr int32_t kLayoutSingle = 20;
constexpr int32_t kLayoutFlow = 21;
// Form coordinates are in 720ths of an inch; DeviceSize divides by this to reach printer dots.
constexpr int32_t kVirtualPerInch = 720;
constexpr int32_t kOpBounds = 5;
constexpr int32_t kOpForgetFonts = 45;
constexpr int32_t kStatusGridCell = 22;
constexpr int32_t kOpClearFlags = 15;
constexpr uint32_t kZoomBoxFlag = 0x4000;

// The record path the window showed before printing and the cursor trees
// of its uncoupled tables (one slot per object); put back afterwards.
QELGlobalHandle g_savedPath = 0;
// Indexed by the object's position in the form. A slot of 0 means nothing was saved for that
// object; a nonzero handle is owned here until it is freed.
std::vector<QELGlobalHandle> g_savedTrees;
int32_t g_pagesPrinted = 0;

constexpr int32_t kPathNameMax = 260;
constexpr int32_t kUncoupledTableText = 5761;  // "(Uncoupled Table)"

// A movable string's text, freed.
std::string TakeString(QELGlobalHandle handle) {
  if (handle == 0) return "";
  std::string text(static_cast<const char*>(QELGlobalLock(handle)));
  QELGlobalUnlock(handle);
  qelGlobalFree(handle);
  return text;
}

// The texts the header/footer fields print on every page.
struct PageTexts {
  std::string date, time, start, end;
};

// Called once before the first page, so all pages carry the same date and time even when a long
// job runs past midnight.
PageTexts MakePageTexts(QELGlobalHandle handle) {
  PageTexts t;
  int32_t date = 0, time = 0;
  QELGetCurrentDate(&date);
  QELGetCurrentTime(&time);
  t.date = TakeString(QELDateString(date));
  t.time = TakeString(QELTimeString(time));
  t.start = PrintContextName(GetPrintLayoutState()->scopeContext);
  int32_t ending = 0;
  bool uncoupled = false;
  if (auto* form = static_cast<FormRecord*>(QELGlobalLock(handle))) {
    // An uncoupled table current ends no context of the record path: the
    // page says so, as the Print dialog's description does.
    FormObject* current = GetCurFormObj(form);
    uncoupled = current != nullptr && current->kind == kObjTable && (current->flags & kObjUncoupled) != 0;
    // The path belongs to the form, so its leaf field is read while the form is still locked.
    if (form->path != 0) ending = DSGetLeafFieldFromPath(form->path);
    QELGlobalUnlock(handle);
  }
  if (uncoupled) {
    char text[kPathNameMax + 1] = "";
    QELLoadString(kUncoupledTableText, text, sizeof text);
    t.end = text;
  } else {
    // A negative leaf field falls back to field 0, the root.
    t.end = PrintContextName(ending < 0 ? 0 : ending);
  }
  return t;
}

// Holds a form locked for a scope, so early returns unlock it too. A handle of 0, or a lock that
// fails, gives a null form and no unlock; users test form before reading it.
struct FormLock {
  explicit FormLock(QELGlobalHandle h) : handle(h), form(h ? static_cast<FormRecord*>(QELGlobalLock(h)) : nullptr) {}
  ~FormLock() {
    if (form) QELGlobalUnlock(handle);
  }
  QELGlobalHandle handle;
  FormRecord* form;
};

// The modes in which printing steps through records. In other modes the job is a single form.
bool BrowsingMode(int32_t mode) { return mode == kModeBrowse || mode == kModeUpdate; }

// The union of the form's objects in virtual units; false when empty.
bool FormBounds(QELGlobalHandle handle, RECT* bounds) {
  *bounds = {0, 0, 0, 0};
  // Besides an empty form, one whose union has no width or no height is refused, because it could
  // not be mapped onto a device rectangle.
  return DoFormObjsByHandle(handle, kOpBounds, 0, bounds) > 0 && bounds->right > bounds->left &&
         bounds->bottom > bounds->top;
}

// Gives the natural size on the device: 2160 units is 3 inches, so at 300 dots an inch the width
// is 2160 * 300 / 720 = 900. Multiplying before the integer division matters; 700 / 720 taken
// first would be 0.
void DeviceSize(const RECT& bounds, int32_t* width, int32_t* height) {
  int32_t resX = 0, resY = 0;
  QELQueryRes(&resX, &resY);
  *width = (bounds.right - bounds.left) * resX / kVirtualPerInch;
  *height = (bounds.bottom - bounds.top) * resY / kVirtualPerInch;
}

// Maps the form's bounds onto the device rectangle and draws or frames it.
// A printed form is clipped to its rectangle, and to the part of it inside
// the given area when there is one (a full-size form wider or taller than
// the page's body stops at the margin).
void PutForm(FormWindowRecord* record, const RECT& bounds, const RECT& device, int32_t kind,
             const RECT* inside = nullptr) {
  // Everything below draws in form units, so the mapping has to be in place before the frame, the
  // clip or the drawing.
  QELSetMapping(&device, &bounds);
  if (kind == kPlaceFrame) {
    QELFrameRect(&bounds);
    return;
  }
  if (kind == kPlacePrint) {
    RECT clip = bounds;
    if (inside != nullptr) {
      // The overlap is found in device units and then mapped back, as the clip is set in form
      // units. With bounds 0 to 2160 on dots 100 to 1000 and an area ending at 850, 750 of 900
      // dots remain and the clip ends at 1800. Without overlap nothing is drawn.
      if (!QELIntersectRect(&clip, &device, inside)) return;
      QELMapRect(&clip, &device, &bounds);
    }
    QELClipRect(&clip);
  }
  // The screen's drawing: field names in Forms mode, the data otherwise.
  DrawForm(record->form, nullptr, kind == kPlaceDraw ? kModeForms : record->mode, 0);
}

}  // namespace

int32_t LastPrintedPageCountForTest() { return g_pagesPrinted; }

// The root may have an empty path name; its own field name is used then, so the header does not
// show a blank. Other fields keep whatever the path gives.
std::string PrintContextName(int32_t field) {
  char name[kPathNameMax + 1] = "";
  DSGetPathName(name, sizeof name, field);
  if (name[0] == '\0' && field == 0) DSGetFieldName(name, 0);
  return name;
}

// Works on the current object only, and only if it is a table. The rows must already be filled, so
// it runs after FillFormData.
void DropPartialLastRow(QELGlobalHandle handle, int32_t set) {
  FormLock lock(handle);
  FormObject* table = lock.form != nullptr ? GetCurFormObj(lock.form) : nullptr;
  if (table == nullptr || table->kind != kObjTable) return;
  int32_t rows = GetTableRowCount(table, set);
  // A lone row is kept even if it is too tall. Dropping it would leave the table empty, with no
  // last row for AdvancePrintRecord to continue from.
  if (rows < 2 || !LockFormObjRows(table, set)) return;
  RECT area{}, last{};
  GetTableRowsRect(table, &area);
  // The cell in column 0 stands for the whole row. With the row area ending at 1000, a last cell
  // ending at 1040 is dropped and one ending at exactly 1000 stays.
  GetTableCellRect(table, set, rows - 1, 0, &last);
  // The row that does not fit starts the next page.
  if (last.bottom > area.bottom) DropTableRow(table, set, rows - 1);
  UnlockFormObjRows(table, set);
}

// Pairs trees with objects by position, so the order of the objects must not change between
// PreparePrintList and this call. With a null form the trees are just freed.
void RestoreSavedTrees(FormRecord* form) {
  for (size_t i = 0; i < g_savedTrees.size(); ++i) {
    if (g_savedTrees[i] == 0) continue;
    if (form != nullptr && static_cast<int32_t>(i) < form->count) {
      FormObject* object = FormObjAt(form, static_cast<int32_t>(i));
      if (object->kind == kObjTable) SetBranchPath(object, g_savedTrees[i]);
    }
    // Freed whether or not the tree was put back, so each saved handle is released once before the
    // list is cleared.
    qelGlobalFree(g_savedTrees[i]);
  }
  g_savedTrees.clear();
}

// Saves the window's position and loads the first form to print. It answers 0 only if there is no
// form or no path can be had; 1 means go on, even when there are no records to step through.
int32_t PreparePrintList(QELGlobalHandle handle) {
  // Anything still held from an earlier job is released first, since the assignments below would
  // lose the handles.
  if (g_savedPath != 0) DSDeletePath(g_savedPath);
  g_savedPath = 0;
  for (QELGlobalHandle tree : g_savedTrees)
    if (tree != 0) qelGlobalFree(tree);
  g_savedTrees.clear();
  // PrintForm turns the cell frame on again at the end, whichever way this function returns.
  EnableCellFrame(0);
  FormLock lock(handle);
  if (lock.form == nullptr) return 0;
  int32_t mode = lock.form->mode;
  // Without browsing or a list the form is printed as it stands: nothing is saved, so nothing is
  // put back later.
  if (!BrowsingMode(mode) || !DSHaveList()) return 1;
  if (lock.form->path == 0) lock.form->path = DSGetPath(0);
  if (lock.form->path == 0) return 0;
  // A copy is needed because the job moves the form's own path along and may delete and replace
  // it.
  g_savedPath = DSCopyPath(lock.form->path);
  // The count is held at 0 or more before the cast, as a negative one would become an enormous
  // size.
  g_savedTrees.assign(static_cast<size_t>(std::max(lock.form->count, 0)), 0);
  for (int32_t i = 0; i < lock.form->count; ++i) {
    FormObject* object = FormObjAt(lock.form, i);
    if (object->kind == kObjTable && (object->flags & kObjUncoupled))
      g_savedTrees[static_cast<size_t>(i)] = GetBranchPath(object);
  }
  // A list job starts over from the beginning, with the path cleared and the branch cursors reset
  // to match. Other scopes start from the record the window is showing.
  if (GetPrintLayoutState()->printScope == kChoiceList) {
    DSClearPath(lock.form->path);
    DSSetPath(lock.form->path);
    ResetBranchCursors(lock.form, -1, 0, 1);
  } else {
    DSSetPath(lock.form->path);
  }
  // The fill comes after the path is set, because it shows the records the path points at, and the
  // row check needs the filled rows.
  FillFormData(handle, 0);
  DropPartialLastRow(handle, 0);
  return 1;
}

// Moves on from what was just printed and refills the form. r holds the field at which a step
// succeeded, or -1 if none did. A current uncoupled table is stepped through its cursor tree,
// everything else through the form's record path.
int32_t AdvancePrintRecord(QELGlobalHandle handle) {
  const PrintLayoutState* state = GetPrintLayoutState();
  int32_t start = state->scopeContext;
  int32_t r = -1;
  {
    FormLock lock(handle);
    FormRecord* form = lock.form;
    if (form == nullptr || !BrowsingMode(form->mode) || form->path == 0 || !DSHaveList()) return 0;
    FormObject* current = GetCurFormObj(form);
    if (current == nullptr) return 0;
    bool uncoupled = current->kind == kObjTable && (current->flags & kObjUncoupled);
    if (uncoupled) {
      // The tree of the last row shown, stepped at the starting context.
      int32_t last = LastVisibleRow(current, 0);
      QELGlobalHandle tree = 0;
      if (last >= 0 && LockFormObjRows(current, 0)) {
        // The tree is copied while the rows are locked, as it is still needed after they are
        // unlocked. The copy is freed here once the table has been set from it.
        tree = CopyCursorTree(GetTableRowPath(current, 0, last), GetTableMapSize(current, 0));
        UnlockFormObjRows(current, 0);
      }
      if (tree != 0) {
        SetBranchPath(current, tree);
        qelGlobalFree(tree);
      }
      int32_t field = NextBranchRowAt(current, start);
      // A step that lands above the starting context has left it and does not count. With start at
      // level 2, a field at level 1 is refused and r stays -1; a start of 0 admits every level.
      if (field >= 0 && DSGetFieldLevel(field) >= (start > 0 ? DSGetFieldLevel(start) : 0)) {
        QELGlobalHandle path = DSGetPath(field);
        // The old path is deleted only when its replacement has been obtained, so the form is not
        // left without one.
        if (path != 0) {
          DSDeletePath(form->path);
          form->path = path;
        }
        r = field;
      }
      // When the starting context is used up, a list job goes on to the next root record. With
      // start 0 the steps already reach the root, so there is nothing further to try.
      if (r == -1 && state->printScope == kChoiceList && start != 0) r = AdvanceBranchRoot(current);
    } else {
      if (current->kind == kObjTable) {
        // A table may have shown many records, so the step starts from its last visible row and
        // not from where the page began. That is how a row taken off by DropPartialLastRow comes
        // back at the top of the next page.
        int32_t last = LastVisibleRow(current, 0);
        QELGlobalHandle rowPath = 0;
        if (last >= 0 && LockFormObjRows(current, 0)) {
          rowPath = GetTableRowPath(current, 0, last);
          // Copied under the row lock; the form becomes the owner of the copy below.
          if (rowPath != 0) rowPath = DSCopyPath(rowPath);
          UnlockFormObjRows(current, 0);
        }
        if (rowPath != 0) {
          DSDeletePath(form->path);
          form->path = rowPath;
        }
      }
      DSSetPath(form->path);
      r = DSIncrementPath(form->path, start);
      if (r == -1 && state->printScope == kChoiceList && start != 0) r = DSIncrementPathAtRoot(form->path);
    }
    if (r >= 0) DSSetPath(form->path);
  }
  if (r >= 0) {
    FillFormData(handle, 0);
    DropPartialLastRow(handle, 0);
    // A mask with every bit set except the zoom box flag, handed to each object so that its other
    // flags survive.
    uint32_t keep = ~kZoomBoxFlag;
    DoFormObjsByHandle(handle, kOpClearFlags, 0, &keep);
  }
  // Landing on the root (r of 0) is a new form only for a list job; in another scope it means the
  // context has ended. So 3 continues, -1 stops, and 0 depends on the scope.
  return r > 0 || (r == 0 && state->printScope == kChoiceList);
}

// Puts one form on the page. A form without bounds answers 1, which ends the job instead of
// feeding blank pages.
int32_t PlaceFormSingle(FormWindowRecord* record, const RECT* area, int32_t scale, int32_t kind) {
  RECT bounds;
  if (record == nullptr || area == nullptr || !FormBounds(record->form, &bounds)) return 1;
  // PutForm clips a printed form to its bounds; one more unit on each side leaves room for lines
  // lying on the very edge.
  if (kind == kPlacePrint) bounds = {bounds.left - 1, bounds.top - 1, bounds.right + 1, bounds.bottom + 1};
  int32_t width = 0, height = 0;
  DeviceSize(bounds, &width, &height);
  RECT device = {area->left, area->top, area->left + width, area->top + height};
  // Without scaling the form keeps its natural size at the area's top left corner.
  if (scale) device = FitFormInCell(*area, width, height, 1);
  PutForm(record, bounds, device, kind);
  if (kind != kPlacePrint) return 1;
  return AdvancePrintRecord(record->form) ? 0 : 1;
}

// Sets forms side by side at natural size, starting a new row when the next one would pass the
// right edge. When not printing, the same form is repeated until the page is full.
int32_t PlaceFormsFlow(FormWindowRecord* record, const RECT* area, int32_t horzGap, int32_t vertGap,
                       int32_t kind) {
  RECT bounds;
  if (record == nullptr || area == nullptr || !FormBounds(record->form, &bounds)) return 1;
  int32_t width = 0, height = 0;
  DeviceSize(bounds, &width, &height);
  // A tiny form can round down to 0 dots; the cells would then hardly move on, or not at all.
  if (width <= 0 || height <= 0) return 1;
  RECT cell = {area->left, area->top, area->left + width, area->top + height};
  int32_t rows = 0;
  bool more = true;
  // The test comes last, so a page takes at least one form even if it is taller than the area.
  // PutForm clips it there, and the job still moves on.
  do {
    PutForm(record, bounds, cell, kind, area);
    // The step is one dot short, so with no gap neighbours share their edge line: at width 300 the
    // first cell is 0 to 300 and the second 299 to 599.
    cell.left += width + horzGap - 1;
    cell.right += width + horzGap - 1;
    if (cell.right > area->right) {
      ++rows;
      cell = {area->left, area->top, area->left + width, area->top + height};
      // Counted from the top of the area for each row. With height 400, no gap and an area of 0 to
      // 1000, cells end at 400, 799 and 1198, so two rows fit.
      cell.top += rows * (height + vertGap - 1);
      cell.bottom += rows * (height + vertGap - 1);
    }
    if (kind == kPlacePrint) more = AdvancePrintRecord(record->form) != 0;
  } while (more && cell.bottom < area->bottom);
  if (kind != kPlacePrint) return 1;
  // More records with the area full asks for another page.
  return more ? 0 : 1;
}

// Fills the cells row by row from the left and stops in mid-page when the records run out. When
// not printing, the same form goes into every cell.
int32_t PlaceFormsGrid(FormWindowRecord* record, const RECT* area, int32_t across, int32_t down,
                       int32_t horzGap, int32_t vertGap, int32_t scale, int32_t kind) {
  RECT bounds;
  if (record == nullptr || area == nullptr || !FormBounds(record->form, &bounds)) return 1;
  int32_t width = 0, height = 0;
  DeviceSize(bounds, &width, &height);
  // At least one cell each way, so that every printed page takes a form and moves the job forward.
  if (across < 1) across = 1;
  if (down < 1) down = 1;
  bool more = true;
  for (int32_t row = 0; row < down && more; ++row) {
    for (int32_t column = 0; column < across && more; ++column) {
      if (kind == kPlacePrint) DSStatus(kStatusGridCell, 0);
      RECT cell = GridCell(*area, across, down, column, row, horzGap, vertGap);
      PutForm(record, bounds, FitFormInCell(cell, width, height, scale), kind);
      if (kind == kPlacePrint) more = AdvancePrintRecord(record->form) != 0;
    }
  }
  if (kind != kPlacePrint) return 1;
  return more ? 0 : 1;
}

// Answers 1 once the page loop has been entered, and 0 if the printer or the first record could
// not be had. After the printer is open no path returns early, so the closing and restoring below
// run for a failed start as well.
int32_t PrintForm(QELWindowRecord* window, FormWindowRecord* record, int32_t refill) {
  g_pagesPrinted = 0;
  if (record == nullptr || record->form == 0) return 0;
  int32_t zoom = record->zoomIndex;
  // The form code reads the flag (no screen erasing, no DDE notices) for
  // as long as the job runs, whoever started it.
  struct PrintingFlag {
    // Initialised before the constructor body sets the flag, so it keeps the earlier value for the
    // destructor to put back.
    int32_t before = GetFormPrinting();
    PrintingFlag() { SetFormPrinting(1); }
    ~PrintingFlag() { SetFormPrinting(before); }
  } flag;
  if (!QELOpenPrinter()) return 0;
  int32_t printed = 0;
  if (QELStartPrinter()) {
    CalcPageViewRect(record, 0, &record->toolPaletteRect);
    PrinterPaper paper{};
    QELQueryRes(&paper.resX, &paper.resY);
    QELGetPaperSize(&paper.paperWidth, &paper.paperHeight);
    QELGetPrintableSize(&paper.printableWidth, &paper.printableHeight);
    QELGetPrintOffset(&paper.offsetX, &paper.offsetY);
    const PrintLayoutState* state = GetPrintLayoutState();
    PrintPageGeometry geometry{};
    CalcPrintPageGeometry(*state, paper, &geometry);
    QELSetMapping(&geometry.page, &record->pageRectVirtual);
    QELClipRect(&record->pageRectVirtual);
    // Fonts held by the form's objects are dropped before printing and again after closing, so
    // neither device draws with those chosen for the other.
    DoFormObjsByHandle(record->form, kOpForgetFonts, 0, nullptr);
    ClearDefaultMoleculeFonts();
    // The header/footer area in virtual units.
    RECT textArea = geometry.headerFooter;
    QELMapRect(&textArea, &geometry.page, &record->pageRectVirtual);
    // Must outlive values, which keeps bare pointers into these strings.
    PageTexts texts = MakePageTexts(record->form);
    HeaderFooterValues values{texts.date.c_str(), texts.time.c_str(), record->databaseName, texts.start.c_str(),
                              texts.end.c_str(), 0};
    if (PreparePrintList(record->form)) {
      // Outside browsing there are no records to step through, so flow and grid layouts fall back
      // to one form on one page.
      bool single = state->layoutCode == kLayoutSingle || !BrowsingMode(record->mode);
      for (;;) {
        ++g_pagesPrinted;
        // Set anew for each page, because PutForm leaves the mapping and clip of the last form
        // behind and the header would be drawn with them.
        QELSetMapping(&geometry.page, &record->pageRectVirtual);
        QELClipRect(&record->pageRectVirtual);
        values.page = g_pagesPrinted;
        DrawHeaderFooter(record->form, values, &textArea, 0);
        int32_t done;
        if (single) done = PlaceFormSingle(record, &geometry.body, state->enlargeToFit, kPlacePrint);
        else if (state->layoutCode == kLayoutFlow)
          done = PlaceFormsFlow(record, &geometry.body, geometry.horzGap, geometry.vertGap, kPlacePrint);
        else
          done = PlaceFormsGrid(record, &geometry.body, state->formsAcross, state->formsDown, geometry.horzGap,
                                geometry.vertGap, state->enlargeToFit, kPlacePrint);
        // Ejects only between pages, not after the last one. A failed eject ends the loop, but the
        // job still counts as printed.
        if (done || !QELEjectPage()) break;
      }
      printed = 1;
    }
  }
  QELClosePrinter();
  DoFormObjsByHandle(record->form, kOpForgetFonts, 0, nullptr);
  ClearDefaultMoleculeFonts();
  // The zoom goes back before the layout is worked out again for the screen.
  record->zoomIndex = zoom;
  LayoutPageView(window, record, zoom, &record->toolPaletteRect);
  EnableCellFrame(1);
  FormLock lock(record->form);
  RestoreSavedTrees(lock.form);
  if (lock.form != nullptr && g_savedPath != 0) {
    if (lock.form->path != 0) DSDeletePath(lock.form->path);
    // The saved path passes to the form, and the variable is cleared so that the next
    // PreparePrintList does not delete a path in use.
    lock.form->path = g_savedPath;
    g_savedPath = 0;
    // Without refill the path is back in place but the form still holds the data of the last
    // record printed; a caller that goes on showing the window passes nonzero.
    if (refill) {
      DSSetPath(lock.form->path);
      FillFormData(record->form, 0);
    }
  }
  return printed;
}
