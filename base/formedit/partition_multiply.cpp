// Partition and Multiply of boxes (and their "Number of Columns" form for
// table columns): a box cut into equal pieces, or repeated across and
// down; the new boxes take the source's look but not its field, label or
// data, and follow the source in the tab order.
#include "base/formedit/object_commands.h"

#include "base/formedit/form_rulers.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "core/controls/edit_selection.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "base/formedit/focus_frame.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/apply_settings.h"
#include "base/settings/dialog_values.h"
#include "base/shell/form_window_stack.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kPartitionDialog = 4501;
constexpr int32_t kMultiplyDialog = 4502;
constexpr int32_t kMsgInvalidNumber = 5250;
constexpr int32_t kMsgNotEnoughMemory = 5294;
constexpr int32_t kPromptColumns = 5024;

// The last accepted dialog entries: across and down belong to Partition, the other four to
// Multiply. The two spacings are virtual units. A cancelled dialog or an invalid entry leaves them
// all as they were.
struct KeptValues {
  int32_t across = 1;
  int32_t down = 1;
  int32_t repeatsAcross = 1;
  int32_t repeatsDown = 1;
  int32_t hspace = 0;
  int32_t vspace = 0;
};

KeptValues& Kept() {
  static KeptValues k;
  return k;
}

FormRecord* Lock(QELGlobalHandle form) { return static_cast<FormRecord*>(QELGlobalLock(form)); }

// The look a new piece takes over from its source box.
void CopyBoxLook(FormObject* to, FormObject* from) {
  // The pen is kept in the object itself, the rest of the look in the box record, which needs both
  // objects locked. If either lock fails, the piece has the source's pen but keeps its own initial
  // record.
  to->penWidth = from->penWidth;
  to->penStyle = from->penStyle;
  to->penColor = from->penColor;
  if (!LockFormObj(to)) return;
  if (!LockFormObj(from)) {
    // The target was locked already and must be released before leaving.
    UnlockFormObj(to);
    return;
  }
  BoxRecord* t = to->box;
  const BoxRecord* f = from->box;
  t->patternColor = f->patternColor;
  t->patternIndex = f->patternIndex;
  t->labelAlign = f->labelAlign;
  t->labelColor = f->labelColor;
  t->display.dataAlign = f->display.dataAlign;
  t->display.dataColor = f->display.dataColor;
  std::memcpy(t->display.faceName, f->display.faceName, sizeof t->display.faceName);
  t->display.fontStyle = f->display.fontStyle;
  t->display.fontSize = f->display.fontSize;
  UnlockFormObj(from);
  UnlockFormObj(to);
}

// A new selected box after the source, or null when the form is full.
FormObject* AddPieceBox(FormRecord* form, int32_t source, const RECT& rect, int32_t* index) {
  // The scratch object serves only to have a box record made and initialized. Its handle passes to
  // the piece; when no piece can be added, nothing else owns the handle and it is freed here.
  FormObject scratch{};
  InitNewBox(&scratch);
  if (scratch.data == 0) return nullptr;
  FormObject* piece = AddFormObj(form, kObjBox, &rect, index, scratch.data);
  if (piece == nullptr) {
    qelGlobalFree(scratch.data);
    return nullptr;
  }
  CopyBoxLook(piece, FormObjAt(form, source));
  // The outer rectangle depends on the pen width, so it is worked out after the look was copied.
  CalcObjOuterRect(&piece->outer, &piece->coords, piece->penWidth);
  piece->flags |= kObjSelected;
  return piece;
}

// The new objects (indexes first..count-1) follow the source in the tab
// order: later objects move up to make room.
void RenumberInsertedObjects(FormRecord* form, int32_t source, int32_t first) {
  int32_t added = form->count - first;
  if (added <= 0) return;
  int32_t after = FormObjAt(form, source)->sequence;
  // For sequences 1, 2, 3 with the source at 2 and three new objects, 3 moves up to 6 and the new
  // ones take 3, 4 and 5. Only the old objects are shifted here, since the new ones get their
  // numbers below.
  for (int32_t i = 0; i < first; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (o->sequence > after) o->sequence += added;
  }
  for (int32_t i = first; i < form->count; ++i) FormObjAt(form, i)->sequence = after + 1 + (i - first);
}

// Answers 1 and writes the value only for a whole number from 1 to 100000. Spaces after the digits
// are allowed, so "12 " gives 12, while an empty field, "12a", "0" and "100001" answer 0.
int32_t ReadPositive(QELWindowRecord* dialog, int32_t id, int32_t* out) {
  char text[32] = "";
  QELGetDlgItemText(dialog, id, text, sizeof text);
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  if (end == text || end == nullptr || *end != '\0' || value <= 0 || value > 100000) return 0;
  *out = static_cast<int32_t>(value);
  return 1;
}

// Control 11 holds the pieces across and control 10 the pieces down; the Multiply dialog uses the
// same two ids the other way round.
int32_t PartitionDlgProc(QELEvent* e) {
  KeptValues& k = Kept();
  if (e->message == WM_INITDIALOG) {
    QELSetDlgItemInt(e->record, 11, k.across);
    QELSetDlgItemInt(e->record, 10, k.down);
    // The pieces down are asked for first, selected; 0 keeps that focus.
    QELSetDlgItemTextSelect(e->record, 10);
    return 0;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == IDCANCEL) {
    QELEndDialog(e->record, 0);
    return 1;
  }
  if (id != IDOK) return 0;
  int32_t across = 0;
  int32_t down = 0;
  // Both numbers are read into locals first. After the message the dialog stays open and the kept
  // values have not changed.
  if (!ReadPositive(e->record, 11, &across) || !ReadPositive(e->record, 10, &down)) {
    QELErrorWindow(e->record, kMsgInvalidNumber, nullptr, nullptr);
    return 1;
  }
  k.across = across;
  k.down = down;
  QELEndDialog(e->record, 1);
  return 1;
}

// Here control 10 is the count across and 11 the count down; 12 and 13 are the spacings, shown and
// read in the current ruler units.
int32_t MultiplyDlgProc(QELEvent* e) {
  KeptValues& k = Kept();
  if (e->message == WM_INITDIALOG) {
    QELSetDlgItemInt(e->record, 10, k.repeatsAcross);
    QELSetDlgItemInt(e->record, 11, k.repeatsDown);
    // Three decimals, so that a kept spacing reads back as itself.
    ShowLengthInRulerUnits(e->record, 12, 14, k.hspace, GetRulerUnits());
    ShowLengthInRulerUnits(e->record, 13, 15, k.vspace, GetRulerUnits());
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  if (id == IDCANCEL) {
    QELEndDialog(e->record, 0);
    return 1;
  }
  if (id != IDOK) return 0;
  int32_t across = 0;
  int32_t down = 0;
  int32_t h = 0;
  int32_t v = 0;
  // All four fields must be valid before one of them is kept, so a dialog never leaves a mixture
  // of old and new values.
  if (!ReadLengthInRulerUnits(e->record, 12, GetRulerUnits(), &h) ||
      !ReadLengthInRulerUnits(e->record, 13, GetRulerUnits(), &v) || !ReadPositive(e->record, 10, &across) ||
      !ReadPositive(e->record, 11, &down)) {
    QELErrorWindow(e->record, kMsgInvalidNumber, nullptr, nullptr);
    return 1;
  }
  k.repeatsAcross = across;
  k.repeatsDown = down;
  k.hspace = h;
  k.vspace = v;
  QELEndDialog(e->record, 1);
  return 1;
}

// The first table with a selected part, or -1.
int32_t SelectedTable(FormRecord* form) {
  // Only the part flag is tested: a table that carries just kObjSelected is not found here.
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (o->kind == kObjTable && (o->flags & kObjTablePartSelected)) return i;
  }
  return -1;
}

// The "Number of Columns" prompt; n > 0 or 0.
int32_t PromptColumns(QELWindowRecord* window) {
  // Room for five characters and the terminator, which bounds the answer at 99999. Text that does
  // not start with a number reads as 0, the same answer as a cancelled prompt.
  char text[6] = "";
  if (!QELPromptBox(window, kPromptColumns, text, sizeof text)) return 0;
  int32_t n = std::atoi(text);
  return n > 0 ? n : 0;
}

int32_t CountSelectedBoxes(FormRecord* form) {
  int32_t n = 0;
  for (int32_t i = 0; i < form->count; ++i) {
    const FormObject* o = FormObjAt(form, i);
    if (o->kind == kObjBox && (o->flags & kObjSelected)) ++n;
  }
  return n;
}

}  // namespace

// The box itself shrinks to the top left piece, and the other pieces are added as new boxes at the
// end of the form. Room for them must have been made before. The answer is 0 only when a piece
// could not be added; invalid arguments answer 1.
int32_t PartitionBox(FormRecord* form, int32_t index, int32_t across, int32_t down) {
  if (form == nullptr || index < 0 || index >= form->count || across <= 0 || down <= 0) return 1;
  FormObject* box = FormObjAt(form, index);
  DeselectFormObj(box, 0, 0);
  box->flags &= ~kObjSelected;
  RECT c = box->coords;
  // The division drops the remainder. From 0 to 99 in three parts gives (99 + 1) / 3 = 33 and the
  // pieces 0 to 33, 33 to 66 and 66 to 99, neighbours sharing an edge. From 0 to 100 the width is
  // still 33, so the last piece ends at 99 before rounding to pixels.
  int32_t w = (c.right - c.left + 1) / across;
  int32_t h = (c.bottom - c.top + 1) / down;
  // Pieces must be more than 3 units in both directions. Otherwise the box keeps its size, and the
  // answer 1 keeps the caller from reporting a lack of memory.
  if (w <= 3 || h <= 3) return 1;
  int32_t first = form->count;
  int32_t all = 1;
  for (int32_t j = 0; j < down && all; ++j) {
    for (int32_t i = 0; i < across; ++i) {
      RECT piece{c.left + i * w, c.top + j * h, c.left + (i + 1) * w, c.top + (j + 1) * h};
      RoundRectToPixel(&piece);
      if (i == 0 && j == 0) {
        box = FormObjAt(form, index);
        box->coords = piece;
        CalcObjOuterRect(&box->outer, &box->coords, box->penWidth);
        continue;
      }
      // A failure ends both loops, the outer one through its test of all. The pieces added so far
      // stay in the form and are still numbered below.
      if (AddPieceBox(form, index, piece, nullptr) == nullptr) {
        all = 0;
        break;
      }
    }
  }
  RenumberInsertedObjects(form, index, first);
  form->flags |= kFormModified;
  return all;
}

// The counts include the source, which stays where it is: 3 across and 2 down add five boxes. A
// down below 1 counts as one row, while an across of 0 or less does nothing and answers 1.
int32_t MultiplyBox(FormRecord* form, int32_t index, int32_t across, int32_t down, int32_t hspace, int32_t vspace) {
  if (form == nullptr || index < 0 || index >= form->count || across <= 0) return 1;
  // Going to device units and back makes each spacing one that the screen can show.
  hspace = QELXVirtual(QELXLocal(hspace));
  vspace = QELYVirtual(QELYLocal(vspace));
  RECT c = FormObjAt(form, index)->coords;
  int32_t width = c.right - c.left;
  int32_t first = form->count;
  int32_t all = 1;
  int32_t rows = down < 1 ? 1 : down;
  for (int32_t i = 0; i < across && all; ++i) {
    RECT r = c;
    // Each column starts again from the source's rectangle: a width of 100 and a spacing of 10 put
    // the columns at offsets 0, 110 and 220. Within a column the rectangle moves down by its
    // height plus the vertical spacing.
    OffsetRect(&r, (hspace + width) * i, 0);
    for (int32_t j = 0; j < rows; ++j) {
      if (i != 0 || j != 0) {
        FormObject* copy = AddPieceBox(form, index, r, nullptr);
        if (copy == nullptr) {
          all = 0;
          break;
        }
        InvalidateFormObj(copy, 1);
      }
      OffsetRect(&r, 0, vspace + (r.bottom - r.top));
    }
  }
  RenumberInsertedObjects(form, index, first);
  form->flags |= kFormModified;
  return all;
}

// A table with a selected part takes precedence: one of its columns is split and the form keeps
// its handle. Otherwise the selected boxes are cut, and the caller must use the returned handle,
// which may be that of a grown form or of the copy.
QELGlobalHandle PartitionCommand(QELWindowRecord* window, QELGlobalHandle handle) {
  if (handle == 0) return handle;
  FormRecord* form = Lock(handle);
  int32_t table = SelectedTable(form);
  QELGlobalUnlock(handle);
  if (table >= 0) {
    int32_t n = PromptColumns(window);
    if (n <= 0) return handle;
    form = Lock(handle);
    FormObject* t = FormObjAt(form, table);
    // Without a selected column the first one is split.
    int32_t column = CountSelectedColumns(t) > 0 ? FirstSelectedColumn(t) : 0;
    SplitTableColumn(t, column, n);
    UpdateTableGeometry(t);
    InvalidateFormObj(t, 1);
    form->flags |= kFormModified;
    QELGlobalUnlock(handle);
    return handle;
  }
  if (QELDialogBox(window, kPartitionDialog, PartitionDlgProc) != 1) return handle;
  // A reference to the kept values, so it shows what the dialog has just stored.
  const KeptValues& k = Kept();
  form = Lock(handle);
  int32_t boxes = CountSelectedBoxes(form);
  int32_t count = form->count;
  QELGlobalUnlock(handle);
  if (boxes == 0) return handle;
  // The copy is made before the first cut, as the form to go back to if the pieces do not all fit.
  // It may fail; the work then goes on without it.
  QELGlobalHandle copy = DuplicateForm(handle);
  // Slightly more room than needed, because each box is its own first piece: two boxes cut 3 by 2
  // ask for 12 places and fill 10.
  QELGlobalHandle grown = GrowForm(handle, boxes * k.across * k.down);
  if (grown == 0) {
    if (copy != 0) FreeForm(copy);
    return handle;
  }
  form = Lock(grown);
  int32_t all = 1;
  // count dates from before the first cut. The pieces are appended and selected, so a loop up to
  // form->count would cut them again.
  for (int32_t i = 0; i < count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (o->kind == kObjBox && (o->flags & kObjSelected) && !PartitionBox(form, i, k.across, k.down)) all = 0;
  }
  QELGlobalUnlock(grown);
  QELGlobalHandle result = grown;
  // With every piece added the copy has no more use. If a piece failed and there is no copy, the
  // partly cut form is the result.
  if (all || copy == 0) {
    if (copy != 0) FreeForm(copy);
  } else {
    // The partly cut form is given up as a whole and the untouched copy takes its place, so the
    // user sees either all pieces or none.
    FreeForm(grown);
    result = copy;
    char name[32] = "Partition";
    QELErrorWindow(window, kMsgNotEnoughMemory, name, nullptr);
  }
  InvalidateFormArea(result);
  return result;
}

// Follows the same course as PartitionCommand: a table with a selected part gets copies of its
// first selected column, otherwise the selected boxes are repeated. The returned handle replaces
// the one passed in.
QELGlobalHandle MultiplyCommand(QELWindowRecord* window, QELGlobalHandle handle) {
  if (handle == 0) return handle;
  FormRecord* form = Lock(handle);
  int32_t table = SelectedTable(form);
  QELGlobalUnlock(handle);
  if (table >= 0) {
    int32_t n = PromptColumns(window);
    if (n <= 0) return handle;
    form = Lock(handle);
    FormObject* t = FormObjAt(form, table);
    InsertColumnCopies(t, FirstSelectedColumn(t), n);
    UpdateTableGeometry(t);
    InvalidateFormObj(t, 1);
    form->flags |= kFormModified;
    QELGlobalUnlock(handle);
    return handle;
  }
  if (QELDialogBox(window, kMultiplyDialog, MultiplyDlgProc) != 1) return handle;
  const KeptValues& k = Kept();
  form = Lock(handle);
  // Selected objects of other kinds are counted too, which can only make the reserved room larger.
  // One box repeated 3 by 2 reserves 6 places and fills 5.
  int32_t selected = DoFormObjs(form, 14, kObjSelected | kObjTablePartSelected, nullptr);
  int32_t count = form->count;
  QELGlobalUnlock(handle);
  int32_t rows = k.repeatsDown < 1 ? 1 : k.repeatsDown;
  QELGlobalHandle grown = GrowForm(handle, selected * k.repeatsAcross * rows);
  if (grown == 0) return handle;
  form = Lock(grown);
  // Stops at the old count, since the copies are selected boxes themselves and would be multiplied
  // in turn.
  for (int32_t i = 0; i < count; ++i) {
    FormObject* o = FormObjAt(form, i);
    if (o->kind == kObjBox && (o->flags & kObjSelected))
      MultiplyBox(form, i, k.repeatsAcross, k.repeatsDown, k.hspace, k.vspace);
  }
  QELGlobalUnlock(grown);
  return grown;
}
