// The Box Properties dialog's flow: opening on one box or on the selected
// boxes, the tab choice, OK and Cancel, and Next and Previous, which write
// the copy into the box they leave and copy the box they reach.
#include "base/forms/box_record.h"
#include "base/properties/box_navigation.h"
#include "base/properties/box_pages.h"
#include "base/properties/box_properties.h"
#include "base/properties/box_parts.h"
#include "base/properties/property_differences.h"
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/settings/popup_lists.h"
#include "base/settings/settings_dialogs.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/framework/framework_messages.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"

#include <cstdint>
#include <string>

namespace {

constexpr int32_t kBoxPropertiesTemplate = 4504;
constexpr int32_t kNextButton = 1000;
constexpr int32_t kPreviousButton = 1001;
constexpr int32_t kPageTemplates[kBoxPageCount] = {4585, 4580, 4581, 4582, 4584, 4583};

// Outlives the dialog: ShowCurrent stores the tab here and the next opening starts from it, after
// EditBoxProperties or EditSelectedBoxProperties has replaced a tab that the new box or selection
// can't show. It also steers Next and Previous, because AcceptForTab reads it.
int32_t g_lastTab = 0;
bool g_navigating = false;

BoxEdit& E() { return CurrentBoxEdit(); }

bool IsGraphic(int32_t type) { return type == 9 || type == 10 || type == 15; }

// Filter handed to FindNextBox. On the Chem Display or floating tab it accepts just the boxes that
// can show that tab, so moving on does not end on a disabled page. With the floating tab open a
// box of type 9 is passed over, while the Chem Display tab would accept it. A box that cannot be
// locked is passed over too.
bool AcceptForTab(FormObject* box) {
  if (g_lastTab != kBoxPageChem && g_lastTab != kBoxPageFloating) return true;
  if (!LockFormObj(box)) return false;
  int32_t type = box->box->display.fieldType;
  UnlockFormObj(box);
  return g_lastTab == kBoxPageChem ? IsGraphic(type) : type == 10;
}

// The copy stays locked for as long as haveCopy is true, which is why the rest of the flow reads
// E().copy.box directly. When locking fails the copy is freed again and haveCopy stays false. Call
// it with no copy held, since CopyFormObj writes over E().copy.
bool TakeCopy(FormObject* box) {
  if (!CopyFormObj(&E().copy, box)) return false;
  if (!LockFormObj(&E().copy)) {
    FreeFormObjData(&E().copy);
    return false;
  }
  E().haveCopy = true;
  return true;
}

// Undoes TakeCopy in reverse: unlock, free, then blank the record. Without a copy it returns at
// once, so ResetState may call it at any point.
void DropCopy() {
  if (!E().haveCopy) return;
  UnlockFormObj(&E().copy);
  FreeFormObjData(&E().copy);
  E().copy = FormObject{};
  E().haveCopy = false;
}

// The copy has to go first: assigning a fresh BoxEdit would wipe the record through which it is
// unlocked and freed.
void ResetState() {
  DropCopy();
  E() = BoxEdit{};
}

int32_t CurrentTab(QELWindowRecord* d) { return QELGetCurrentTabPage(d); }

void UpdateTabsAndButtons(QELWindowRecord* d) {
  bool editing = E().mode == 0;
  // One forward search decides both buttons. They stay off for a nonzero mode and for several
  // boxes, where there is no single box to leave.
  bool navigate = editing && !E().several && FindNextBox(E().form, E().index, 1, AcceptForTab) >= 0;
  EnableWindow(GetDlgItem(d->window, kNextButton), navigate);
  EnableWindow(GetDlgItem(d->window, kPreviousButton), navigate);
  QELEnableTab(d, kBoxPageField, editing);
  QELEnableTab(d, kBoxPageFunction, editing);
  bool chem;
  if (!E().several) {
    chem = IsGraphic(E().copy.box->display.fieldType);
  } else {
    // For a selection, one box of a graphic kind is enough to open the page, even when the copy
    // was taken from a box of another kind.
    chem = (E().kinds & (kKindStructure | kKindReaction | kKindSketch)) != 0;
  }
  QELEnableTab(d, kBoxPageChem, chem);
  bool reaction = E().several ? (E().kinds & kKindReaction) != 0 : E().copy.box->display.fieldType == 10;
  QELEnableTab(d, kBoxPageFloating, editing && reaction && E().copy.box->floatBlock != 0);
}

// The tab is stored before the buttons are updated, because their search goes through
// AcceptForTab, which reads g_lastTab.
void ShowCurrent(QELWindowRecord* d) {
  g_lastTab = CurrentTab(d);
  ShowBoxPage(d, g_lastTab);
  UpdateTabsAndButtons(d);
}

// Step is 1 for Next and -1 for Previous. A page that refuses to be left, or a search without a
// result, keeps the dialog on the same box. Once a move succeeds the box left behind has its new
// properties for good: a later Cancel discards just the copy of the box then shown.
void MoveToBox(QELWindowRecord* d, int32_t step) {
  g_navigating = true;
  if (LeaveBoxPage(d, CurrentTab(d))) {
    // Comes before the search, so the box already has the sequence number from the copy when
    // FindNextBox looks for its neighbour.
    RenumberObjSequence(E().form, E().index, E().copy.sequence);
    int32_t next = FindNextBox(E().form, E().index, step, AcceptForTab);
    if (next >= 0) {
      FormObject* left = FormObjAt(E().form, E().index);
      // The window repaints both boxes below, which draws their handles.
      left->flags &= ~(kObjSelected | kBoxPartBits);
      InvalidateFormObj(left, 1);
      ApplyBoxProperties(E(), left);
      // The old copy is written out above and must be dropped before TakeCopy fills the same
      // record.
      DropCopy();
      // Difference bits and kinds describe the box being left; cleared here, they start afresh for
      // the one reached.
      E().boxDiff = E().chemDiff = E().floatDiff = 0;
      E().kinds = 0;
      E().index = next;
      FormObject* reached = FormObjAt(E().form, next);
      TakeCopy(reached);
      AddFieldKind(E().copy.box->display.fieldType, &E().kinds);
      // Selected as a whole: frame, label and data, as a click selects it.
      reached->flags |= kObjSelected | kBoxPartBits;
      InvalidateFormObj(reached, 1);
      ShowCurrent(d);
    }
  }
  g_navigating = false;
}

int32_t BoxPropertiesProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  switch (e->message) {
    case QELM_INITDIALOG:
      QELInitTabs(d, kBoxPropertiesTemplate, kPageTemplates, 0);
      // The tab control is moved only if the page could be shown. ShowCurrent then reads the tab
      // back from the dialog, so g_lastTab ends up naming the page that is really open.
      if (g_lastTab != 0 && QELShowTabPage(d, g_lastTab)) {
        SendMessageA(GetDlgItem(d->window, kQELTabControl), kQELTabSetCurrent, static_cast<WPARAM>(g_lastTab), 0);
      }
      ShowCurrent(d);
      return 1;
    case QELM_TABSELECT:
      ShowCurrent(d);
      return 0;
    case QELM_TABCHANGE:
      // A result of 1 reports that the page refused to be left, for instance over a bond length it
      // could not read.
      return LeaveBoxPage(d, CurrentTab(d)) ? 0 : 1;
    case WM_DESTROY:
      QELCleanUpTabs(d);
      return 0;
    case WM_COMMAND: {
      int32_t id = LOWORD(e->wparam);
      // Popup choices bypass the button ids and go straight to the current page.
      if (e->lparam != kPopupChoiceEvent) {
        switch (id) {
          case IDOK:
            // The dialog ends with 1 only after the page has put its controls into the copy; the
            // callers apply the copy on that result alone. Cancel skips LeaveBoxPage and ends with
            // 0.
            if (LeaveBoxPage(d, CurrentTab(d))) QELEndDialog(d, 1);
            return 1;
          case IDCANCEL:
            QELEndDialog(d, 0);
            return 1;
          case kNextButton:
            MoveToBox(d, 1);
            return 1;
          case kPreviousButton:
            MoveToBox(d, -1);
            return 1;
          default:
            break;
        }
      }
      return BoxPageCommand(d, CurrentTab(d), e->wparam, e->lparam);
    }
    default:
      return 0;
  }
}

// The ids are multiples of 256, which leaves the low byte free for the chosen entry: 22018 is
// entry 2 of popup 22016. The entry order matters, since the pages turn entry numbers into stored
// values.
void SetBoxPopups(PopupLists* lists) {
  lists->Set(22528, kAlignmentEntries);
  lists->Set(23040, kAlignmentEntries);
  for (int32_t id : {22784, 23296, 23808, 24576}) lists->Set(id, kColorEntries);
  lists->Set(23552, "As Is;Wrapped;Truncated;");
  lists->Set(24064, kWidthEntries);
  lists->Set(24320, kStyleEntries);
  lists->Set(24832, kPatternEntries);
  lists->Set(22272, "As Drawn;As Drawn (scaled);Defaults;Defaults (scaled);");
  // "None" takes entry 1 and moves each colour up by one, which is why the Chem Display page
  // subtracts 1 before it asks for a pen colour.
  lists->Set(22016, (std::string("None;") + kColorEntries).c_str());
  lists->Set(21504, "Off;All Atoms;Heteroatoms;Hetero/Terminal;As Drawn;");
  lists->Set(21760, "Off;On;");
  lists->Set(25088, "None;Today's Date;String;Sketch;Calculation;");
}

int32_t RunDialog(QELWindowRecord* window) {
  PopupLists lists;
  SetBoxPopups(&lists);
  return QELDialogBox(window, kBoxPropertiesTemplate, BoxPropertiesProc);
}

}  // namespace

int32_t GetLastBoxPropertiesTab() { return g_lastTab; }
void SetLastBoxPropertiesTabForTest(int32_t tab) { g_lastTab = tab >= 0 && tab < kBoxPageCount ? tab : 0; }

// Opens the dialog only if index names a box that can be copied; otherwise it just cleans up. Mode
// 0 is full editing. Any other mode goes without the Field, Function and floating pages and
// without Next and Previous.
void EditBoxProperties(QELWindowRecord* window, QELGlobalHandle formHandle, int32_t index, int32_t mode) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (form == nullptr) return;
  ResetState();
  if (index >= 0 && index < form->count && FormObjAt(form, index)->kind == kObjBox && TakeCopy(FormObjAt(form, index))) {
    E().index = index;
    E().mode = mode;
    E().form = form;
    AddFieldKind(E().copy.box->display.fieldType, &E().kinds);
    int32_t field = E().copy.box->display.field;
    int32_t type = E().copy.box->display.fieldType;
    if (mode != 0) {
      if (g_lastTab == kBoxPageField || g_lastTab == kBoxPageFunction || g_lastTab == kBoxPageFloating ||
          (g_lastTab == kBoxPageChem && !IsGraphic(type))) {
        // The remembered tab would be disabled in this mode or for this type, so the dialog starts
        // on a page that is available.
        g_lastTab = kBoxPageDataLabel;
      }
    } else if (field < 0 || (g_lastTab == kBoxPageFloating && type != 10) ||
               (g_lastTab == kBoxPageChem && !IsGraphic(type))) {
      // A box without a field starts here whichever tab was used last, as does one whose type
      // cannot show the remembered tab.
      g_lastTab = kBoxPageField;
    }
    if (RunDialog(window) == 1) {
      // E().index is used instead of the index parameter because Next and Previous may have moved
      // to another box since the dialog opened.
      RenumberObjSequence(form, E().index, E().copy.sequence);
      FormObject* box = FormObjAt(form, E().index);
      ApplyBoxProperties(E(), box);
      // Read after ApplyBoxProperties, so the test sees the type the box has now.
      if (mode != 0 && IsGraphic(box->box != nullptr ? box->box->display.fieldType : 0)) {
        InvalidateBoxData(box, IsQueryMode(mode) ? 1 : 0);
      }
    }
  }
  // Runs while the form is still locked, so no state is left pointing at it once it is unlocked.
  // The repaint below follows a Cancel as well, as boxes written by Next or Previous may have
  // changed.
  ResetState();
  QELGlobalUnlock(formHandle);
  InvalidateFormArea(formHandle);
}

// The first selected box supplies the working copy, and each later one is compared with it to
// collect the differences and the kinds present. On OK the one copy is applied to box after box,
// together with those differences.
void EditSelectedBoxProperties(QELWindowRecord* window, QELGlobalHandle formHandle) {
  auto* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (form == nullptr) return;
  ResetState();
  E().several = true;
  E().form = form;
  for (int32_t i = 0; i < form->count; ++i) {
    FormObject* object = FormObjAt(form, i);
    if (object->kind != kObjBox || !(object->flags & kObjSelected)) continue;
    if (!E().haveCopy) {
      // Without a first copy there is nothing to compare with; haveCopy stays false and the dialog
      // is not opened.
      if (!TakeCopy(object)) break;
      AddFieldKind(E().copy.box->display.fieldType, &E().kinds);
    } else {
      CompareBoxProperties(E(), object);
    }
  }
  if (E().haveCopy) {
    // The remembered tab survives if at least one selected box is of a kind that can use it.
    if ((g_lastTab == kBoxPageChem && !(E().kinds & (kKindStructure | kKindReaction | kKindSketch))) ||
        (g_lastTab == kBoxPageFloating && !(E().kinds & kKindReaction))) {
      g_lastTab = kBoxPageField;
    }
    if (RunDialog(window) == 1) {
      for (int32_t i = 0; i < form->count; ++i) {
        FormObject* object = FormObjAt(form, i);
        if (object->kind == kObjBox && (object->flags & (kObjSelected | kObjTablePartSelected))) {
          ApplyBoxProperties(E(), object);
        }
      }
    }
  }
  ResetState();
  QELGlobalUnlock(formHandle);
  InvalidateFormArea(formHandle);
}
