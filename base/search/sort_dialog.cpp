// The Sort dialog: the levels of the database (the root and every parent
// field, depth first) with the sortable fields of each, and the
// instructions of a working copy of the sort for the next list.
#include "base/search/sort_dialog.h"

#include "base/browse/record_display.h"
#include "base/database/object_dialogs.h"
#include "base/forms/form_record.h"
#include "base/search/import_export.h"
#include "base/search/sort_objects.h"
#include "base/database/connection_dialogs.h"
#include "base/database/new_database.h"
#include "base/database/object_manager.h"
#include "base/definition/definition_text.h"
#include "base/definition/edit_definition.h"
#include "base/definition/vocabulary.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/page_layout.h"
#include "base/print/page_view.h"
#include "base/settings/settings_records.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "platform/win_types.h"
#include "base/triggers/base_event_state.h"
#include "base/database/field_choice.h"
#include "base/shell/form_window_record.h"
#include "base/shell/form_window_stack.h"
#include "core/controls/combo_boxes.h"
#include "core/controls/dialog_controls.h"
#include "core/controls/edit_selection.h"
#include "core/controls/list_boxes.h"
#include "core/dialogs/dialog_engine.h"
#include "core/files/resource_strings.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/window_ops.h"
#include "platform/byte_order.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdint>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lets the user edit a working copy of the sort for the next list, then stores it and, if asked,
// sorts the database by it. SortCommand builds the level tables, copies the sort and opens the
// dialog; OnCommand changes the copy and UpdateSortDialog recomputes buttons and title from it.
// All of this shares g_run, where level, field and selected are row positions, not database field
// numbers. The tables must exist before an instruction is read, because its path names are
// resolved against them. Cancel deletes the copy; other endings hand it over as the pending sort
// or drop it when it equals the attached one.
constexpr int32_t kHeaderBytes = 72;
// An instruction is two path texts of 264 bytes each, the level at 0 and the field at 264, then a
// 32-bit direction at 528.
constexpr int32_t kInstructionBytes = 536;
constexpr int32_t kByOffset = 264;
constexpr int32_t kAscendingOffset = 528;
constexpr int32_t kDescriptionOffset = 13;
constexpr int32_t kModifiedOffset = 56;
constexpr int32_t kNameMax = 30;
constexpr int32_t kPathMax = 200;
constexpr int32_t kMaxPerLevel = 3;
constexpr uint32_t kNestedFieldsFlag = 0x1000000;
constexpr int32_t kParentType = 8;

// fieldIds and fieldLines grow together and share their index, which is also the row in the field
// list box. A field of 0 is the root.
struct SortLevel {
  int32_t field;
  std::string line;                 // "!" or " ", blank, indent, "<NAME>"
  std::vector<int32_t> fieldIds;    // -1 for a line that cannot be sorted
  std::vector<std::string> fieldLines;
};

// order holds the number of the chosen radio button, not a flag. working is owned here until
// SortCommand deletes it or passes it on.
struct SortRun {
  QELGlobalHandle working = 0;
  std::vector<SortLevel> levels;
  int32_t level = 0;
  int32_t field = 0;
  int32_t order = kSortHighToLow;
  int32_t selected = 0;
  bool nested = false;
};
SortRun g_run;

// toupper is undefined for negative values, so characters above 127 go through unsigned char
// first.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string FieldName(int32_t field) {
  char name[64] = "";
  DSGetFieldName(name, field);
  std::string s = name;
  if (s.size() > static_cast<size_t>(kNameMax)) s.resize(kNameMax);
  return s;
}

// The buffer is one byte longer than the size passed on and starts zeroed, so the text ends
// properly even if all of size is filled.
std::string PathName(int32_t field, int32_t size = kPathMax) {
  std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
  DSGetPathName(text.data(), size, field);
  return text.data();
}

bool IsSortableField(int32_t field) {
  char name[64] = "";
  DSGetFieldName(name, field);
  return DSFieldIsSortable(field) && !DSHiddenName(name);
}

// The root and negative numbers count as depth 0 without asking the database.
int32_t Depth(int32_t field) { return field <= 0 ? 0 : DSGetFieldLevel(field); }

// Instruction fields read from the locked object.
struct Instruction {
  std::string each, by;
  bool ascending;
};

int32_t Count(QELGlobalHandle sort) { return sort != 0 ? SrtKeyCnt(sort) : 0; }

// A missing sort, an index out of range or a failed lock gives empty paths and ascending order.
// Instruction 1 starts at 72 + 536 = 608, with its field path at 872 and its direction at 1136.
// strnlen keeps a path that fills its 264 bytes from running into the next part, and the texts are
// copied before the unlock.
Instruction ReadInstruction(QELGlobalHandle sort, int32_t i) {
  Instruction out{"", "", true};
  if (sort == 0 || i < 0 || i >= Count(sort)) return out;
  auto* bytes = static_cast<const char*>(QELGlobalLock(sort));
  if (bytes == nullptr) return out;
  const char* at = bytes + kHeaderBytes + static_cast<ptrdiff_t>(kInstructionBytes) * i;
  out.each.assign(at, strnlen(at, kByOffset));
  out.by.assign(at + kByOffset, strnlen(at + kByOffset, kAscendingOffset - kByOffset));
  out.ascending = voka::GetLE32s(at + kAscendingOffset) != 0;
  QELGlobalUnlock(sort);
  return out;
}

// Without nesting, only the direct sortable children are listed, since parent fields are levels of
// their own. With nesting, the whole subtree is listed and parents appear as headings with id -1.
void AddFieldLines(SortLevel* level, int32_t parent, int32_t baseDepth) {
  for (int32_t child = DSGetFirstChild(parent); child > 0; child = DSGetSibling(child)) {
    bool isParent = DSGetFieldType(child) == kParentType;
    if (!g_run.nested) {
      if (!isParent && IsSortableField(child)) {
        level->fieldIds.push_back(child);
        level->fieldLines.push_back(FieldName(child));
      }
      continue;
    }
    // baseDepth stays that of the level through the recursion. A field one step below the level
    // gets 4 * 1 + 2 = 6 blanks, one two steps below gets 10.
    std::string indent(static_cast<size_t>(4 * (Depth(child) - baseDepth) + 2), ' ');
    if (isParent) {
      level->fieldIds.push_back(-1);
      level->fieldLines.push_back(indent + "<" + Upper(FieldName(child)) + ">");
      AddFieldLines(level, child, baseDepth);
    } else if (IsSortableField(child)) {
      level->fieldIds.push_back(child);
      level->fieldLines.push_back(indent + Upper(FieldName(child)));
    }
  }
}

// The level is stored before its child parents are visited, so the order is depth first with the
// root at index 0.
void AddLevels(int32_t field) {
  SortLevel level;
  level.field = field;
  int32_t k[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  bool sorted = DSGetSortParams(field, &k[0], &d[0], &k[1], &d[1], &k[2], &d[2]) != 0 && k[0] > 0;
  // Position 0 is reserved for the mark that SetLevelMark rewrites later; the indent starts after
  // the blank, so a level at depth 2 has 8 blanks before its name.
  level.line = std::string(sorted ? "!" : " ") + " " + std::string(static_cast<size_t>(4 * Depth(field)), ' ') + "<" +
               Upper(FieldName(field)) + ">";
  if (g_run.nested) {
    level.fieldIds.push_back(-1);
    level.fieldLines.push_back("<" + Upper(FieldName(field)) + ">");
  }
  AddFieldLines(&level, field, Depth(field));
  g_run.levels.push_back(level);
  for (int32_t child = DSGetFirstChild(field); child > 0; child = DSGetSibling(child))
    if (DSGetFieldType(child) == kParentType) AddLevels(child);
}

// A database without fields leaves the table empty, and SortCommand then opens no dialog and
// returns 0.
void BuildSortTables() {
  g_run.levels.clear();
  if (DSGetFieldTot() > 0) AddLevels(0);
}

int32_t LevelOfField(int32_t field) {
  for (size_t i = 0; i < g_run.levels.size(); ++i)
    if (g_run.levels[i].field == field) return static_cast<int32_t>(i);
  return -1;
}

// A path that matches no level falls back to 0, the root.
int32_t GetInstructionLevel(int32_t i) {
  int32_t level = LevelOfField(DSFieldFromPathName(ReadInstruction(g_run.working, i).each.c_str()));
  return level < 0 ? 0 : level;
}

// Returns the row in the level's field list, not the field number, so it can go straight into the
// list box or PutSortInstruction. A field not found there gives row 0.
int32_t GetInstructionField(int32_t i) {
  Instruction in = ReadInstruction(g_run.working, i);
  int32_t level = GetInstructionLevel(i);
  if (level >= static_cast<int32_t>(g_run.levels.size())) return 0;
  int32_t field = DSFieldFromPathName(in.by.c_str());
  const std::vector<int32_t>& ids = g_run.levels[static_cast<size_t>(level)].fieldIds;
  for (size_t p = 0; p < ids.size(); ++p)
    if (ids[p] == field) return static_cast<int32_t>(p);
  return 0;
}

int32_t GetInstructionOrder(int32_t i) {
  return ReadInstruction(g_run.working, i).ascending ? kSortLowToHigh : kSortHighToLow;
}

std::string LevelPath(int32_t level) {
  if (level < 0 || level >= static_cast<int32_t>(g_run.levels.size())) return "";
  return PathName(g_run.levels[static_cast<size_t>(level)].field);
}

// The one place where a row becomes a field number. -1 means either a row out of range or a
// heading line, so callers refuse both with one test.
int32_t FieldIdAt(int32_t level, int32_t field) {
  if (level < 0 || level >= static_cast<int32_t>(g_run.levels.size())) return -1;
  const std::vector<int32_t>& ids = g_run.levels[static_cast<size_t>(level)].fieldIds;
  return field >= 0 && field < static_cast<int32_t>(ids.size()) ? ids[static_cast<size_t>(field)] : -1;
}

// With no field path given, the result of SrtFindInstruction is used as the number of instructions
// on the level.
int32_t CountLevelInstructions(int32_t level) {
  if (g_run.working == 0) return 0;
  return SrtFindInstruction(g_run.working, LevelPath(level).c_str(), nullptr);
}

// Returns the index when field and order both match, and -2 when the field is already sorted in
// the other order. UpdateSortDialog depends on that difference: the first rules out Add and
// Replace, the second only Add.
int32_t FindSortInstruction(int32_t level, int32_t field, int32_t order) {
  int32_t id = FieldIdAt(level, field);
  if (id < 0 || g_run.working == 0) return -1;
  int32_t r = SrtFindInstruction(g_run.working, LevelPath(level).c_str(), PathName(id).c_str());
  if (r >= 0 && GetInstructionOrder(r) != order) return -2;
  return r;
}

void FillSortLevelCombo(QELWindowRecord* dialog) {
  QELComboBoxClearList(dialog, kSortLevelBox);
  for (const SortLevel& level : g_run.levels) QELComboBoxAddString(dialog, kSortLevelBox, level.line.c_str());
}

void FillSortFieldList(QELWindowRecord* dialog, int32_t level) {
  QELLBoxClearList(dialog, kSortFieldBox);
  if (level < 0 || level >= static_cast<int32_t>(g_run.levels.size())) return;
  for (const std::string& line : g_run.levels[static_cast<size_t>(level)].fieldLines)
    QELLBoxAddString(dialog, kSortFieldBox, line.c_str());
}

void FillSortInstructionList(QELWindowRecord* dialog) {
  QELLBoxClearList(dialog, kSortInstructionBox);
  for (int32_t i = 0; i < Count(g_run.working); ++i) {
    char text[600] = "";
    FormatSortInstruction(g_run.working, i, text, sizeof text);
    QELLBoxAddString(dialog, kSortInstructionBox, text);
  }
  if (Count(g_run.working) > 0) QELLBoxSetCurrent(dialog, kSortInstructionBox, g_run.selected);
}

void UpdateSortDialog(QELWindowRecord* dialog);

// level counts from 0 and the combo box from 1. The field is always put back to row 0, so a caller
// that wants another row must set it after this call.
void SelectSortLevel(QELWindowRecord* dialog, int32_t level) {
  g_run.level = level;
  QELComboBoxSetCurrent(dialog, kSortLevelBox, level + 1);
  FillSortFieldList(dialog, level);
  g_run.field = 0;
  QELLBoxSetCurrent(dialog, kSortFieldBox, 0);
  UpdateSortDialog(dialog);
}

// Only the first character of the line changes, and an unchanged mark costs nothing. A null dialog
// updates the table alone, for callers that refill the combo box afterwards. The selection is read
// before the item is replaced and set again after it.
void SetLevelMark(QELWindowRecord* dialog, int32_t level, char mark) {
  if (level < 0 || level >= static_cast<int32_t>(g_run.levels.size())) return;
  std::string& line = g_run.levels[static_cast<size_t>(level)].line;
  if (line.empty() || line[0] == mark) return;
  line[0] = mark;
  if (dialog == nullptr) return;
  int32_t current = QELComboBoxGetCurrent(dialog, kSortLevelBox);
  QELComboBoxReplaceItem(dialog, kSortLevelBox, level + 1, line.c_str());  // items count from 1
  QELComboBoxSetCurrent(dialog, kSortLevelBox, current);
}

void MarkSortLevel(QELWindowRecord* dialog, int32_t level) {
  SetLevelMark(dialog, level, CountLevelInstructions(level) != 0 ? '!' : ' ');
}

// Clears all marks before setting them, so a level whose last instruction is gone loses its "!".
// Instructions with an unknown level mark the root.
void MarkLevelsOfSort(QELWindowRecord* dialog) {
  for (size_t l = 0; l < g_run.levels.size(); ++l) SetLevelMark(dialog, static_cast<int32_t>(l), ' ');
  for (int32_t i = 0; i < Count(g_run.working); ++i) SetLevelMark(dialog, GetInstructionLevel(i), '!');
}

// A negative result of SrtReconcile is passed on to the report of dropped keys; otherwise the user
// sees nothing.
void ReportReconcile(QELWindowRecord* window, QELGlobalHandle sort) {
  int32_t r = SrtReconcile(sort);
  if (r < 0) ReportDroppedSortKeys(window, sort, r);
}

// Reconciles first, so the list is filled from the instructions that remain. The level, field and
// order of instruction 0 then become the current choice.
void ShowSortInstructions(QELWindowRecord* dialog) {
  SrtReconcile(g_run.working);
  g_run.selected = 0;
  FillSortLevelCombo(dialog);
  if (Count(g_run.working) > 0) {
    FillSortInstructionList(dialog);
    int32_t level = GetInstructionLevel(0);
    g_run.order = GetInstructionOrder(0);
    int32_t field = GetInstructionField(0);
    SelectSortLevel(dialog, level);
    // Must follow SelectSortLevel, which has just reset the field to row 0.
    g_run.field = field;
    QELLBoxSetCurrent(dialog, kSortFieldBox, field);
  } else {
    QELLBoxClearList(dialog, kSortInstructionBox);
    SelectSortLevel(dialog, 0);
    g_run.order = kSortHighToLow;
  }
  QELRadioButton(dialog, kSortHighToLow, kSortLowToHigh, g_run.order);
  // The update inside SelectSortLevel ran before the final field or order was set, so Add and
  // Replace are worked out once more.
  UpdateSortDialog(dialog);
}

void Enable(QELWindowRecord* dialog, int32_t id, bool on) {
  if (on) QELEnableControl(dialog, id);
  else QELDisableControl(dialog, id);
}

bool IsModified(QELGlobalHandle sort) { return sort != 0 && SrtIsModified(sort) != 0; }

// The description the object's header holds after its 13-byte name.
std::string SortDescription(QELGlobalHandle sort) {
  if (sort == 0) return "";
  const auto* bytes = static_cast<const char*>(QELGlobalLock(sort));
  std::string text = bytes != nullptr ? std::string(bytes + kDescriptionOffset, strnlen(bytes + kDescriptionOffset, 40)) : "";
  QELGlobalUnlock(sort);
  return text;
}

// Works out every button and the title afresh from the working copy and the list boxes, so
// commands need not track which buttons they affect. It also reads level and field back into
// g_run.
void UpdateSortDialog(QELWindowRecord* dialog) {
  int32_t count = Count(g_run.working);
  bool some = count > 0;
  Enable(dialog, kSortClearAll, true);
  Enable(dialog, kSortRestore, DSObjCnt(kSortObjectType, 0) != 0);
  Enable(dialog, kSortCalculated, g_run.nested);
  Enable(dialog, kSortDelete, some);
  Enable(dialog, kSortReplace, some);
  Enable(dialog, kSortSaveAs, some);
  std::string name = g_run.working != 0 ? SrtObjName(g_run.working) : "";
  bool storedTemporary = false;
  int32_t number = name.empty() ? -1 : DSGetObjNumberFromName(kSortObjectType, name.c_str());
  if (number >= 0) {
    int32_t flags = 0;
    DSGetObjInfo(number, &flags, nullptr, nullptr, 0);
    storedTemporary = (flags & 1) != 0;
  }
  // A sort can be saved under its name when the local file is writeable, or when the stored object
  // of that name has flag bit 1 set.
  Enable(dialog, kSortSave, some && (DSLocalFileIsWriteable() || storedTemporary));
  Enable(dialog, kSortSort, some);
  if (some) QELLBoxSetCurrent(dialog, kSortInstructionBox, g_run.selected);
  Enable(dialog, kSortUp, some && g_run.selected > 0);
  // With three instructions and the last one selected, 2 < 2 fails and Down is off.
  Enable(dialog, kSortDown, some && g_run.selected < count - 1);
  std::string title = name.empty() ? "<untitled>" : name;
  if (IsModified(g_run.working)) title += " *";
  std::string description = SortDescription(g_run.working);
  if (!description.empty()) title += "/" + description;
  g_run.level = std::max(0, QELComboBoxGetCurrent(dialog, kSortLevelBox) - 1);
  // Add needs room on the level: two instructions still allow a third, three do not. The tests
  // below only switch buttons off. An identical instruction or a heading line disables both, and
  // the same field in the other order leaves Replace as the way to turn it round.
  bool add = CountLevelInstructions(g_run.level) < kMaxPerLevel;
  bool replace = some;
  g_run.field = std::max(0, QELLBoxGetCurrent(dialog, kSortFieldBox));
  int32_t found = FindSortInstruction(g_run.level, g_run.field, g_run.order);
  if (found >= 0) add = replace = false;
  if (found == -2) add = false;
  if (FieldIdAt(g_run.level, g_run.field) < 0) add = replace = false;
  Enable(dialog, kSortAdd, add);
  Enable(dialog, kSortReplace, replace);
  QELSetWindowTitle(dialog, title.c_str());
}

// The focus and the default button move to Sort.
void FocusSort(QELWindowRecord* dialog) {
  QELSetDlgItemFocus(dialog, kSortSort);
  SendMessageA(dialog->window, DM_SETDEFID, kSortSort, 0);
}

// Swaps in a new object before the lists are refilled, because SelectSortLevel ends in
// UpdateSortDialog, which reads the working copy. The marks are blanked directly, as no
// instruction is left to derive them from.
void ClearWorkingSort(QELWindowRecord* dialog) {
  g_run.selected = 0;
  SrtDeleteObj(g_run.working);
  g_run.working = SrtNewObj();
  g_run.field = 0;
  for (SortLevel& level : g_run.levels) level.line[0] = ' ';
  FillSortLevelCombo(dialog);
  SelectSortLevel(dialog, 0);
  FillSortInstructionList(dialog);
}

// Moves by removing and inserting again. Moving row 2 up removes it there, inserts it at 1 and
// selects 1. Level, field and order are read first, because after the removal index r belongs to
// another instruction or to none.
void MoveInstruction(QELWindowRecord* dialog, int32_t step) {
  int32_t r = g_run.selected;
  int32_t count = Count(g_run.working);
  if ((step < 0 && r <= 0) || (step > 0 && r >= count - 1)) return;
  int32_t level = GetInstructionLevel(r), field = GetInstructionField(r), order = GetInstructionOrder(r);
  SrtRemoveInstruction(g_run.working, r);
  PutSortInstruction(dialog, field, order, level, kSortAdd, r + step);
  g_run.selected = r + step;
  FillSortInstructionList(dialog);
  // At either end UpdateSortDialog is about to disable the button just used, so the focus goes to
  // Sort first.
  if (g_run.selected == 0 || g_run.selected == count - 1) FocusSort(dialog);
}

// Cases that break fall through to UpdateSortDialog at the end. Those that return have no need of
// it: the level box has updated already, the dialog is ending, or the control is not handled here.
void OnCommand(QELWindowRecord* dialog, int32_t id, int32_t code) {
  switch (id) {
    case kSortLevelBox:
      if (code == CBN_SELCHANGE) SelectSortLevel(dialog, std::max(0, QELComboBoxGetCurrent(dialog, kSortLevelBox) - 1));
      return;
    case kSortFieldBox:
      g_run.field = std::max(0, QELLBoxGetCurrent(dialog, kSortFieldBox));
      // A double click counts as Add only while Add is enabled, so it obeys the same limit and
      // duplicate rules as the button.
      if (code == LBN_DBLCLK && QELIsControlEnabled(dialog, kSortAdd)) OnCommand(dialog, kSortAdd, 0);
      break;
    case kSortInstructionBox:
      g_run.selected = std::max(0, QELLBoxGetCurrent(dialog, kSortInstructionBox));
      if (code == LBN_DBLCLK) {
        int32_t field = GetInstructionField(g_run.selected);
        g_run.order = GetInstructionOrder(g_run.selected);
        SelectSortLevel(dialog, GetInstructionLevel(g_run.selected));
        // SelectSortLevel has reset the field to row 0, so the instruction's own field is set
        // after it.
        g_run.field = field;
        QELLBoxSetCurrent(dialog, kSortFieldBox, field);
        QELRadioButton(dialog, kSortHighToLow, kSortLowToHigh, g_run.order);
      }
      break;
    case kSortHighToLow:
    case kSortLowToHigh:
      g_run.order = id;
      QELRadioButton(dialog, kSortHighToLow, kSortLowToHigh, id);
      break;
    case kSortAdd:
      PutSortInstruction(dialog, g_run.field, g_run.order, g_run.level, kSortAdd, -1);
      MarkSortLevel(dialog, g_run.level);
      FillSortInstructionList(dialog);
      // The level now holds three instructions and Add will be disabled, so the focus moves on to
      // Sort.
      if (CountLevelInstructions(g_run.level) > 2) FocusSort(dialog);
      break;
    case kSortReplace: {
      int32_t r = g_run.selected;
      // The old level must be read before the replacement, since index r then holds the new
      // instruction. Both levels are marked again because the instruction may have moved from one
      // to the other.
      int32_t old = GetInstructionLevel(r);
      PutSortInstruction(dialog, g_run.field, g_run.order, g_run.level, kSortReplace, r);
      MarkSortLevel(dialog, old);
      MarkSortLevel(dialog, g_run.level);
      if (CountLevelInstructions(g_run.level) > 2) FocusSort(dialog);
      FillSortInstructionList(dialog);
      break;
    }
    case kSortDelete: {
      int32_t r = g_run.selected;
      // Selects the row above the deleted one: deleting row 2 selects 1, deleting row 0 stays at
      // 0. The level is looked up before the removal for the same reason as in Replace.
      g_run.selected = r < 1 ? 0 : r - 1;
      int32_t level = GetInstructionLevel(r);
      SrtRemoveInstruction(g_run.working, r);
      MarkSortLevel(dialog, level);
      if (Count(g_run.working) == 0) FocusSort(dialog);
      FillSortInstructionList(dialog);
      break;
    }
    case kSortUp: MoveInstruction(dialog, -1); break;
    case kSortDown: MoveInstruction(dialog, 1); break;
    case kSortClearAll: ClearWorkingSort(dialog); break;
    // Leaves the key field as the sole instruction and ends as if Sort had been pressed, so
    // SortCommand applies it at once.
    case kSortUnsort:
      ClearWorkingSort(dialog);
      AddKeyFieldInstruction(dialog);
      QELEndDialog(dialog, kSortSort);
      return;
    case kSortCalculated:
      if (EditDatabaseDefinition(dialog)) {
        // An edited definition may have removed or added fields. The instructions are therefore
        // reconciled before the tables are rebuilt, and the marks are then set from the working
        // copy instead of the database's sort. The null dialog fits because the combo box is
        // refilled next.
        ReportReconcile(dialog, g_run.working);
        BuildSortTables();
        MarkLevelsOfSort(nullptr);
        FillSortLevelCombo(dialog);
        // The level count may have shrunk, so the old level is limited to the last one.
        SelectSortLevel(dialog, std::min<int32_t>(g_run.level, static_cast<int32_t>(g_run.levels.size()) - 1));
      }
      break;
    case kSortSaveAs: SaveSortObject(dialog, g_run.working, 1); break;
    case kSortSave: SaveSortObject(dialog, g_run.working, 0); break;
    case kSortRestore: {
      if (!AskSaveModifiedSort(dialog, g_run.working)) break;
      char name[16] = "";
      int32_t keep = 0;
      if (!SelectObjectDialog(dialog, kSortObjectType, name, 13, &keep)) break;
      QELGlobalHandle restored = DBRestoreSort(name);
      if (restored == 0) break;
      // The old copy is deleted only once the restored sort is in hand; a cancel or a failed
      // restore leaves it untouched.
      SrtDeleteObj(g_run.working);
      g_run.working = restored;
      int32_t r = SrtReconcile(restored);
      if (r < 0) ReportDroppedSortKeys(dialog, restored, r);
      else MarkLevelsOfSort(dialog);
      ShowSortInstructions(dialog);
      break;
    }
    case kSortSort:
    case IDOK: QELEndDialog(dialog, kSortSort); return;
    case kSortClose: QELEndDialog(dialog, kSortClose); return;
    case IDCANCEL: QELEndDialog(dialog, IDCANCEL); return;
    default: return;
  }
  UpdateSortDialog(dialog);
}

}  // namespace

QELGlobalHandle SortDialogWorkingSort() { return g_run.working; }

// The field path is shown without its level part: the first characters, as many as the trimmed
// level path has, are cut off. A level path of 4 characters and a field path of 9 leave the last
// 5, and a field path that is not longer leaves nothing. Text beyond size is cut.
void FormatSortInstruction(QELGlobalHandle sort, int32_t i, char* out, int32_t size) {
  Instruction in = ReadInstruction(sort, i);
  std::string each = in.each;
  size_t first = each.find_first_not_of(' ');
  each = first == std::string::npos ? "" : each.substr(first);
  std::string by = in.by.size() > each.size() ? in.by.substr(each.size()) : "";
  char piece[64] = "";
  std::string text;
  QELLoadString(5619, piece, sizeof piece);
  text += piece;
  text += each;
  QELLoadString(5620, piece, sizeof piece);
  text += piece;
  text += by;
  text += ' ';
  QELLoadString(in.ascending ? 5622 : 5621, piece, sizeof piece);
  text += piece;
  std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
}

// field and level are table rows, and a heading row is refused. For Add, a negative index appends
// and any other inserts there; Replace always needs an index. The affected instruction becomes the
// selected one.
void PutSortInstruction(QELWindowRecord*, int32_t field, int32_t order, int32_t level, int32_t how, int32_t index) {
  int32_t id = FieldIdAt(level, field);
  if (g_run.working == 0 || id == -1) return;
  std::string each = LevelPath(level);
  std::string by = PathName(id);
  int32_t ascending = order != kSortHighToLow ? 1 : 0;
  if (how == kSortAdd) {
    if (index < 0) {
      if (SrtAddInstruction(g_run.working, each.c_str(), by.c_str(), ascending) < 0) {
        // A negative result is taken as a lack of room: the object is resized by 1 and the call
        // repeated. The new handle must replace g_run.working, and if resizing fails the old one
        // stays in use.
        QELGlobalHandle grown = SrtResizeObj(g_run.working, 1);
        if (grown == 0) return;
        g_run.working = grown;
        SrtAddInstruction(g_run.working, each.c_str(), by.c_str(), ascending);
      }
      g_run.selected = Count(g_run.working) - 1;
    } else {
      if (SrtInsertInstruction(g_run.working, index, each.c_str(), by.c_str(), ascending) < 0) {
        QELGlobalHandle grown = SrtResizeObj(g_run.working, 1);
        if (grown == 0) return;
        g_run.working = grown;
        SrtInsertInstruction(g_run.working, index, each.c_str(), by.c_str(), ascending);
      }
      g_run.selected = index;
    }
  } else if (how == kSortReplace) {
    // Removing first frees a place, so this insert has no resize step.
    SrtRemoveInstruction(g_run.working, index);
    SrtInsertInstruction(g_run.working, index, each.c_str(), by.c_str(), ascending);
    g_run.selected = index;
  }
}

// Adds the key field in ascending order under its parent, or under the root when the parent is
// negative. It leaves the selection and list boxes alone, which suits its caller here, as that
// ends the dialog right after.
int32_t AddKeyFieldInstruction(QELWindowRecord*) {
  int32_t key = -1;
  if (!DSKeyField(&key) || g_run.working == 0) return 0;
  int32_t parent = DSGetFieldParent(key);
  std::string each = PathName(parent < 0 ? 0 : parent, 120);
  std::string by = PathName(key, 120);
  int32_t r = SrtAddInstruction(g_run.working, each.c_str(), by.c_str(), 1);
  if (r < 0) {
    QELGlobalHandle grown = SrtResizeObj(g_run.working, 1);
    if (grown == 0) return 0;
    g_run.working = grown;
    r = SrtAddInstruction(g_run.working, each.c_str(), by.c_str(), 1);
  }
  return r >= 0 ? 1 : 0;
}

int32_t SortDlgProc(QELEvent* event) {
  QELWindowRecord* dialog = event->record;
  if (event->message == WM_INITDIALOG) {
    ShowSortInstructions(dialog);
    return 1;
  }
  if (event->message != WM_COMMAND) return 0;
  OnCommand(dialog, LOWORD(event->wparam), HIWORD(event->wparam));
  return 1;
}

// Returns 1 for every ending but Cancel, including Close, which stores the sort without running
// it. Returns 0 on Cancel or when there are no levels.
int32_t SortCommand(QELWindowRecord* window, FormWindowRecord* record, int32_t dataSet, int32_t redraw, int32_t) {
  QELWaitCursor();
  int32_t toggle = DSGetSortToggle();
  // The sort toggle is on only while the tables are built, when AddLevels reads the sort
  // parameters, and is then put back as it was.
  DSSetSortToggle(1);
  // Resets the shared state so that nothing from an earlier run of the dialog remains.
  g_run = SortRun{};
  g_run.nested = DSRemote() && DSGetDDflag(kNestedFieldsFlag) == 0;
  BuildSortTables();
  DSSetSortToggle(toggle);
  QELResetCursor();
  int32_t result = 0;
  if (!g_run.levels.empty()) {
    // Editing a copy is what lets Cancel discard everything; without a sort to copy, the dialog
    // starts with an empty one.
    g_run.working = SrtCopyObj(SrtGetSrtForNextList());
    if (g_run.working == 0) g_run.working = SrtNewObj();
    int32_t d = QELDialogBox(window, kSortDialog, SortDlgProc);
    if (d != IDCANCEL) {
      ReportReconcile(window, g_run.working);
      // SrtSetPending returns the previous pending sort, which is deleted here. A copy equal to
      // the attached sort is not needed, so pending is cleared and the copy deleted; otherwise
      // pending takes the copy over. Either way the handle is no longer ours and is zeroed below.
      if (SrtIsSame(SrtGetAttached(), g_run.working)) {
        SrtDeleteObj(SrtSetPending(0));
        SrtDeleteObj(g_run.working);
      } else {
        SrtDeleteObj(SrtSetPending(g_run.working));
      }
      g_run.working = 0;
      if (d == kSortSort) {
        SrtAttachPendingToDB();
        int32_t keys = SrtKeyCnt(SrtGetAttached());
        // Both toggles follow the attached sort: keys with the toggle off turn them on, no keys
        // with the current toggle on turn them off. In other cases they stay as they are.
        if (keys != 0 && !DSGetSortToggle()) {
          DSSetSortCurrToggle(1);
          DSSetSortToggle(1);
        } else if (keys == 0 && DSGetSortCurrToggle()) {
          DSSetSortCurrToggle(0);
          DSSetSortToggle(0);
        }
        FormWindowRecord* pushed = PushFormWindow(window);
        DSSort(0);
        PopFormWindow(pushed);
        QELWaitCursor();
        // A form in query mode shows no record that the new order could change, so only the other
        // modes are redrawn.
        if (record != nullptr && record->mode != kModeQuery) RedisplayFormRecord(record->form, dataSet, 0, redraw);
        QELResetCursor();
      }
      result = 1;
    } else {
      SrtDeleteObj(g_run.working);
      g_run.working = 0;
    }
  }
  g_run.levels.clear();
  return result;
}
