// The Edit Database Definition dialog over the working tree. The dialog
// edits a copy of the selected node; Add, Edit, Delete and Undo hand it to
// the tree, and only Save touches the database.
#include "base/definition/edit_definition.h"

#include "base/definition/calc_table.h"
#include "base/definition/definition_tree.h"
#include "base/definition/field_names.h"
#include "base/definition/field_trees.h"
#include "base/definition/resource_lists.h"
#include "base/settings/popup_lists.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/menus/popup_control_calls.h"
#include "core/menus/popup_defs.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_session.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A remote database offers its own types (Calculated among them).
const int32_t* OfferedFieldTypes() { return DSRemote() ? GetRemoteFieldTypeList() : GetLocalFieldTypeList(); }

// Control ids, dialog and message numbers. The three popup ids have a zero low byte (8192, 8448
// and 8704 are 0x2000, 0x2100 and 0x2200), because a popup command arrives as the popup's id plus
// the 1-based position of the chosen item. New ids for plain controls must stay clear of these
// ranges.
enum : int32_t {
  kLocalDialog = 4506,
  kRemoteDialog = 4601,
  kWarningDialog = 4558,
  kTree = 16,
  kNameEdit = 17,
  kLengthEdit = 18,
  kVocabularyButton = 22,
  kDeleteButton = 23,
  kAddButton = 24,
  kEditButton = 25,
  kUndoButton = 26,
  kExternalEdit = 27,
  kCalcOnText = 31,
  kTypePopup = 8192,
  kParentPopup = 8448,
  kCalcTypePopup = 8704,
  kCalculatedItem = 11,
  kNameMax = 30,
  kDefaultCalcType = 3,
  kBadLength = 5034,
  kParentToLeaf = 5040,
  kAlreadyChild = 5521,
  kAddFailed = 5522,
  kInvalidUpdate = 5525,
  kInvalidName = 5526,
  kSaveFailed = 5527,
  kReadOnly = 5528,
  kConfirmSave = 5529,
  kInvalidParent = 5532,
  kRemoteOnlyCalc = 5655,
  kCalcChangeWarning = 5657,
  kIncompatible = 5658,
  kOnlyNewCalc = 5659,
  kDependants = 5664,
  kSaveVocabulary = 5782,
};

// Status code that sets the interrupt flag from its value.
constexpr int32_t kStatusInterruptFlag = 43;

// The values from 0 up index kErrorNames, so both lists must keep the same order. kNoError lies
// outside the array and has to be tested before a lookup.
enum : int32_t { kNoError = -1, kErrLength = 0, kErrType = 1, kErrParent = 2 };
const char* const kErrorNames[] = {"Field Length", "Data Type", "Parent"};

// What the dialog knows between two events. The node is a copy that shares the tree's child
// pointers but owns its vocabularies, so it has to be cleared with ClearNodeCopy, and changes made
// in it reach the tree through the tree's edit calls.
struct EditState {
  DefinitionNode node;
  int32_t selected = 1;
  // The row to go back to when the user clicks the root.
  int32_t lastValid = 1;
  int32_t parentPos = 1;
  // Holds a type code as stored in a field, not a position in the type popup; FieldTypeAt and
  // FieldTypePosition convert between the two.
  int32_t chosenType = 1;
  int32_t calcPos = kDefaultCalcType;
  // Counts the nodes that carry unsaved changes, not the edits made to them. OK is enabled while
  // it is above 0.
  int32_t pending = 0;
  bool vocabularyPending = false;
  // Set when another parent is picked or a parent has just been deleted, and kept until a node is
  // loaded afresh. It holds the local Edit button disabled, since a chosen parent counts for Add
  // but is refused by Edit.
  bool parentChanged = false;
  int32_t errorIndex = kNoError;
  bool remote = false;
  bool reread = false;  // the stored definition was read again while the dialog ran
  PopupLists* popups = nullptr;
};
EditState g_edit;

void CopyText(char* to, size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

// The buffer starts zeroed and is one byte larger than the size handed over, so the text stays
// terminated even when the call fills all the room it was given.
std::string ItemText(QELWindowRecord* d, int32_t id) {
  char text[kNameMax + 2] = "";
  QELGetDlgItemText(d, id, text, kNameMax + 1);
  return text;
}

// Strips the vocabulary mark: a status of 15 gives 5 (unchanged) and 12 gives 2 (new). Compare
// statuses through this, as a marked status equals none of the plain codes.
int32_t BaseStatus(const DefinitionNode& node) { return node.status % kNodeVocabularyPending; }
bool IsDeleted(const DefinitionNode& node) { return BaseStatus(node) == kNodeDeleted; }
bool IsNew(const DefinitionNode& node) { return BaseStatus(node) == kNodeNew; }
// A node of type 8 counts as a parent even before it has children, and a node with children counts
// whatever its type.
bool IsParent(const DefinitionNode& node) {
  return node.current.type == 8 || (node.children && !node.children->nodes.empty());
}

// Turns the 1-based popup position into an entry, null when it is out of range. The pointer refers
// into the parent list, so it must not be kept across a call that adds or removes entries.
const ParentEntry* ChosenParent() {
  const std::vector<ParentEntry>& parents = ParentEntries();
  if (g_edit.parentPos < 1 || g_edit.parentPos > static_cast<int32_t>(parents.size())) return nullptr;
  return &parents[static_cast<size_t>(g_edit.parentPos - 1)];
}

std::string ParentLabels() {
  std::string labels;
  for (const ParentEntry& entry : ParentEntries()) labels += entry.label + ";";
  return labels;
}

void ShowDefinitionNode(QELWindowRecord* d);
void UpdateDefinitionControls(QELWindowRecord* d);

// Refills the tree control from TreeLabels(), which must already be up to date. The labels' order
// gives each row its index, which is also stored in the node and passed as the row's data. Drawing
// is off while rows are added, and the local dialog's parent popup is refilled at the end because
// the edits can change that list too.
void RebuildDefinitionTree(QELWindowRecord* d) {
  QELTreeViewRedraw(d, kTree, 0);
  QELTreeViewClearList(d, kTree);
  const std::vector<TreeLabel>& labels = TreeLabels();
  std::vector<HTREEITEM> items(labels.size(), HTREEITEM{});
  for (size_t i = 0; i < labels.size(); ++i) {
    DefinitionNode* node = labels[i].node;
    DefinitionNode* owner = node->parentContainer ? node->parentContainer->owner : nullptr;
    int32_t ownerItem = owner ? TreeItemOfNode(owner) : -1;
    // The owner's handle exists only if its row was added earlier in this loop, so an owner at a
    // later index, or none, gives a null parent handle.
    HTREEITEM parent = ownerItem >= 0 && static_cast<size_t>(ownerItem) < i ? items[static_cast<size_t>(ownerItem)]
                                                                             : HTREEITEM{};
    std::string text = labels[i].label;
    items[i] = reinterpret_cast<HTREEITEM>(
        QELAddTreeViewItem(d, kTree, text.data(), 0, parent, static_cast<LPARAM>(i)));
    node->treeItem = static_cast<int16_t>(i);
  }
  if (!items.empty() && items[0]) QELTreeViewExpand(d, kTree, items[0]);
  QELTreeViewRedraw(d, kTree, 1);
  QELTreeViewSetCurrent(d, kTree, g_edit.selected);
  if (!g_edit.remote && g_edit.popups) g_edit.popups->Set(kParentPopup, ParentLabels().c_str());
}

// Loads a fresh copy of the item, which discards whatever was changed in the previous copy.
// Entries worth keeping must be applied to the tree before this call.
void SelectNode(int32_t item) {
  g_edit.selected = item;
  g_edit.lastValid = item;
  CopyNodeOfItem(item, &g_edit.node);
  g_edit.parentChanged = false;
}

// Fills the controls from the copy and resets the chosen type, parent and calculation to match it,
// so popup choices that were not applied are lost. It ends with UpdateDefinitionControls because
// the button states depend on these values.
void ShowDefinitionNode(QELWindowRecord* d) {
  const DefinitionNode& node = g_edit.node;
  QELSetDlgItemText2(d, kNameEdit, node.current.name);
  g_edit.chosenType = node.current.type;
  if (g_edit.remote) QELSetDlgItemText2(d, kTypePopup, DSGetTypeName(node.current.type));
  else QELPopupSetCurrent(d, kTypePopup, FieldTypePosition(OfferedFieldTypes(), node.current.type));
  QELSetDlgItemLong(d, kLengthEdit, node.current.type == 1 ? node.current.length : 0);
  g_edit.parentPos = ParentPositionOfItem(g_edit.selected);
  const ParentEntry* parent = ChosenParent();
  if (g_edit.remote) QELSetDlgItemText2(d, kParentPopup, parent ? parent->label.c_str() : "");
  else QELPopupSetCurrent(d, kParentPopup, g_edit.parentPos);
  QELSetDlgItemText2(d, kExternalEdit, node.current.externalName);
  g_edit.calcPos = kDefaultCalcType;
  if (g_edit.remote) {
    if (IsParent(node)) {
      QELSetDlgItemText2(d, kCalcOnText, "");
    } else if (node.current.type == 17) {
      if (node.current.calcType >= 1) g_edit.calcPos = node.current.calcType;
      QELSetDlgItemText2(d, kCalcOnText, node.current.calcSourceName);
    } else if (node.current.level >= 2) {
      // An ordinary remote field is offered as the source of a new calculated field: its name
      // moves to the source text, and the name box gets a proposed name that Add will use.
      QELSetDlgItemText2(d, kCalcOnText, node.current.name);
      QELSetDlgItemText2(d, kNameEdit, ProposeCalcName(g_edit.calcPos, node.current.name).c_str());
    } else {
      QELSetDlgItemText2(d, kCalcOnText, "");
    }
    QELPopupSetCurrent(d, kCalcTypePopup, g_edit.calcPos);
  }
  UpdateDefinitionControls(d);
}

// Tells whether the controls hold anything the copy does not. The length is compared for type 1
// only, since other types show 0 whatever length they carry.
bool EntriesDiffer(QELWindowRecord* d) {
  const FieldDescription& c = g_edit.node.current;
  if (ItemText(d, kNameEdit) != c.name || ItemText(d, kExternalEdit) != c.externalName) return true;
  if (g_edit.chosenType != c.type) return true;
  if (g_edit.parentPos != ParentPositionOfItem(g_edit.selected)) return true;
  if (g_edit.chosenType == 1) {
    long length = 0;
    QELGetDlgItemLong(d, kLengthEdit, &length);
    if (length != c.length) return true;
  }
  return g_edit.vocabularyPending;
}

void UpdateDefinitionControls(QELWindowRecord* d) {
  const DefinitionNode& node = g_edit.node;
  // An existing field needs an id above 1 to be deletable. A new one is judged by its status
  // instead, because it may still have the id -1.
  bool deletable = g_edit.selected > 0 && !node.reserved && !IsDeleted(node) && (node.current.fieldId > 1 || IsNew(node));
  if (g_edit.remote) {
    // Add needs a plain field at level 2 or deeper here, because AddDefinitionField uses both the
    // group holding the field and the node above that group.
    QELToggleControl(d, kAddButton, g_edit.parentPos > 0 && !IsParent(node) && node.current.level >= 2);
    QELToggleControl(d, kDeleteButton, node.current.type == 17 && deletable);
    QELEnableControl(d, kCalcTypePopup);
    QELEnableControl(d, kCalcOnText);
  } else {
    QELToggleControl(d, kLengthEdit, g_edit.chosenType == 1 && !node.reserved);
    QELToggleControl(d, kVocabularyButton,
                     DSTypeAllowsVocab(g_edit.chosenType) && g_edit.lastValid > 1 && !node.reserved);
    QELEnableControl(d, kAddButton);
    QELToggleControl(d, kDeleteButton, deletable);
    // SaveCommand also reads this button's state to learn whether typed entries still wait to be
    // applied, so changing the condition changes what Save picks up.
    QELToggleControl(d, kEditButton,
                     !IsDeleted(node) && !node.reserved && !g_edit.parentChanged && EntriesDiffer(d));
    QELToggleControl(d, kUndoButton, node.status != kNodeUnchanged);
    QELPopupDisableItem(QELPopupFindDef(kTypePopup), kCalculatedItem);
  }
  QELToggleControl(d, IDOK, g_edit.pending > 0);
}

// Whether name is taken by another child of the parent entry (current or
// loaded names, deleted children included).
bool NameTaken(int32_t parentIndex, const char* name, const DefinitionNode* self) {
  const std::vector<ParentEntry>& parents = ParentEntries();
  if (parentIndex < 0 || parentIndex >= static_cast<int32_t>(parents.size())) return false;
  NodeArray* children = parents[static_cast<size_t>(parentIndex)].node->children;
  if (!children) return false;
  for (const DefinitionNode* child : children->nodes) {
    // The comparison is by address, so self must be the stored node from NodeOfItem; the dialog's
    // copy would match no child and the node would collide with its own name.
    if (self && child == self) continue;
    // Loaded names count as well: after A is renamed to B, A stays taken under this parent, which
    // leaves room for the rename to be undone.
    if (SameFieldName(child->current.name, name) || SameFieldName(child->loaded.name, name)) return true;
  }
  return false;
}

// 0 refused, 1 changed, 2 nothing changed.
int32_t ReadFieldInfoControls(QELWindowRecord* d, bool adding) {
  // Moves the controls into the copy and leaves the stored node's description alone. The refusals
  // that return 0 come before the first write, so the copy is then still intact. A changed parent
  // or type does not return 0 but is recorded in errorIndex, so an edit must look at both.
  g_edit.errorIndex = kNoError;
  DefinitionNode& node = g_edit.node;
  long length = 0;
  if (g_edit.chosenType == 1) {
    // Accepts 1 to 80; 0, 81 or a failed read is refused. Adding reports it at once, while an edit
    // leaves the reaction to ApplyFieldEdit.
    if (QELGetDlgItemLong(d, kLengthEdit, &length) != 1 || length < 1 || length > 80) {
      g_edit.errorIndex = kErrLength;
      if (adding) QELErrorWindow(d, kBadLength, nullptr, nullptr);
      return 0;
    }
    // The length of a field added in this session may still change.
    if (!adding && !IsNew(node) && length != node.current.length) {
      g_edit.errorIndex = kErrLength;
      return 0;
    }
  }
  bool hasChildren = node.children && !node.children->nodes.empty();
  // A node that still holds children cannot become an ordinary field, as the children would lose
  // their parent.
  if (!adding && hasChildren && g_edit.chosenType != 8 && g_edit.chosenType != 17) {
    QELErrorWindow(d, kParentToLeaf, nullptr, nullptr);
    return 0;
  }
  bool changed = false;
  std::string name = ItemText(d, kNameEdit), external = ItemText(d, kExternalEdit);
  if (name != node.current.name || external != node.current.externalName) changed = true;
  CopyText(node.current.name, sizeof node.current.name, name.c_str());
  CopyText(node.current.externalName, sizeof node.current.externalName, external.c_str());
  if (!adding && g_edit.parentPos != ParentPositionOfItem(g_edit.selected)) {
    g_edit.errorIndex = kErrParent;
    changed = true;
  }
  if (const ParentEntry* parent = ChosenParent()) node.current.parentId = parent->node->current.fieldId;
  if (g_edit.chosenType != node.current.type) {
    changed = true;
    if (IsNew(node)) {
      // The vocabulary is freed under the type it was made for, so this must come before the new
      // type is stored in the copy below.
      if (!g_edit.vocabularyPending) FreeVocabulary(node.current.type, &node.current.vocabulary);
      if (!adding && node.current.type == 8 && !hasChildren) UnregisterParentEntry(NodeOfItem(g_edit.selected));
    } else if (!adding && g_edit.errorIndex == kNoError) {
      g_edit.errorIndex = kErrType;
    }
  }
  node.current.type = g_edit.chosenType;
  if (g_edit.chosenType == 1) {
    if (length != node.current.length) changed = true;
    node.current.length = static_cast<int32_t>(length);
  }
  // Takes the vocabulary mark off again, 15 back to 5, and reports a change, so an edit that
  // touched nothing but the vocabulary is still applied.
  if (node.status > kNodeVocabularyPending) {
    node.status -= kNodeVocabularyPending;
    changed = true;
  }
  return changed ? 1 : 2;
}

// Shows the message itself, so a caller has only to stop when this returns false.
bool ValidName(QELWindowRecord* d, const char* name) {
  if (DSValidFieldName(name) && !DSReservedName(name)) return true;
  QELErrorWindow(d, kInvalidName, name, nullptr);
  return false;
}

// Turns the copy of the selected node into the new field, so values without a control of their own
// are carried over from the selection. The checks run on the copy, and the tree gains a node only
// at AddNode.
void AddDefinitionField(QELWindowRecord* d) {
  char remembered[31] = "";
  // Must be taken before the controls are read, which overwrites the copy's name with the name
  // box. For a remote database this old name becomes the calculation's source.
  CopyText(remembered, sizeof remembered, g_edit.node.current.name);
  DefinitionNode* selectedNode = NodeOfItem(g_edit.selected);
  if (!ReadFieldInfoControls(d, true)) return;
  DefinitionNode& node = g_edit.node;
  // A new field starts with the vocabulary given here, not the one of the
  // field that happened to be selected.
  if (!g_edit.vocabularyPending) FreeVocabulary(node.current.type, &node.current.vocabulary);
  node.status = kNodeNew;
  int32_t parentIndex = g_edit.parentPos - 1;
  // The calculated field is placed beside the group of its source, not inside it. With root, group
  // and field selected, the group becomes the source group and the new field a child of the root.
  // A field whose group has nothing above it cannot be used.
  if (g_edit.remote && selectedNode && !IsParent(*selectedNode)) {
    DefinitionNode* group = selectedNode->parentContainer ? selectedNode->parentContainer->owner : nullptr;
    DefinitionNode* above = group && group->parentContainer ? group->parentContainer->owner : nullptr;
    if (!group || !above) return;
    node.current.type = 17;
    node.current.calcType = static_cast<int16_t>(g_edit.calcPos);
    CopyText(node.current.calcSourceName, sizeof node.current.calcSourceName, remembered);
    node.current.sourceGroupIndex = ParentIndexOfNode(group);
    node.current.calcIndex = 0;
    node.current.length = 0;
    parentIndex = ParentIndexOfNode(above);
  }
  const std::vector<ParentEntry>& parents = ParentEntries();
  if (parentIndex < 0 || parentIndex >= static_cast<int32_t>(parents.size())) return;
  if (NameTaken(parentIndex, node.current.name, nullptr)) {
    QELErrorWindow(d, kAlreadyChild, node.current.name, parents[static_cast<size_t>(parentIndex)].label.c_str());
    CopyText(node.current.name, sizeof node.current.name, remembered);
    return;
  }
  if (!ValidName(d, node.current.name)) return;
  if (ParentEntryIsDeleted(parentIndex)) {
    QELErrorWindow(d, kInvalidParent, nullptr, nullptr);
    return;
  }
  if (node.current.type == 17) {
    if (!IsCalcCompatible(&node, node.current.sourceGroupIndex)) {
      QELErrorWindow(d, kIncompatible, CalcTypeText(node.current.calcType).c_str(), node.current.calcSourceName);
      ShowDefinitionNode(d);
      return;
    }
    // Starts unset and stays -1 when the source is not found in its group by name or has no field
    // id yet.
    node.current.calcSourceId = -1;
    if (NodeArray* group = parents[static_cast<size_t>(node.current.sourceGroupIndex)].node->children)
      for (const DefinitionNode* child : group->nodes)
        if (SameFieldName(child->current.name, node.current.calcSourceName) && child->current.fieldId >= 0)
          node.current.calcSourceId = child->current.fieldId;
  }
  int32_t item = AddNode(parentIndex, &node, -1, node.current.type == 8);
  if (item < 0) {
    QELErrorWindow(d, kAddFailed, node.current.name, parents[static_cast<size_t>(parentIndex)].node->current.name);
    ShowDefinitionNode(d);
    return;
  }
  // Selecting comes before the rebuild, because RebuildDefinitionTree highlights the row held in
  // the edit state.
  SelectNode(item);
  RebuildDefinitionTree(d);
  ++g_edit.pending;
  g_edit.vocabularyPending = false;
  ShowDefinitionNode(d);
}

// Reads the controls into the copy, checks it, and hands it to the stored node through
// ApplyNodeEdit. A field that is already in the database can change its names and vocabulary, but
// not its type, length or parent; a new field can change its type and length too. After a
// successful edit the copy is loaded again from the tree.
void ApplyFieldEdit(QELWindowRecord* d) {
  DefinitionNode& node = g_edit.node;
  int32_t oldStatus = BaseStatus(node);
  int32_t read = ReadFieldInfoControls(d, false);
  int32_t parentIndex = ParentPositionOfItem(g_edit.selected) - 1;
  if (read && std::strcmp(node.current.name, node.loaded.name) != 0) {
    if (NameTaken(parentIndex, node.current.name, NodeOfItem(g_edit.selected))) {
      const ParentEntry* parent = parentIndex >= 0 ? &ParentEntries()[static_cast<size_t>(parentIndex)] : nullptr;
      QELErrorWindow(d, kAlreadyChild, node.current.name, parent ? parent->label.c_str() : "");
      CopyNodeOfItem(g_edit.selected, &node);
      ShowDefinitionNode(d);
      return;
    }
    if (!ValidName(d, node.current.name)) return;
  }
  if (g_edit.remote) {
    if (!IsNew(node) || node.current.type != 17) {
      QELErrorWindow(d, kRemoteOnlyCalc, nullptr, nullptr);
      return;
    }
    if (node.current.calcType == g_edit.calcPos) {
      QELErrorWindow(d, kOnlyNewCalc, node.current.name, nullptr);
    } else {
      node.current.calcType = static_cast<int16_t>(g_edit.calcPos);
      // Look for the source in its own group, as Add does.
      if (!IsCalcCompatible(&node, node.current.sourceGroupIndex)) {
        QELErrorWindow(d, kIncompatible, CalcTypeText(node.current.calcType).c_str(), node.current.calcSourceName);
        return;
      }
      if (!QELYesNo(d, kCalcChangeWarning, nullptr, nullptr)) return;
    }
  }
  bool taken;
  if (oldStatus == kNodeNew) {
    taken = g_edit.errorIndex != kErrParent;
    if (taken) g_edit.errorIndex = kNoError;
  } else {
    // VocabularyCommand may already have written the chosen type into the copy, and then
    // ReadFieldInfoControls sees no difference. Comparing with the loaded type still catches the
    // change.
    if (read != 0 && g_edit.errorIndex == kNoError && node.current.type != node.loaded.type) g_edit.errorIndex = kErrType;
    taken = read == 1 && g_edit.errorIndex == kNoError;
  }
  if (!taken) {
    if (g_edit.errorIndex >= 0 && g_edit.errorIndex <= 2)
      QELErrorWindow(d, kInvalidUpdate, kErrorNames[g_edit.errorIndex], nullptr);
    CopyNodeOfItem(g_edit.selected, &node);
    ShowDefinitionNode(d);
    return;
  }
  if (!ValidName(d, node.current.name)) {
    ShowDefinitionNode(d);
    return;
  }
  // Must be read before ApplyNodeEdit, which replaces the stored description; afterwards it would
  // no longer show that a new node has stopped being a parent.
  bool wasParent = NodeOfItem(g_edit.selected) && IsParent(*NodeOfItem(g_edit.selected));
  ApplyNodeEdit(&node, parentIndex, g_edit.selected);
  DefinitionNode* stored = NodeOfItem(g_edit.selected);
  if (stored && oldStatus == kNodeNew && stored->current.type == 8) RegisterParentEntry(stored);
  if (stored && oldStatus == kNodeNew && wasParent && stored->current.type != 8) UnregisterParentEntry(stored);
  RebuildDefinitionTree(d);
  // A node that was new or changed before is already counted, so editing the same field twice
  // raises the count once.
  if (oldStatus != kNodeNew && oldStatus != kNodeChanged) ++g_edit.pending;
  g_edit.vocabularyPending = false;
  CopyNodeOfItem(g_edit.selected, &node);
  ShowDefinitionNode(d);
}

// Keeps the selection on an existing row after rows went away. With five labels, 7 becomes 4 and 0
// becomes 1; when nothing but the root is left, the result is 0.
void ClampSelection() {
  int32_t last = static_cast<int32_t>(TreeLabels().size()) - 1;
  if (g_edit.selected > last) g_edit.selected = last;
  if (g_edit.selected < 1) g_edit.selected = last >= 1 ? 1 : 0;
}

// Takes one of three ways: a calculated field goes through DeleteCalcField, a field added in this
// session is removed from the tree, and a stored field goes to DeleteExistingNode, to be deleted
// on Save.
void DeleteCommand(QELWindowRecord* d) {
  DefinitionNode* stored = NodeOfItem(g_edit.selected);
  if (!stored) return;
  if (g_edit.remote && stored->current.type != 17) {
    QELErrorWindow(d, kRemoteOnlyCalc, nullptr, nullptr);
    return;
  }
  bool wasParent = IsParent(*stored);
  int32_t parentIndex = ParentPositionOfItem(g_edit.selected) - 1;
  if (stored->current.type == 17) {
    // The first call's result decides whether the user is asked about dependants; the second call,
    // with 1, carries out the deletion.
    if (DeleteCalcField(stored, parentIndex, g_edit.selected, 0) &&
        !QELYesNo(d, kDependants, stored->current.name, nullptr))
      return;
    int32_t removed = 0;
    int32_t handled = DeleteCalcField(stored, parentIndex, g_edit.selected, 1, &removed);
    // Fields removed outright were pending additions and lower the count, while the other handled
    // ones become pending deletions and raise it. With 3 handled and 1 removed, the count changes
    // by 2 - 1 = 1.
    g_edit.pending += (handled - removed) - removed;
  } else if (IsNew(*stored)) {
    g_edit.pending -= RemoveNewNode(&g_edit.node, g_edit.selected, parentIndex);
  } else {
    g_edit.pending += DeleteExistingNode(&g_edit.node, parentIndex, g_edit.selected);
  }
  if (g_edit.pending < 0) g_edit.pending = 0;
  ClampSelection();
  g_edit.parentChanged = wasParent;
  CopyNodeOfItem(g_edit.selected, &g_edit.node);
  g_edit.lastValid = g_edit.selected;
  RebuildDefinitionTree(d);
  ShowDefinitionNode(d);
}

void UndoCommand(QELWindowRecord* d) {
  DefinitionNode* stored = NodeOfItem(g_edit.selected);
  if (!stored) return;
  // An unapplied vocabulary is dropped first. If the node has no other change, reloading the copy
  // is all there is to undo, and the pending count stays as it is.
  if (g_edit.vocabularyPending) {
    g_edit.vocabularyPending = false;
    if (stored->status > kNodeVocabularyPending) stored->status -= kNodeVocabularyPending;
  }
  int32_t status = BaseStatus(*stored);
  if (status != kNodeChanged && status != kNodeNew && status != kNodeDeleted) {
    CopyNodeOfItem(g_edit.selected, &g_edit.node);
    ShowDefinitionNode(d);
    return;
  }
  int32_t parentIndex = ParentPositionOfItem(g_edit.selected) - 1;
  g_edit.pending -= UndoNode(&g_edit.node, g_edit.selected, parentIndex);
  if (g_edit.pending < 0) g_edit.pending = 0;
  ClampSelection();
  g_edit.lastValid = g_edit.selected;
  CopyNodeOfItem(g_edit.selected, &g_edit.node);
  g_edit.parentChanged = false;
  RebuildDefinitionTree(d);
  ShowDefinitionNode(d);
}

int32_t WarningDlgProc(QELEvent* e) {
  if (e->message != WM_COMMAND) return e->message == WM_INITDIALOG ? 1 : 0;
  switch (LOWORD(e->wparam)) {
    case IDOK:
      QELEndDialog(e->record, 1);
      return 1;
    case IDCANCEL:
      QELEndDialog(e->record, 0);
      return 1;
    default:
      return 0;
  }
}

// Another program changed the definition since the tree was read, and the
// data source now holds the stored one: the tree shows it, without the
// changes that could not be saved on top of it, so the user sees what is
// stored and makes them again.
void ReadStoredDefinition(QELWindowRecord* d) {
  // The copy points into the old tree, so it is cleared before the tree is loaded again. The
  // labels must be built before the copy is fetched and the rows are shown.
  ClearNodeCopy(&g_edit.node);
  OpenDefinitionTree();
  BuildTreeLabels();
  g_edit.selected = g_edit.lastValid = 1;
  g_edit.pending = 0;
  g_edit.vocabularyPending = g_edit.parentChanged = false;
  g_edit.errorIndex = kNoError;
  // Makes EditDatabaseDefinition return 1 even if the user now cancels, because the definition in
  // the data source is no longer the one the caller knew.
  g_edit.reread = true;
  CopyNodeOfItem(1, &g_edit.node);
  RebuildDefinitionTree(d);
  ShowDefinitionNode(d);
}

void SaveCommand(QELWindowRecord* d) {
  if (!g_edit.remote) {
    if (!QELYesNo(d, kConfirmSave, nullptr, nullptr)) return;
    if (QELDialogBox(d, kWarningDialog, WarningDlgProc) != 1) return;
  }
  UpdateWindow(d->window);
  // Entries typed but not yet applied are taken along, so the user need not press Edit before
  // saving.
  if (!g_edit.remote && QELIsControlEnabled(d, kEditButton)) ApplyFieldEdit(d);
  // An Esc that ended an earlier wait (another program holding the file's
  // lock, say) must not end this Save's wait before it starts.
  DSStatus(kStatusInterruptFlag, 0);
  if (!ApplyDefinitionChanges()) {
    QELErrorWindow(d, kSaveFailed, DefinitionErrorText(), nullptr);
    // After a failure the batch is still open and must be ended here. The dialog stays up with its
    // changes so that Save can be tried again, unless the definition was changed elsewhere.
    DSEditEndBatch(0);
    if (DefinitionChangedElsewhere()) ReadStoredDefinition(d);
    return;
  }
  QELEndDialog(d, 1);
}

void SelectTreeItem(QELWindowRecord* d) {
  int32_t item = static_cast<int32_t>(QELTreeViewGetCurrent(d, kTree));
  if (item <= 0) {
    // The root holds no field of its own to edit.
    QELTreeViewSetCurrent(d, kTree, g_edit.lastValid);
    return;
  }
  // Choosing the row already shown must not reload the copy, or the entries typed so far would be
  // lost.
  if (item == g_edit.selected) return;
  if (g_edit.vocabularyPending) {
    // The edit still applies to the old row, so the question must come before SelectNode. After a
    // No, the new copy replaces the one holding the vocabulary.
    if (QELYesNo(d, kSaveVocabulary, g_edit.node.current.name, nullptr)) ApplyFieldEdit(d);
    g_edit.vocabularyPending = false;
  }
  SelectNode(item);
  ShowDefinitionNode(d);
}

// The vocabulary dialog works on a second copy, so cancelling leaves the node as it was. On
// success the node takes that copy over, which is why it is not freed on that path. The old
// vocabulary is freed under its old type before the chosen type is stored.
void VocabularyCommand(QELWindowRecord* d) {
  DefinitionNode& node = g_edit.node;
  FieldVocabulary copy;
  CopyVocabulary(&copy, &node.current.vocabulary, node.current.type);
  long length = node.current.length;
  QELGetDlgItemLong(d, kLengthEdit, &length);
  if (!RunVocabularyDialog(d, g_edit.chosenType, static_cast<int32_t>(length), &copy)) {
    FreeVocabulary(g_edit.chosenType, &copy);
    return;
  }
  FreeVocabulary(node.current.type, &node.current.vocabulary);
  node.current.vocabulary = copy;
  // The test keeps the mark from being added twice: 5 becomes 15 and stays 15 when the vocabulary
  // is edited again, so one subtraction restores the status.
  if (node.status < kNodeVocabularyPending) node.status += kNodeVocabularyPending;
  g_edit.vocabularyPending = true;
  node.current.type = g_edit.chosenType;
  UpdateDefinitionControls(d);
}

int32_t EditDefinitionDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    g_edit.selected = g_edit.lastValid = 1;
    CopyNodeOfItem(1, &g_edit.node);
    g_edit.parentPos = 1;
    // The rebuild fills the parent popup, so it must run before ShowDefinitionNode picks an entry
    // in it.
    RebuildDefinitionTree(d);
    ShowDefinitionNode(d);
    SendDlgItemMessageA(d->window, kNameEdit, EM_LIMITTEXT, kNameMax, 0);
    if (!g_edit.remote) SendDlgItemMessageA(d->window, kExternalEdit, EM_LIMITTEXT, kNameMax, 0);
    return 1;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam), code = HIWORD(e->wparam);
  // Splits a popup command into its parts: 8451 gives popup 8448 and position 3. Plain controls
  // such as 16 give popup 0, match none of the popups and reach the switch below.
  int32_t popup = id & 0xFF00, position = id & 0xFF;
  // A popup shows the item chosen in it only when the dialog says so.
  if (position != 0 && popup == kTypePopup && !g_edit.remote) {
    if (int32_t type = FieldTypeAt(OfferedFieldTypes(), position)) {
      g_edit.chosenType = type;
      QELPopupSetCurrent(d, kTypePopup, position);
    }
    UpdateDefinitionControls(d);
    return 1;
  }
  if (position != 0 && popup == kParentPopup && !g_edit.remote) {
    if (position != g_edit.parentPos) g_edit.parentChanged = true;
    g_edit.parentPos = position;
    QELPopupSetCurrent(d, kParentPopup, position);
    QELEnableControl(d, kAddButton);
    UpdateDefinitionControls(d);
    return 1;
  }
  if (position != 0 && popup == kCalcTypePopup && g_edit.remote) {
    g_edit.calcPos = position;
    QELPopupSetCurrent(d, kCalcTypePopup, position);
    // The proposal starts from the node's own name and not from the name box, so trying several
    // calculations does not pile one proposed name on another.
    QELSetDlgItemText2(d, kNameEdit, ProposeCalcName(position, g_edit.node.current.name).c_str());
    UpdateDefinitionControls(d);
    return 1;
  }
  switch (id) {
    case kTree:
      if (code == 1) SelectTreeItem(d);
      return 1;
    case kNameEdit:
    case kExternalEdit:
    case kLengthEdit:
      if (code != EN_CHANGE) return 0;
      if (id != kLengthEdit) QELCheckItemLength(d, id, kNameMax);
      UpdateDefinitionControls(d);
      return 1;
    case kVocabularyButton:
      VocabularyCommand(d);
      return 1;
    case kAddButton:
      AddDefinitionField(d);
      return 1;
    case kEditButton:
      ApplyFieldEdit(d);
      return 1;
    case kDeleteButton:
      DeleteCommand(d);
      return 1;
    case kUndoButton:
      UndoCommand(d);
      return 1;
    case IDOK:
      SaveCommand(d);
      return 1;
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Runs the dialog from start to end and returns 1 when the caller has to take up a changed
// definition: after a Save, or when the stored definition was read again before or during the
// dialog, even if the user cancelled.
int32_t EditDatabaseDefinition(QELWindowRecord* window) {
  if (!DSLocalFileIsWriteable()) {
    QELErrorWindow(window, kReadOnly, nullptr, nullptr);
    return 0;
  }
  g_edit = EditState{};
  g_edit.remote = DSRemote() != 0;
  // The dialog starts from the stored definition, with what other programs
  // changed since this one read it.
  bool reread = DSRefreshDefinition() == 1;
  OpenDefinitionTree();
  BuildTreeLabels();
  int32_t result = 0;
  {
    // The popup lists live just for this block, so the pointer to them in the edit state is reset
    // before the block ends.
    PopupLists popups;
    popups.Set(kTypePopup, ResourceListText(kTypePopup).c_str());
    popups.Set(kParentPopup, "");
    popups.Set(kCalcTypePopup, ResourceListText(kCalcTypePopup).c_str());
    g_edit.popups = &popups;
    result = QELDialogBox(window, g_edit.remote ? kRemoteDialog : kLocalDialog, EditDefinitionDlgProc);
    g_edit.popups = nullptr;
  }
  // Must be read before the edit state is reset below.
  reread = reread || g_edit.reread;
  CloseDefinitionTree();
  // The copy owns its vocabularies, so it can be cleared after the tree is closed, but it has to
  // happen before the state is overwritten or they would be lost.
  ClearNodeCopy(&g_edit.node);
  g_edit = EditState{};
  // The data source took the new definition when the batch was committed
  // (or read the stored one again); the caller puts the window's record
  // back.
  return result == 1 || reread ? 1 : 0;
}
