// Create Database: the field list of dialog 4505 and the creation of the
// new file from it. The list is flat, in the order the user added the
// fields, with parent links by list index; the creation calls number the
// fields in the order they are added, so list index and field id agree.
#include "base/definition/create_database.h"

#include "base/definition/field_names.h"
#include "base/definition/field_trees.h"
#include "base/definition/resource_lists.h"
#include "base/settings/popup_lists.h"
#include "base/shell/form_window_stack.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/file_ops.h"
#include "core/files/resource_strings.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The two popup numbers have a zero low byte, which leaves room for the chosen item in a command
// id: 8192 + 3 = 8195 is the third item of the type popup.
enum : int32_t {
  kCreateDialog = 4505,
  kTree = 16,
  kNameEdit = 17,
  kLengthEdit = 18,
  kVocabularyButton = 22,
  kDeleteButton = 23,
  kAddButton = 24,
  kEditButton = 25,
  kClearAllButton = 26,
  kExternalEdit = 27,
  kTypePopup = 8192,
  kParentPopup = 8448,
  kCalculatedItem = 11,
  kNameMax = 30,
  kBadLength = 5034,
  kIdName = 5038,
  kUsedName = 5039,
  kParentToLeaf = 5040,
  kCannotCreate = 5093,
  kBlankInName = 5101,
  kIdUnderRoot = 5144,
  kInvalidName = 5146,
  kFieldFailed = 5252,
  kAncestorParent = 5293,
  kEmptyParent = 5775,
};

// Two numberings meet here: current is a position in the displayed tree, chosenParent an index
// into the list. IndexOfDisplay converts the first into the second. The chosen type and parent are
// what the controls show and reach a record only through Add or Edit.
struct CreateState {
  std::vector<CreateFieldRecord> list;
  int32_t current = 1;  // display order of the current record
  int32_t chosenType = 1;
  int32_t chosenParent = 0;  // list index
  PopupLists* popups = nullptr;
};
CreateState g_create;

// Cuts the text at 30 characters and terminates it, so the target needs at least 31 bytes.
void CopyName(char* to, const char* from) { std::snprintf(to, 31, "%s", from ? from : ""); }

int32_t IndexOfDisplay(int32_t display) {
  for (size_t i = 0; i < g_create.list.size(); ++i)
    if (g_create.list[i].displayOrder == display) return static_cast<int32_t>(i);
  return -1;
}

bool HasChildren(int32_t index) {
  for (const CreateFieldRecord& r : g_create.list)
    if (r.parent == index) return true;
  return false;
}

// Whether candidate is index itself or lies below it.
bool IsInSubtree(int32_t index, int32_t candidate) {
  // Climbs the parent links from candidate. The guard ends the climb if the links form a loop, and
  // a candidate of -1 gives false at once.
  for (size_t guard = 0; candidate >= 0 && guard <= g_create.list.size(); ++guard) {
    if (candidate == index) return true;
    candidate = g_create.list[static_cast<size_t>(candidate)].parent;
  }
  return false;
}

std::string ItemText(QELWindowRecord* d, int32_t id) {
  char text[kNameMax + 2] = "";
  QELGetDlgItemText(d, id, text, kNameMax + 1);
  return text;
}

// The labels follow list order, the same order in which LinkCreateList hands out parentNumber, so
// the n-th label belongs to parent number n. Links and levels must be current before this is
// called.
std::string ParentLabels() {
  std::string labels;
  for (const CreateFieldRecord& r : g_create.list)
    if (r.parentNumber > 0) labels += std::to_string(r.level) + ":" + r.name + ";";
  return labels;
}

void UpdateCreateControls(QELWindowRecord* d) {
  if (!d) return;
  QELToggleControl(d, kLengthEdit, g_create.chosenType == 1);
  // The root and the first field, display positions 0 and 1, get no vocabulary and cannot be
  // deleted.
  QELToggleControl(d, kVocabularyButton, DSTypeAllowsVocab(g_create.chosenType) && g_create.current > 1);
  QELToggleControl(d, kDeleteButton, g_create.current > 1);
  // The first field may be edited only while it hangs directly below the root and has type 1 or 3;
  // any other choice disables the Edit button.
  bool keyField = g_create.current <= 1 &&
                  (g_create.chosenParent != 0 || (g_create.chosenType != 1 && g_create.chosenType != 3));
  QELToggleControl(d, kEditButton, !keyField);
  SendDlgItemMessageA(d->window, kNameEdit, EM_SETSEL, 0, -1);
}

void ShowCreateField(QELWindowRecord* d) {
  int32_t index = IndexOfDisplay(g_create.current);
  if (!d || index < 0) return;
  const CreateFieldRecord& r = g_create.list[static_cast<size_t>(index)];
  QELSetDlgItemText2(d, kNameEdit, r.name);
  // The choices follow the displayed record, so an Edit without further input keeps its type and
  // parent.
  g_create.chosenType = r.type;
  QELPopupSetCurrent(d, kTypePopup, FieldTypePosition(GetLocalFieldTypeList(), r.type));
  if (r.type == 1) QELSetDlgItemLong(d, kLengthEdit, r.length);
  else QELSetDlgItemText2(d, kLengthEdit, "");
  // The root has parent -1, which would be no valid index in the next line, so 0 stands in for it.
  g_create.chosenParent = r.parent < 0 ? 0 : r.parent;
  QELPopupSetCurrent(d, kParentPopup, g_create.list[static_cast<size_t>(g_create.chosenParent)].parentNumber);
  QELSetDlgItemText2(d, kExternalEdit, r.externalName);
  UpdateCreateControls(d);
}

void RebuildCreateTree(QELWindowRecord* d, bool refillParents) {
  if (!d) return;
  QELTreeViewRedraw(d, kTree, 0);
  QELTreeViewClearList(d, kTree);
  // Tree handles are stored by list index because the parent links are list indexes, while each
  // tree item carries its display position as its value.
  std::vector<HTREEITEM> items(g_create.list.size(), HTREEITEM{});
  // Going by display position puts every parent into the tree before its children, so the handle
  // of the parent is already known.
  for (int32_t display = 0; display < static_cast<int32_t>(g_create.list.size()); ++display) {
    int32_t index = IndexOfDisplay(display);
    if (index < 0) continue;
    const CreateFieldRecord& r = g_create.list[static_cast<size_t>(index)];
    // A field keeps the letters the user typed; only a parent is shown in
    // capitals between angle brackets.
    std::string label = r.type == 8 ? FieldTreeLabel(r.level, r.name, 1) : FieldTreeLabel(r.level, "", 0) + r.name;
    HTREEITEM parent = r.parent >= 0 ? items[static_cast<size_t>(r.parent)] : HTREEITEM{};
    items[static_cast<size_t>(index)] =
        reinterpret_cast<HTREEITEM>(QELAddTreeViewItem(d, kTree, label.data(), 0, parent, display));
  }
  if (!items.empty() && items[0]) QELTreeViewExpand(d, kTree, items[0]);
  QELTreeViewRedraw(d, kTree, 1);
  // Refilled before ShowCreateField runs, which selects the parent by its number in this popup.
  if (refillParents && g_create.popups) g_create.popups->Set(kParentPopup, ParentLabels().c_str());
  QELTreeViewSetCurrent(d, kTree, g_create.current);
  QELPopupDisableItem(QELPopupFindDef(kTypePopup), kCalculatedItem);
  ShowCreateField(d);
}

// Adds a field and then, for the root or a group, its children, so a parent is in the list before
// its children look it up by loaded id. A reserved name other than field 0 is skipped together
// with everything below it.
void CopyDefinitionToCreateList(QELWindowRecord* window, int32_t field) {
  char name[32] = "";
  int32_t type = 0, length = 0, parent = -1;
  if (!DSGetFieldInfo(field, name, &type, &length, &parent)) return;
  if (field != 0 && DSReservedName(name)) return;
  char external[64] = "";
  DSGetAltName(external, field, 0);
  // Changed before the type is first used, so that copying and freeing the vocabulary below both
  // work with the type that is stored.
  if (type == 11) type = 2;
  FieldVocabulary vocabulary;
  ReadFieldVocabulary(field, &vocabulary);
  AddCreateField(window, name, external, type, length, parent, field, &vocabulary);
  // AddCreateField has taken its own copy by now, and the one read here belongs to this function.
  FreeVocabulary(type, &vocabulary);
  if (type != 8 && field != 0) return;
  int guard = 0;
  for (int32_t child = DSGetFirstChild(field); child > 0 && guard < kDSMaxFields; child = DSGetSibling(child), ++guard)
    CopyDefinitionToCreateList(window, child);
}

// When the last record is a parent still without children, asks before
// another parent is added.
bool ConfirmEmptyParent(QELWindowRecord* d, const std::string& name) {
  // Only the last record is examined, and only when the new field is a parent too; an empty parent
  // further up raises no question.
  if (g_create.chosenType != 8 || g_create.list.empty()) return true;
  int32_t last = static_cast<int32_t>(g_create.list.size()) - 1;
  const CreateFieldRecord& r = g_create.list[static_cast<size_t>(last)];
  if (r.type != 8 || HasChildren(last)) return true;
  return QELYesNo(d, kEmptyParent, r.name, name.c_str()) != 0;
}

bool ReadLength(QELWindowRecord* d, int32_t* length) {
  long value = 0;
  // A valid length is 1 to 80. The caller's value is left untouched when the input is refused.
  if (QELGetDlgItemLong(d, kLengthEdit, &value) != 1 || value < 1 || value > 80) {
    QELErrorWindow(d, kBadLength, nullptr, nullptr);
    return false;
  }
  *length = static_cast<int32_t>(value);
  return true;
}

void AddCommand(QELWindowRecord* d) {
  std::string name = ItemText(d, kNameEdit), external = ItemText(d, kExternalEdit);
  int32_t length = 0;
  if (g_create.chosenType == 1 && !ReadLength(d, &length)) return;
  // A blank is named as the fault before the name is judged as a whole.
  if (name.find(' ') != std::string::npos) {
    QELErrorWindow(d, kBlankInName, name.c_str(), nullptr);
    return;
  }
  if (!CheckCreateFieldName(d, name.c_str(), 1)) return;
  if (!ConfirmEmptyParent(d, name)) return;
  bool parent = g_create.chosenType == 8;
  // The loaded id of -1 tells AddCreateField that the parent is a list index and not a field id.
  if (!AddCreateField(d, name.c_str(), external.c_str(), g_create.chosenType, length, g_create.chosenParent, -1,
                      nullptr))
    return;
  // Only a new parent changes the labels of the parent popup, so it is left alone for other types.
  RebuildCreateTree(d, parent);
  SendDlgItemMessageA(d->window, kNameEdit, EM_SETSEL, 0, -1);
}

void EditCommand(QELWindowRecord* d) {
  std::string name = ItemText(d, kNameEdit);
  if (!CheckCreateFieldName(d, name.c_str(), 0)) return;
  int32_t index = IndexOfDisplay(g_create.current);
  if (index < 0) return;
  CreateFieldRecord& r = g_create.list[static_cast<size_t>(index)];
  int32_t length = r.length;
  if (g_create.chosenType == 1 && !ReadLength(d, &length)) return;
  // A group with children cannot become a plain field, since its children would then hang below
  // something that is no parent. This and the following checks come before the first write, so a
  // refused edit leaves the record as it was.
  if (r.type == 8 && g_create.chosenType != 8 && HasChildren(index)) {
    QELErrorWindow(d, kParentToLeaf, nullptr, nullptr);
    return;
  }
  if (r.type == 8 && IsInSubtree(index, g_create.chosenParent)) {
    QELErrorWindow(d, kAncestorParent, nullptr, nullptr);
    return;
  }
  // Record 1 is the key field and has to stay directly below the root.
  if (index == 1 && g_create.chosenParent != 0) {
    QELErrorWindow(d, kIdUnderRoot, nullptr, nullptr);
    return;
  }
  // A record never hangs below itself, whatever its type.
  if (IsInSubtree(index, g_create.chosenParent)) {
    QELErrorWindow(d, kAncestorParent, nullptr, nullptr);
    return;
  }
  CopyName(r.name, name.c_str());
  CopyName(r.externalName, ItemText(d, kExternalEdit).c_str());
  // The root keeps its parent of -1 whatever the popup shows.
  if (index != 0) r.parent = g_create.chosenParent;
  if (g_create.chosenType == 1) r.length = length;
  // The vocabulary is freed under the type it was made for, so this must come before the new type
  // is stored.
  if (r.type != g_create.chosenType) FreeVocabulary(r.type, &r.vocabulary);
  r.type = g_create.chosenType;
  LinkCreateList();
  // A new parent can move the record in the tree, so its position is read again after linking.
  g_create.current = r.displayOrder;
  RebuildCreateTree(d, true);
}

// Removes the marked records and renumbers the parent links. With record 2 of 0 to 4 deleted, the
// new indexes are 0, 1, -1, 2 and 3, so a child of record 3 now points to 2. LinkCreateList has to
// run afterwards, because the child and sibling links still hold old indexes.
void CompactCreateList() {
  int32_t kept = 0;
  // All new indexes are assigned before any link is changed, since a parent may come later in the
  // list than its child.
  for (CreateFieldRecord& r : g_create.list) r.newIndex = r.deleted ? -1 : kept++;
  std::vector<CreateFieldRecord> left;
  for (CreateFieldRecord& r : g_create.list) {
    if (r.deleted) {
      // Kept records take their vocabulary along into the new list, so only the dropped ones are
      // freed.
      FreeVocabulary(r.type, &r.vocabulary);
      continue;
    }
    if (r.parent >= 0) r.parent = g_create.list[static_cast<size_t>(r.parent)].newIndex;
    left.push_back(r);
  }
  g_create.list.swap(left);
}

void DeleteCommand(QELWindowRecord* d) {
  int32_t index = IndexOfDisplay(g_create.current);
  if (index <= 0) return;
  // The whole subtree is marked, so no kept record loses its parent when the list is compacted.
  for (size_t i = 0; i < g_create.list.size(); ++i)
    if (IsInSubtree(index, static_cast<int32_t>(i))) g_create.list[i].deleted = 1;
  CompactCreateList();
  LinkCreateList();
  int32_t last = static_cast<int32_t>(g_create.list.size()) - 1;
  // The position stays where it was and so shows the next field, or the last one when the end of
  // the list was deleted.
  if (g_create.current > last) g_create.current = last;
  RebuildCreateTree(d, true);
}

void SelectTreeItem(QELWindowRecord* d) {
  int32_t display = static_cast<int32_t>(QELTreeViewGetCurrent(d, kTree));
  if (display <= 0) {
    // The root is no field the user edits.
    QELTreeViewSetCurrent(d, kTree, g_create.current);
  } else if (display != g_create.current) {
    // Selecting the current field again does nothing, so text already typed into the edit fields
    // is not overwritten.
    g_create.current = display;
    ShowCreateField(d);
  }
  SetFocus(GetDlgItem(d->window, kTree));
}

void InitCreateDialog(QELWindowRecord* d) {
  int32_t key = 0;
  // An open database serves as the starting list only when it has fields and its key field is
  // field 1; otherwise the dialog starts with the default root and key field.
  if (DSGetFieldTot() > 0 && DSKeyField(&key) && key == 1) {
    FreeCreateList();
    CopyDefinitionToCreateList(d, 0);
    // Each added field made itself current, so the selection is set back to the first field below
    // the root.
    g_create.current = 1;
    RebuildCreateTree(d, true);
  } else {
    ResetCreateList(d, 1);
  }
  SendDlgItemMessageA(d->window, kNameEdit, EM_LIMITTEXT, kNameMax, 0);
  SendDlgItemMessageA(d->window, kExternalEdit, EM_LIMITTEXT, kNameMax, 0);
}

int32_t CreateDatabaseDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    InitCreateDialog(d);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam), code = HIWORD(e->wparam);
  // A popup shows the item chosen in it only when the dialog says so.
  if ((id & 0xFF00) == kTypePopup && (id & 0xFF) != 0) {
    if (int32_t type = FieldTypeAt(GetLocalFieldTypeList(), id & 0xFF)) {
      g_create.chosenType = type;
      QELPopupSetCurrent(d, kTypePopup, id & 0xFF);
    }
    UpdateCreateControls(d);
    return 1;
  }
  if ((id & 0xFF00) == kParentPopup && (id & 0xFF) != 0) {
    // The root is chosen when no record has the number picked.
    g_create.chosenParent = 0;
    for (size_t i = 0; i < g_create.list.size(); ++i)
      if (g_create.list[i].parentNumber == (id & 0xFF)) g_create.chosenParent = static_cast<int32_t>(i);
    if (!g_create.list.empty())
      QELPopupSetCurrent(d, kParentPopup, g_create.list[static_cast<size_t>(g_create.chosenParent)].parentNumber);
    UpdateCreateControls(d);
    return 1;
  }
  switch (id) {
    case kTree:
      if (code == 1) SelectTreeItem(d);
      return 1;
    case kNameEdit:
    case kExternalEdit:
      return code == EN_CHANGE ? QELCheckItemLength(d, id, kNameMax) : 0;
    case kVocabularyButton: {
      int32_t index = IndexOfDisplay(g_create.current);
      if (index >= 0) {
        CreateFieldRecord& r = g_create.list[static_cast<size_t>(index)];
        // The vocabulary is edited for the type and length stored in the record, not for a type
        // chosen in the popup but not yet applied with Edit.
        RunVocabularyDialog(d, r.type, r.length, &r.vocabulary);
      }
      return 1;
    }
    case kAddButton:
      AddCommand(d);
      return 1;
    case kEditButton:
      EditCommand(d);
      return 1;
    case kDeleteButton:
      DeleteCommand(d);
      return 1;
    case kClearAllButton:
      ResetCreateList(d, 1);
      return 1;
    case IDOK:
      QELEndDialog(d, 1);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

// Must get the field number returned by WSCreateAddField. Types 1 and 2 share the text form and 4
// and 5 the real form; a type outside 1 to 6 writes nothing.
void WriteVocabulary(int32_t handle, int32_t field, const CreateFieldRecord& r) {
  const FieldVocabulary& v = r.vocabulary;
  if (!v.present) return;
  switch (r.type) {
    case 1:
    case 2:
      WSCreateSetTextVocab(handle, field, v.textList, v.textAttribute, v.allowOverride);
      break;
    case 3:
      WSCreateSetLongVocab(handle, field, v.intMin, v.intMax, v.allowOverride);
      break;
    case 4:
    case 5:
      WSCreateSetRealVocab(handle, field, v.realMin, v.realMax, v.allowOverride);
      break;
    case 6:
      WSCreateSetDateVocab(handle, field, &v.dateMin, &v.dateMax, v.allowOverride);
      break;
    default:
      break;
  }
}

}  // namespace

const std::vector<CreateFieldRecord>& CreateFieldListForTest() { return g_create.list; }

void SetCreateChoiceForTest(int32_t parentIndex, int32_t currentDisplay) {
  g_create.chosenParent = parentIndex;
  g_create.current = currentDisplay;
}

// The vocabularies are released one by one, since clearing the list follows without any further
// use of them, and each needs the type of its record.
void FreeCreateList() {
  for (CreateFieldRecord& r : g_create.list) FreeVocabulary(r.type, &r.vocabulary);
  g_create.list.clear();
}

void ResetCreateList(QELWindowRecord* window, int32_t withDefaults) {
  FreeCreateList();
  if (withDefaults) {
    char id[32] = "ID";
    QELLoadString(kIdName, id, sizeof id);
    // The root has to be added first to get index 0, because the key field after it names 0 as its
    // parent and LinkCreateList starts its walk there.
    AddCreateField(window, "Root", "", 8, 0, -1, -1, nullptr);
    AddCreateField(window, id, "", 3, 20, 0, -1, nullptr);
  }
  g_create.current = 1;
  RebuildCreateTree(window, true);
}

// Returns 1 when the field was added and 0 when it was refused. Messages appear over the current
// form window, not over the window passed in. An empty name is refused without a message.
int32_t AddCreateField(QELWindowRecord*, const char* name, const char* externalName, int32_t type, int32_t length,
                       int32_t parent, int32_t loadedId, const FieldVocabulary* vocabulary) {
  if (!name || !*name) return 0;
  QELWindowRecord* over = GetCurFormWindow();
  if (type == 1 && (length < 1 || length > 80)) {
    QELErrorWindow(over, kBadLength, nullptr, nullptr);
    return 0;
  }
  if (std::strchr(name, ' ')) {
    QELErrorWindow(over, kBlankInName, name, nullptr);
    return 0;
  }
  CreateFieldRecord r;
  CopyName(r.name, name);
  CopyName(r.externalName, externalName);
  r.type = type;
  r.length = length;
  r.loadedId = loadedId;
  r.parent = parent;
  // For a field copied from a database, parent is a field id and is translated into the index of
  // the record with that loaded id. Otherwise it is already a list index.
  if (loadedId >= 1) {
    r.parent = -1;
    for (size_t i = 0; i < g_create.list.size(); ++i)
      if (g_create.list[i].loadedId == parent) r.parent = static_cast<int32_t>(i);
  }
  if (r.parent >= static_cast<int32_t>(g_create.list.size())) r.parent = 0;
  if (vocabulary) CopyVocabulary(&r.vocabulary, vocabulary, type);
  g_create.list.push_back(r);
  LinkCreateList();
  // The position exists only after linking, which is why the new record is read back from the
  // list.
  g_create.current = g_create.list.back().displayOrder;
  return 1;
}

// Recomputes everything derived from type, parent and list order, so it must follow every change
// to these. Records that cannot be reached from the root keep a display order of -1 and do not
// appear in the tree.
void LinkCreateList() {
  std::vector<CreateFieldRecord>& list = g_create.list;
  int32_t number = 0;
  for (CreateFieldRecord& r : list) {
    r.firstChild = 0;
    r.nextSibling = 0;
    r.parentNumber = r.type == 8 ? ++number : 0;
    r.level = 0;
    r.displayOrder = -1;
  }
  // Holds the last child found for each parent. 0 can mean "none yet" because the root is nobody's
  // child. With records 1 and 2 below the root, the root's firstChild is 1 and the nextSibling of
  // 1 is 2.
  std::vector<int32_t> lastChild(list.size(), 0);
  for (size_t i = 1; i < list.size(); ++i) {
    int32_t parent = list[i].parent;
    if (parent < 0 || parent >= static_cast<int32_t>(list.size()) || parent == static_cast<int32_t>(i)) continue;
    size_t p = static_cast<size_t>(parent);
    if (lastChild[p] == 0) list[p].firstChild = static_cast<int32_t>(i);
    else list[static_cast<size_t>(lastChild[p])].nextSibling = static_cast<int32_t>(i);
    lastChild[p] = static_cast<int32_t>(i);
  }
  if (list.empty()) return;
  // Depth first from the root; a record met twice (a loop) is not walked
  // again.
  int32_t order = 0;
  // Walks parents before children. For Root, ID, the group Address, Name below the root and City
  // below Address, City (index 4) gets position 3 and Name (index 3) position 4.
  std::vector<std::pair<int32_t, int32_t>> stack{{0, 0}};
  while (!stack.empty()) {
    auto [index, level] = stack.back();
    stack.pop_back();
    CreateFieldRecord& r = list[static_cast<size_t>(index)];
    if (r.displayOrder >= 0) continue;
    r.level = level;
    r.displayOrder = order++;
    std::vector<int32_t> children;
    for (int32_t c = r.firstChild; c > 0; c = list[static_cast<size_t>(c)].nextSibling) {
      children.push_back(c);
      if (children.size() > list.size()) break;
    }
    // Pushed in reverse, so the first child is on top of the stack and its whole subtree is
    // numbered before the next sibling.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, level + 1});
  }
}

int32_t CheckCreateFieldName(QELWindowRecord* window, const char* name, int32_t adding) {
  if (!DSValidFieldName(name) || DSReservedName(name)) {
    QELErrorWindow(window, kInvalidName, name, nullptr);
    return 0;
  }
  // When editing, the record itself is left out of the comparison, so an unchanged name is
  // accepted.
  int32_t self = adding ? -1 : IndexOfDisplay(g_create.current);
  for (size_t i = 1; i < g_create.list.size(); ++i) {
    const CreateFieldRecord& r = g_create.list[i];
    // Names must differ only among fields with the same parent. The comparison uses the parent
    // chosen in the popup, so a field being moved is checked against its new siblings.
    if (static_cast<int32_t>(i) == self || r.parent != g_create.chosenParent) continue;
    if (SameFieldName(r.name, name)) {
      QELErrorWindow(window, kUsedName, name, nullptr);
      return 0;
    }
  }
  return 1;
}

int32_t CreateLocalDatabase(QELWindowRecord* window, const char* path, const char* password) {
  // The file is opened before the dialog, so a path that cannot be created is reported before the
  // user has entered any fields.
  int32_t handle = WSCreateOpen(path, password);
  if (handle < 0) {
    QELErrorWindow(window, kCannotCreate, path, nullptr);
    return 0;
  }
  g_create = CreateState{};
  int32_t saved = 0;
  {
    PopupLists popups;
    popups.Set(kTypePopup, ResourceListText(kTypePopup).c_str());
    popups.Set(kParentPopup, "");
    // The popups live only in this block, so the shared pointer is cleared before they are
    // destroyed.
    g_create.popups = &popups;
    saved = QELDialogBox(window, kCreateDialog, CreateDatabaseDlgProc);
    g_create.popups = nullptr;
  }
  int32_t result = 0;
  // The root alone is no database; at least one field below it is needed.
  if (saved == 1 && g_create.list.size() > 1) {
    for (size_t i = 0; i < g_create.list.size(); ++i) {
      const CreateFieldRecord& r = g_create.list[i];
      // The parent is passed as a list index, which works because fields are numbered in the order
      // in which they are added here.
      int32_t field = WSCreateAddField(handle, r.name, r.type, r.length, r.parent, -1);
      if (field < 0) {
        QELErrorWindow(window, kFieldFailed, r.name, nullptr);
        break;
      }
      if (r.externalName[0]) WSCreateSetAlternateName(handle, field, r.externalName);
      WriteVocabulary(handle, field, r);
    }
    if (WSCreateClose(handle) == 0) QELErrorWindow(window, kCannotCreate, path, nullptr);
    else result = 1;
  } else {
    // The handle is closed first, then the file made by WSCreateOpen is deleted, so a cancelled
    // dialog leaves no file behind.
    WSCreateClose(handle);
    QELDeleteFile(path, 0);
  }
  // The list outlives the dialog because the fields are written from it, so its vocabularies are
  // released only here.
  FreeCreateList();
  return result;
}
