// The two views of a field choice: the database's fields and the chosen
// ones, filled into tree controls (the Export Fields dialog) or list boxes
// (a PL program's own dialog), and the commands that move fields between
// them. Each entry's item data is its position in the run's field array,
// so a tree and a list answer the same way.
#include "base/database/field_choice.h"
#include "base/database/field_choice_state.h"

#include "core/controls/dialog_controls.h"
#include "core/controls/tree_lists.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/memory/small_alloc.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_types.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// Lets the user pick fields by keeping two views over one store: the mark flag on each database
// field is the choice, and the chosen view is rebuilt from those marks after a command changes
// them. A fill walks the field tree from the root and records each shown field in an array of
// g_run, and a selected entry leads back to its field through its position there. The modal export
// dialog and the lists of a PL dialog share this machinery, the former on a temporary g_run.
// Switches must be set before a fill, since the walk reads them, and the available view must be
// filled before the chosen one, whose key field fallback looks at it.
enum : int32_t {
  kExportDialog = 4537,
  kAddButton = 27,
  kRemoveButton = 28,
  kFieldsTree = 29,
  kChosenTree = 30,
  kLabelText = 31,
  kHelpButton = 98,
  kNoKeyField = 5221,
  kNoReactionsInSD = 5254,
  kMaxIndent = 169,
  kEntryMax = 200,
  kReactionType = 10,
};

// The two arrays map an entry's position to its field and have to match what the controls show, so
// they are replaced together with the control's content. parentsPerLevel is indexed by tree level.
// A control id of 0 means that the dialog has no such button.
struct ChoiceRun {
  std::vector<int32_t> available;
  std::vector<int32_t> chosen;
  std::vector<int32_t> parentsPerLevel;
  int32_t availableLeaves = 0;
  int32_t chosenLeaves = 0;
  int32_t keyField = -1;
  bool keyRequired = false;
  int32_t availableId = 0, chosenId = 0, addId = 0, removeId = 0, addAllId = 0, removeAllId = 0;
  bool databaseFieldsMode = false;
  std::string label;
};

ChoiceRun g_run;
FieldChoiceSwitches g_switches;

bool Marked(int32_t field) { return (DSGetFieldFlags(field) & kFieldMarkFlag) != 0; }

// Declared early because RefillAt and the export dialog call it before its body, which stands
// further down in this same unnamed namespace.
void RefillChosen(QELWindowRecord* dialog, int32_t chosenControl, int32_t field, int32_t removeControl, bool select);

// The arguments of one fill, passed by reference through the recursion so that the entry list and
// the leaf count grow across all levels. out belongs to the caller.
struct Fill {
  QELWindowRecord* dialog;
  int32_t control;
  int32_t mask;
  int32_t filter;
  int32_t includeReserved;
  std::vector<int32_t>* out;
  int32_t leaves;
  size_t room;
};

// Builds the line shown for a field: three spaces per level, then the name, in capitals and angle
// brackets for a parent and in small letters for a leaf. With the default switches a parent Group
// at level 1 becomes three spaces and <GROUP>, and a leaf Name at level 2 becomes six spaces and
// name.
std::string EntryText(int32_t field, bool parent) {
  char name[32] = "";
  DSGetFieldInfo(field, name, nullptr, nullptr, nullptr);
  if (g_switches.externalNames) DSGetAltName(name, field, 1);
  int32_t indent = 0;
  if (g_switches.indent) {
    int32_t level = DSGetFieldLevel(field);
    // Level 56 still gives 168 spaces; level 57 and above, or a negative level, falls back to the
    // cap of 169, which also keeps the multiplication from overflowing.
    indent = level < 0 || level > kMaxIndent / 3 ? kMaxIndent : level * 3;
  }
  std::string text = name;
  if (g_switches.caseChange) {
    for (char& c : text) {
      // The cast comes first because toupper and tolower are undefined for negative values, which
      // a plain char above 127 can have.
      auto u = static_cast<unsigned char>(c);
      c = static_cast<char>(parent ? std::toupper(u) : std::tolower(u));
    }
    // Brackets are added while the line stays below 200 characters with them, so the cut further
    // down cannot take off the closing one.
    if (parent && static_cast<size_t>(indent) + text.size() < 198) text = "<" + text + ">";
  }
  std::string entry(static_cast<size_t>(indent), ' ');
  entry += text;
  if (entry.size() > kEntryMax) entry.resize(kEntryMax);
  return entry;
}

// Walks the tree in display order, a field before its children. A field refused by one of the
// early returns takes its whole subtree with it, whereas a field that is merely not shown still
// lets its children through, and these are attached to the nearest shown ancestor.
void AddFieldTreeItems(Fill& f, int32_t field, HTREEITEM parentItem, int32_t depth) {
  // Both limits end the recursion if the links between fields should form a loop.
  if (depth > kDSMaxFields || f.out->size() >= f.room) return;
  // With the mark flag as mask, a marked leaf is reached only through marked ancestors; MarkField
  // keeps them marked for this reason.
  if (f.mask != 0 && (DSGetFieldFlags(field) & f.mask) == 0) return;
  bool parent = DSIsParentType(field) != 0;
  bool shown = true;
  bool descend = true;
  if (f.filter == -2) {
    // Filter -2 shows the root and the leaves directly under it. A parent at that level is neither
    // shown nor entered.
    shown = field == 0 || (!parent && DSGetFieldParent(field) == 0);
    descend = field == 0;
  } else if (f.filter >= 0 && !DSIsParent(f.filter, field)) {
    // An ancestor of the chosen subtree is passed through, not shown.
    if (!DSIsParent(field, f.filter)) return;
    shown = false;
  }
  char name[32] = "";
  DSGetFieldInfo(field, name, nullptr, nullptr, nullptr);
  if (!parent && !FieldTypeAllowed(field)) return;
  if (!g_switches.showHidden && DSHiddenName(name)) return;
  if (!f.includeReserved && DSReservedName(name)) return;
  // This also holds for the root: when no leaf in the database can be chosen, the view stays
  // empty.
  if (parent && !HasChoosableLeaf(field)) return;
  if (parent && g_switches.hideParents) shown = false;
  HTREEITEM item = parentItem;
  if (shown) {
    std::string text = EntryText(field, parent);
    // Taken before the push, so it equals the index the field is about to get: the first entry has
    // 0, the next 1.
    auto position = static_cast<LPARAM>(f.out->size());
    f.out->push_back(field);
    if (!parent) ++f.leaves;
    item = reinterpret_cast<HTREEITEM>(QELAddTreeViewItem(f.dialog, f.control, text.data(), 0, parentItem, position));
  }
  if (descend) {
    int32_t guard = 0;
    // Field 0 is the root and cannot be a child, so a value of 0 or less ends the siblings.
    for (int32_t child = DSGetFirstChild(field); child > 0 && guard <= kDSMaxFields;
         child = DSGetSibling(child), ++guard) {
      AddFieldTreeItems(f, child, item, depth + 1);
    }
  }
  // Expanded after the recursion, when the children are already in the control.
  if (shown && parent && item) QELTreeViewExpand(f.dialog, f.control, item);
}

// Empties the array but not the control, so the caller clears the control first; entries left from
// an earlier fill would carry positions that now belong to other fields.
void FillInto(QELWindowRecord* dialog, int32_t control, int32_t mask, int32_t filter, int32_t includeReserved,
              std::vector<int32_t>* out, int32_t* leaves) {
  out->clear();
  Fill f{dialog, control, mask, filter, includeReserved, out, 0, static_cast<size_t>(DSGetFieldTot()) + 50};
  // Redrawing is off while the entries go in and is switched on again before the update.
  QELTreeViewRedraw(dialog, control, 0);
  AddFieldTreeItems(f, 0, nullptr, 0);
  if (!out->empty()) QELTreeViewSetCurrent(dialog, control, 0);
  QELTreeViewRedraw(dialog, control, 1);
  QELTreeViewUpdate(dialog, control);
  if (leaves) *leaves = f.leaves;
}

// The field of the selected entry, -1 when none.
int32_t SelectedField(QELWindowRecord* dialog, int32_t control, const std::vector<int32_t>& fields,
                      int32_t* position = nullptr) {
  // position is written only when a field is found, so callers preset it. With fields {0, 3, 7}
  // and current entry 2 the result is 7 and position becomes 2.
  if (!dialog || !control || fields.empty()) return -1;
  LPARAM at = QELTreeViewGetCurrent(dialog, control);
  if (at < 0 || at >= static_cast<LPARAM>(fields.size())) return -1;
  if (position) *position = static_cast<int32_t>(at);
  return fields[static_cast<size_t>(at)];
}

void SelectPosition(QELWindowRecord* dialog, int32_t control, const std::vector<int32_t>& fields, int32_t position) {
  // Besides having nothing to select, an empty array would give clamp an upper bound of -1 below
  // its lower bound of 0, which is undefined.
  if (fields.empty()) return;
  position = std::clamp(position, 0, static_cast<int32_t>(fields.size()) - 1);
  QELTreeViewSetCurrent(dialog, control, position);
}

// The test for field >= 0 keeps "nothing selected" (-1) from matching a key field that is still at
// its default of -1.
bool IsRequiredKey(int32_t field) { return g_run.keyRequired && field >= 0 && field == g_run.keyField; }

void ClearAllMarks() { DSClearChildFlags(0, kFieldMarkFlag); }

// After a removal: the same position, at most the last entry.
void RefillAt(QELWindowRecord* dialog, int32_t position) {
  // No field is selected by the refill itself, because the removed one is gone; the position
  // decides on the next line.
  RefillChosen(dialog, g_run.chosenId, -1, g_run.removeId, false);
  SelectPosition(dialog, g_run.chosenId, g_run.chosen, position);
}

// --- Export Fields -------------------------------------------------------

void InitExportDialog(QELWindowRecord* d) {
  int32_t leaves = 0;
  QELTreeViewClearList(d, kFieldsTree);
  FillInto(d, kFieldsTree, 0, GetwholeTreeOk() ? -1 : -2, 0, &g_run.available, &leaves);
  g_run.availableLeaves = leaves;
  // Passes 0 for the Remove button because its state depends on the selected entry as well, which
  // is looked up below.
  RefillExportTree(d, kChosenTree, -1, 0);
  // The buttons follow the entries selected at opening, as they follow
  // every later selection: the first database entry can be added at once.
  QELToggleControl(d, kAddButton, SelectedField(d, kFieldsTree, g_run.available) >= 0);
  int32_t chosen = SelectedField(d, kChosenTree, g_run.chosen);
  QELToggleControl(d, kRemoveButton, chosen >= 0 && !IsRequiredKey(chosen));
  if (g_run.databaseFieldsMode) {
    SetWindowTextA(d->window, "Database Fields");
    QELHideControl(d, kHelpButton);
    QELSetDlgItemText2(d, kLabelText, g_run.label.c_str());
  }
}

// Returns 1 for a message it has dealt with and 0 for others. For the two trees, code 1 reports a
// new selection and code 2 a double-click.
int32_t ExportFieldsDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitExportDialog(d);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  switch (id) {
    case kFieldsTree: {
      int32_t field = SelectedField(d, kFieldsTree, g_run.available);
      if (code == 1) QELToggleControl(d, kAddButton, field >= 0);
      if (code != 2 || field < 0) return 1;
      // A double-click toggles the mark, so a required key that is already chosen has to be turned
      // away before the toggle would remove it.
      if (IsRequiredKey(field) && Marked(field)) return 1;
      // Read before the refill replaces the chosen array. It stays 0 when nothing is selected
      // there, which then selects the first entry.
      int32_t previous = 0;
      SelectedField(d, kChosenTree, g_run.chosen, &previous);
      MarkField(field, kMarkToggle);
      // After an addition the new field is selected; after a removal the selection stays where it
      // was, at most on the last entry.
      if (Marked(field)) {
        RefillExportTree(d, kChosenTree, field, kRemoveButton);
      } else {
        RefillChosen(d, kChosenTree, -1, kRemoveButton, false);
        SelectPosition(d, kChosenTree, g_run.chosen, previous);
      }
      return 1;
    }
    case kChosenTree: {
      int32_t field = SelectedField(d, kChosenTree, g_run.chosen);
      if (code == 1) QELToggleControl(d, kRemoveButton, field >= 0 && !IsRequiredKey(field));
      // Runs the Remove branch through the window, so a double-click meets the same key check as
      // the button.
      if (code == 2) SendMessageA(d->window, WM_COMMAND, kRemoveButton, 0);
      return 1;
    }
    case kAddButton: {
      int32_t field = SelectedField(d, kFieldsTree, g_run.available);
      if (field < 0) return 1;
      MarkField(field, kMarkSet);
      RefillExportTree(d, kChosenTree, field, kRemoveButton);
      return 1;
    }
    case kRemoveButton: {
      int32_t position = 0;
      int32_t field = SelectedField(d, kChosenTree, g_run.chosen, &position);
      // Checked here although the button is disabled for the key, since a double-click in the
      // chosen tree sends this command regardless of the button's state.
      if (field < 0 || IsRequiredKey(field)) return 1;
      MarkField(field, kMarkClear);
      RefillChosen(d, kChosenTree, -1, kRemoveButton, false);
      SelectPosition(d, kChosenTree, g_run.chosen, position);
      return 1;
    }
    case IDCANCEL:
    case IDOK: {
      // Clearing comes before the lookup, so after Cancel no marked field is found. After OK the
      // marks stay on the fields as the result, and 1 is returned if a field directly under the
      // root is marked.
      if (id == IDCANCEL) ClearAllMarks();
      int32_t first = FirstMarkedTopField();
      g_run.available.clear();
      g_run.chosen.clear();
      g_run.parentsPerLevel.clear();
      QELEndDialog(d, first >= 0 && id == IDOK ? 1 : 0);
      return 1;
    }
    default:
      return 0;
  }
}

// The dialog runs on a run of its own: a PL program's lists keep theirs.
int32_t RunExportDialog(QELWindowRecord* window, bool keyRequired, int32_t keyField, const char* label) {
  // The moved-from run is given a fresh value below before anything reads it. The switches are a
  // plain copy and return with it once the modal dialog has closed.
  ChoiceRun saved = std::move(g_run);
  FieldChoiceSwitches savedSwitches = g_switches;
  g_switches = FieldChoiceSwitches{};
  g_run = ChoiceRun{};
  g_run.availableId = kFieldsTree;
  g_run.chosenId = kChosenTree;
  g_run.addId = kAddButton;
  g_run.removeId = kRemoveButton;
  g_run.keyRequired = keyRequired;
  g_run.keyField = keyField;
  // The pointer decides the mode, not the text: an empty label still gives the Database Fields
  // form.
  g_run.databaseFieldsMode = label != nullptr;
  if (label) g_run.label = label;
  int32_t result = QELDialogBox(window, kExportDialog, ExportFieldsDlgProc);
  g_run = std::move(saved);
  g_switches = savedSwitches;
  return result;
}

}  // namespace

// Hands out the live object, so the mark rules see a changed switch at once.
FieldChoiceSwitches& ChoiceSwitches() { return g_switches; }
std::vector<int32_t>& ChoiceParentsPerLevel() { return g_run.parentsPerLevel; }

// The vector grows as deeper levels turn up, so its size is the deepest counted level plus one.
// Parents at levels 0, 1 and 1 give {1, 2}; leaves are skipped, and entries without a parent leave
// it empty.
void CountParentsPerLevel(const std::vector<int32_t>& fields) {
  g_run.parentsPerLevel.clear();
  for (int32_t field : fields) {
    if (!DSIsParentType(field)) continue;
    int32_t level = DSGetFieldLevel(field);
    if (level < 0 || level > kDSMaxFields) continue;
    if (g_run.parentsPerLevel.size() <= static_cast<size_t>(level))
      g_run.parentsPerLevel.resize(static_cast<size_t>(level) + 1, 0);
    ++g_run.parentsPerLevel[static_cast<size_t>(level)];
  }
}

int32_t* FillFieldTree(QELWindowRecord* dialog, int32_t control, int32_t flagMask, int32_t parentFilter,
                       int32_t includeReserved, int32_t* count, int32_t* leafCount) {
  std::vector<int32_t> fields;
  int32_t leaves = 0;
  FillInto(dialog, control, flagMask, parentFilter, includeReserved, &fields, &leaves);
  // One element more than there are entries, for the closing -1. If the allocation fails the
  // control is filled all the same and the counts are still set, so the caller has to test the
  // returned pointer and not the count.
  auto* array = static_cast<int32_t*>(qelmalloc(static_cast<int32_t>((fields.size() + 1) * sizeof(int32_t))));
  if (array) {
    std::copy(fields.begin(), fields.end(), array);
    array[fields.size()] = -1;
  }
  if (count) *count = static_cast<int32_t>(fields.size());
  if (leafCount) *leafCount = leaves;
  return array;
}

// Entry point for callers outside the unnamed namespace; it selects an entry after the refill,
// where RefillChosen leaves that to its last argument.
void RefillExportTree(QELWindowRecord* dialog, int32_t chosenControl, int32_t field, int32_t removeControl) {
  RefillChosen(dialog, chosenControl, field, removeControl, true);
}

namespace {

// Rebuilds the chosen view from the marks, so it has to run after each change of marks that the
// user should see. It reads g_run.available for the key field, which therefore must be filled by
// then.
void RefillChosen(QELWindowRecord* dialog, int32_t chosenControl, int32_t field, int32_t removeControl, bool select) {
  auto fill = [&] {
    QELTreeViewClearList(dialog, chosenControl);
    FillInto(dialog, chosenControl, kFieldMarkFlag, -1, GetbAllowReservedFields(), &g_run.chosen,
             &g_run.chosenLeaves);
    // Counted anew with each fill, since IsLevelAlreadyChosen judges the next addition by these
    // numbers.
    CountParentsPerLevel(g_run.chosen);
  };
  fill();
  // A required key field is never left out: an empty choice gets it back.
  if (g_run.chosen.empty() && !g_run.available.empty() && g_run.keyRequired && g_run.keyField >= 0 &&
      !Marked(g_run.keyField)) {
    MarkField(g_run.keyField, kMarkSet);
    fill();
  }
  if (select) {
    // A field that is not in the view, such as -1, selects the first entry.
    auto at = std::find(g_run.chosen.begin(), g_run.chosen.end(), field);
    SelectPosition(dialog, chosenControl, g_run.chosen,
                   at == g_run.chosen.end() ? 0 : static_cast<int32_t>(at - g_run.chosen.begin()));
  }
  // With 0 the button is left alone; AddChosen relies on UpdateFieldChoiceButtons to set it
  // afterwards.
  if (removeControl) QELToggleControl(dialog, removeControl, !g_run.chosen.empty());
}

// Derives the button states from the current selections and the run's counts, so it must follow
// the refill. The result is 1, except that a dialog with a Remove All button gets 0 while nothing
// is chosen.
int32_t UpdateFieldChoiceButtons(QELWindowRecord* dialog) {
  bool singleOk = !g_switches.singleField || g_run.chosenLeaves == 0;
  int32_t selected = SelectedField(dialog, g_run.availableId, g_run.available);
  // In single-field mode an empty choice is the whole condition besides a selection; otherwise the
  // field must be unmarked and pass the one-branch rule.
  bool add = singleOk && selected >= 0 &&
             (g_switches.singleField || (!Marked(selected) && !IsLevelAlreadyChosen(selected)));
  QELToggleControl(dialog, g_run.addId, add);
  int32_t removable = SelectedField(dialog, g_run.chosenId, g_run.chosen);
  QELToggleControl(dialog, g_run.removeId, removable >= 0 && !IsRequiredKey(removable));
  int32_t result = 1;
  if (g_run.addAllId) {
    // Add All needs something left to add: with 6 available entries it is on at 4 chosen and off
    // at 6. In single-field mode it is on with at most one available leaf.
    bool room = g_switches.singleField ? g_run.availableLeaves < 2 : g_run.chosen.size() < g_run.available.size();
    bool addAll = singleOk && room && !IsLevelAlreadyChosen(0);
    QELToggleControl(dialog, g_run.addAllId, addAll);
  }
  if (g_run.removeAllId) {
    result = g_run.chosen.empty() ? 0 : 1;
    QELToggleControl(dialog, g_run.removeAllId, result);
  }
  return result;
}

// Adds the field unless the single-field or one-branch rule refuses it.
void AddChosen(QELWindowRecord* dialog, int32_t field) {
  // The rules are tested here as well as for the button, because a double-click in the available
  // list arrives without regard to the Add button's state.
  if (g_switches.singleField && g_run.chosenLeaves > 0) return;
  if (field < 0 || IsLevelAlreadyChosen(field)) return;
  if (IsRequiredKey(field) && Marked(field)) return;
  MarkField(field, kMarkSet);
  RefillExportTree(dialog, g_run.chosenId, field, 0);
}

void RemoveChosen(QELWindowRecord* dialog) {
  // The position is fetched before the mark goes, because the refill rebuilds the array. Removing
  // the last of four leaves, position 3, selects position 2 afterwards.
  int32_t position = 0;
  int32_t field = SelectedField(dialog, g_run.chosenId, g_run.chosen, &position);
  if (field < 0 || IsRequiredKey(field)) return;
  MarkField(field, kMarkClear);
  RefillAt(dialog, position);
}

// Sets the control ids back to 0 too, so FieldChoiceEvent matches no control until the next
// InitFieldChoice.
void ResetRun() {
  g_run = ChoiceRun{};
  g_switches = FieldChoiceSwitches{};
}

}  // namespace

int32_t ShowExportFieldsDialog(QELWindowRecord* window, int32_t wholeTree, int32_t keyRequired) {
  int32_t key = -1;
  // The key is looked up before any switch changes, so this early return has nothing to restore.
  if (keyRequired && !DSKeyField(&key)) {
    QELErrorWindow(window, kNoKeyField, nullptr, nullptr);
    return 0;
  }
  SetwholeTreeOk(wholeTree);
  int32_t allowReserved = GetbAllowReservedFields();
  SetbAllowReservedFields(0);
  // With the root level alone open to choice, a parent marked earlier would not be shown, yet
  // FirstMarkedTopField would still find it and report a choice.
  if (!wholeTree) {
    int32_t guard = 0;
    for (int32_t child = DSGetFirstChild(0); child > 0 && guard <= kDSMaxFields; child = DSGetSibling(child), ++guard)
      if (DSIsParentType(child)) DSClearChildFlags(child, kFieldMarkFlag);
  }
  int32_t result = RunExportDialog(window, keyRequired != 0, key, nullptr);
  SetbAllowReservedFields(allowReserved);
  SetwholeTreeOk(1);
  // Results of the dialog call other than 1 count as not confirmed.
  return result == 1 ? 1 : 0;
}

int32_t ShowDatabaseFieldsDialog(QELWindowRecord* window, const char* label) {
  SetwholeTreeOk(1);
  // A null label becomes an empty text because RunExportDialog takes null to mean the plain export
  // form.
  return RunExportDialog(window, false, -1, label ? label : "");
}

int32_t CheckReactionsForSDfile(QELWindowRecord* window) {
  int32_t guard = 0;
  for (int32_t child = DSGetFirstChild(0); child > 0 && guard <= kDSMaxFields; child = DSGetSibling(child), ++guard) {
    if (Marked(child) && DSGetFieldType(child) == kReactionType) {
      QELErrorWindow(window, kNoReactionsInSD, nullptr, nullptr);
      ClearAllMarks();
      return 0;
    }
  }
  return 1;
}

int32_t InitFieldChoice(QELWindowRecord* dialog, int32_t flags, int32_t available, int32_t chosen, int32_t add,
                        int32_t remove, int32_t addAll, int32_t removeAll) {
  // Done before the checks, so after either error return the run has no controls and later events
  // are ignored.
  ResetRun();
  if (!available || !chosen || !add || !remove) return -2;
  g_run.keyRequired = (flags & kChoiceKeyRequired) != 0;
  if (g_run.keyRequired && !DSKeyField(&g_run.keyField)) {
    g_run.keyRequired = false;
    return kNoKeyField;
  }
  bool wholeTree = !(flags & kChoiceRootLevelOnly);
  SetwholeTreeOk(wholeTree);
  SetbAllowReservedFields(!(flags & kChoiceNoReserved));
  // Flags of 0 give the defaults of FieldChoiceSwitches. 0x14, for example, is 0x4 plus 0x10:
  // structures are refused here and reserved fields above, and the rest stays at its default.
  g_switches.noStructures = (flags & kChoiceNoStructures) != 0;
  g_switches.noGraphics = (flags & kChoiceNoGraphics) != 0;
  g_switches.structuresOnly = (flags & kChoiceStructuresOnly) != 0;
  g_switches.externalNames = (flags & kChoiceExternalNames) != 0;
  g_switches.indent = !(flags & kChoiceNoIndent);
  g_switches.hideParents = (flags & kChoiceHideParents) != 0;
  g_switches.caseChange = !(flags & kChoiceNoCaseChange);
  g_switches.singleField = (flags & kChoiceSingleField) != 0;
  // The one-branch rule needs the whole tree: together with kChoiceRootLevelOnly the flag has no
  // effect.
  g_switches.severalBranches = !(wholeTree && (flags & kChoiceOneBranch));
  g_switches.showHidden = !(flags & kChoiceNoHidden);
  // Drops marks from an earlier choice that the new switches forbid. It has to come after the
  // switches, which it reads, and before the fills, which show the marks.
  PruneFieldMarks(0);
  g_run.availableId = available;
  g_run.chosenId = chosen;
  g_run.addId = add;
  g_run.removeId = remove;
  g_run.addAllId = addAll;
  g_run.removeAllId = removeAll;
  QELTreeViewClearList(dialog, available);
  QELTreeViewClearList(dialog, chosen);
  FillInto(dialog, available, 0, wholeTree ? -1 : -2, GetbAllowReservedFields(), &g_run.available,
           &g_run.availableLeaves);
  RefillExportTree(dialog, chosen, -1, 0);
  SelectPosition(dialog, available, g_run.available, 0);
  UpdateFieldChoiceButtons(dialog);
  return 0;
}

// A notification other than a double-click in one of the two lists changes no mark but still
// updates the buttons, since the selection may have moved.
int32_t FieldChoiceEvent(QELWindowRecord* dialog, int32_t control, int32_t notification) {
  // Buttons the dialog lacks are stored as 0, so a control of 0 would match one of them below and
  // run its command.
  if (!control) return 0;
  constexpr int32_t kDoubleClick = 2;
  if (control == g_run.availableId) {
    if (notification == kDoubleClick) AddChosen(dialog, SelectedField(dialog, g_run.availableId, g_run.available));
  } else if (control == g_run.chosenId) {
    if (notification == kDoubleClick) RemoveChosen(dialog);
  } else if (control == g_run.addId) {
    AddChosen(dialog, SelectedField(dialog, g_run.availableId, g_run.available));
  } else if (control == g_run.removeId) {
    RemoveChosen(dialog);
  } else if (control == g_run.addAllId) {
    if (!IsLevelAlreadyChosen(0)) {
      // Setting the root takes its whole subtree, as far as the switches allow the fields.
      MarkField(0, kMarkSet);
      RefillExportTree(dialog, g_run.chosenId, -1, 0);
    }
  } else if (control == g_run.removeAllId) {
    ClearAllMarks();
    // If a key field is required, this refill finds the view empty and puts the key back.
    RefillExportTree(dialog, g_run.chosenId, -1, 0);
  } else {
    return 0;
  }
  return UpdateFieldChoiceButtons(dialog);
}

int32_t FinishFieldChoice(int32_t kind) {
  int32_t result = 0;
  // After the clearing the lookup below finds nothing, so Cancel returns -1. With kind 1 the marks
  // stay on the fields for whoever exports them.
  if (kind == 2) ClearAllMarks();
  if (kind == 1 || kind == 2) result = FirstMarkedTopField();
  ResetRun();
  SetwholeTreeOk(1);
  SetbAllowReservedFields(1);
  return result;
}
