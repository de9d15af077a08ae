// The working tree: loading it from the open database, the labels of its
// tree view and its list of parents, the edits of the dialog, and applying
// the whole tree as one edit batch (parents before their children, so a
// new child gets its new parent's id).
#include "base/definition/definition_tree.h"

#include "base/definition/calc_table.h"
#include "core/strings/string_edit.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr size_t kLabelMax = 200;
constexpr size_t kParentLabelMax = 34;
constexpr size_t kErrorMax = 80;

// The state shared by all functions here. The nodes are owned from root downwards through their
// child arrays; labels and parents only point at them. A position in labels is the tree view's
// item number, and a position in parents is the parent index that callers pass in, so both lists
// must change together with the tree.
struct TreeState {
  DefinitionNode* root = nullptr;
  std::vector<TreeLabel> labels;
  std::vector<ParentEntry> parents;
  // Set only while LoadDefinitionTree runs, so that loading a single node through
  // LoadDefinitionNode keeps reserved fields.
  bool hideReserved = false;
  char error[kErrorMax + 1] = "";
  int32_t errorMajor = 0;
  bool batchBegun = false;
  // Vocabularies are stored once the batch is committed: the data source
  // takes them only for fields it already holds.
  std::vector<std::pair<int32_t, FieldVocabulary>> vocabularies;
};
TreeState g_tree;

void CopyText(char* to, size_t size, const char* from) { std::snprintf(to, size, "%s", from ? from : ""); }

// The old vocabulary is released first, by the old type, because the assignment overwrites both.
// After the assignment the vocabulary is copied separately, so that the two descriptions do not
// share one. Source and target must be different objects, otherwise the source vocabulary is freed
// before it is copied.
void CopyDescription(FieldDescription* to, const FieldDescription& from) {
  FreeVocabulary(to->type, &to->vocabulary);
  *to = from;
  CopyVocabulary(&to->vocabulary, &from.vocabulary, from.type);
}

bool HasChildren(const DefinitionNode* node) { return node->children && !node->children->nodes.empty(); }

// A type 8 field counts as a parent even while it is empty, so new fields can be placed under it.
bool IsParentNode(const DefinitionNode* node) {
  return node == g_tree.root || node->current.type == 8 || HasChildren(node);
}

// Answers null for a node without a container, such as the root. The upward walks end there.
DefinitionNode* OwnerOf(const DefinitionNode* node) {
  return node->parentContainer ? node->parentContainer->owner : nullptr;
}

// Whether node lies below ancestor.
bool IsBelow(const DefinitionNode* ancestor, const DefinitionNode* node) {
  // Starts at the owner, so a node is not below itself.
  for (const DefinitionNode* up = OwnerOf(node); up; up = OwnerOf(up))
    if (up == ancestor) return true;
  return false;
}

// One mark character, four blanks per level, then the name, in angle brackets for the root and
// other parents. Level 2 uses 1 + 8 = 9 characters and leaves room for 191 of the 200, but the
// name part is cut at 80 anyway. Negative levels indent like level 0.
std::string Indented(char mark, int32_t level, const DefinitionNode* node) {
  std::string label(1, mark);
  label.append(static_cast<size_t>(std::max(level, 0)) * 4, ' ');
  std::string name = node->current.name;
  if (IsParentNode(node) && node != g_tree.root) name = "<" + name + ">";
  else if (node == g_tree.root) name = "<" + name + ">";
  size_t room = kLabelMax > label.size() ? kLabelMax - label.size() : 0;
  label += name.substr(0, std::min(room, static_cast<size_t>(80)));
  return label;
}

// A new field "Address" at level 2 becomes "+ 2:Address". The mark, the two-digit level and the
// colon take 4 of the 34 characters and leave 30 for the name.
std::string ParentLabel(const DefinitionNode* node) {
  char label[64] = "";
  std::snprintf(label, sizeof label, "%c%2d:%s", node->status == kNodeNew ? '+' : ' ', node->current.level,
                node->current.name);
  std::string text = label;
  if (text.size() > kParentLabelMax) text.resize(kParentLabelMax);
  return text;
}

char MarkOf(int32_t status) {
  // The remainder drops the pending vocabulary part of the status, leaving the basic state. The
  // other status tests in the tree code do the same.
  switch (status % kNodeVocabularyPending) {
    case kNodeChanged:
      return '|';
    case kNodeNew:
      return '+';
    case kNodeDeleted:
      return '-';
    default:
      return ' ';
  }
}

// The label texts are stored, not worked out when shown, so this must follow any change of a
// node's name, status or parent role. A node that is missing from either list is simply not found
// there.
void Relabel(DefinitionNode* node) {
  for (TreeLabel& label : g_tree.labels)
    if (label.node == node) {
      label.label = Indented(MarkOf(node->status), node->current.level, node);
      label.key = node->current.name;
    }
  for (ParentEntry& entry : g_tree.parents)
    if (entry.node == node) entry.label = ParentLabel(node);
}

// Releases the node and its two vocabularies, but neither its child array nor the entries in
// labels and parents that point at it. Callers have to deal with those themselves.
void FreeNode(DefinitionNode* node) {
  if (!node) return;
  FreeVocabulary(node->loaded.type, &node->loaded.vocabulary);
  FreeVocabulary(node->current.type, &node->current.vocabulary);
  delete node;
}

// Fills node->loaded from the data source, loads the children recursively, and copies the result
// to node->current at the end. The answer is the number of nodes kept, this one included.
int32_t LoadNode(DefinitionNode* node, int32_t id) {
  FieldDescription& d = node->loaded;
  d.level = DSGetFieldLevel(id);
  DSGetFieldInfo(id, d.name, &d.type, &d.length, &d.parentId);
  d.name[30] = '\0';
  char external[64] = "";
  DSGetAltName(external, id, 0);
  CopyText(d.externalName, sizeof d.externalName, external);
  ReadFieldVocabulary(id, &d.vocabulary);
  node->status = kNodeUnchanged;
  d.fieldId = id;
  node->reserved = id != 0 && DSReservedName(d.name);
  if (DSValidDerivedField(id)) {
    // A calculated field carries type 17 here instead of the type DSGetFieldInfo gave. Its value
    // type is kept apart in calcType.
    d.type = 17;
    int32_t index = FindCalcOfField(id);
    // A calculated field without an entry in the calc table gets -2. It therefore fails the
    // calcIndex >= 0 tests that guard changes to the entry.
    d.calcIndex = index == -1 ? -2 : index;
    if (index >= 0 && index < static_cast<int32_t>(CalcEntries().size())) {
      const CalcEntry& entry = CalcEntries()[static_cast<size_t>(index)];
      d.calcType = static_cast<int16_t>(entry.calcType);
      CopyText(d.calcSourceName, sizeof d.calcSourceName, entry.sourceName);
      d.calcSourceId = CalcRecordSourceId(index);
    }
  }
  CopyText(node->loadName, sizeof node->loadName, d.name);
  int32_t count = 1;
  int32_t first = DSGetFirstChild(id);
  if (first > 0) {
    int32_t* w = node->sortWords;
    // The six words are three pairs of field id and direction. If w[2] is this child, k is 1, so
    // it becomes sort key 2 and takes its direction from w[3]: 0 is stored as 2, anything else as
    // 1.
    bool sorted = DSGetSortParams(id, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]) != 0;
    node->children = new NodeArray;
    node->children->owner = node;
    int guard = 0;
    // The counter ends the loop if damaged sibling links form a ring.
    for (int32_t child = first; child > 0 && guard < kDSMaxFields; child = DSGetSibling(child), ++guard) {
      auto* c = new DefinitionNode;
      for (int k = 0; sorted && k < 3; ++k)
        if (w[2 * k] == child) {
          c->sortKeyNumber = static_cast<uint8_t>(k + 1);
          c->sortDirection = w[2 * k + 1] == 0 ? 2 : 1;
        }
      c->parentContainer = node->children;
      CopyText(c->parentName, sizeof c->parentName, d.name);
      int32_t kept = LoadNode(c, child);
      // LoadNode has already copied loaded to current for the child, so the parent id has to be
      // set in both.
      c->loaded.parentFieldId = id;
      c->current.parentFieldId = id;
      if (g_tree.hideReserved && c->reserved) {
        // The hidden child is not in the nodes list yet, so freeing it is enough. Its subtree goes
        // first because FreeNode does not release children, and none of it enters the count.
        FreeNodeArray(c->children, -2);
        FreeNode(c);
        continue;
      }
      node->children->nodes.push_back(c);
      count += kept;
    }
    node->childCount = static_cast<int32_t>(node->children->nodes.size());
  }
  // Comes last so that current also gets the calculated field's data filled in above.
  CopyDescription(&node->current, d);
  return count;
}

// Adds a node before its children, so each subtree is one unbroken run in labels. AddNode relies
// on this to find where a subtree ends.
void AddLabels(DefinitionNode* node, int32_t depth) {
  g_tree.labels.push_back({Indented(MarkOf(node->status), depth, node), node->current.name, node});
  if (IsParentNode(node)) g_tree.parents.push_back({ParentLabel(node), node});
  if (node->children)
    for (DefinitionNode* child : node->children->nodes) AddLabels(child, depth + 1);
}

int32_t ItemOf(const DefinitionNode* node) {
  for (size_t i = 0; i < g_tree.labels.size(); ++i)
    if (g_tree.labels[i].node == node) return static_cast<int32_t>(i);
  return -1;
}

void RemoveEntries(const DefinitionNode* node) {
  std::erase_if(g_tree.labels, [&](const TreeLabel& l) { return l.node == node; });
  std::erase_if(g_tree.parents, [&](const ParentEntry& p) { return p.node == node; });
}

// Takes node and its subtree out of the tree; the number of nodes.
int32_t DetachAndFree(DefinitionNode* node) {
  int32_t count = 1;
  if (node->children) {
    // Walks a copy of the list, because each call erases its child from the original.
    for (DefinitionNode* child : std::vector<DefinitionNode*>(node->children->nodes)) count += DetachAndFree(child);
    delete node->children;
    node->children = nullptr;
  }
  // The entries must go before the node is freed, or the lists would keep a pointer to released
  // memory.
  RemoveEntries(node);
  if (NodeArray* array = node->parentContainer) std::erase(array->nodes, node);
  FreeNode(node);
  return count;
}

// Puts the loaded state back for this node alone; UndoNode decides which relatives follow.
void Restore(DefinitionNode* node) {
  bool renamed = std::strcmp(node->current.name, node->loaded.name) != 0;
  CopyDescription(&node->current, node->loaded);
  // Deleting a calculated field sets its calc entry's type to 0, so the restored type has to be
  // written back to the entry.
  if (node->current.type == 17 && node->current.calcIndex >= 0)
    SetCalcEntryType(node->current.calcIndex, node->current.calcType);
  node->status = kNodeUnchanged;
  // The children keep a copy of the parent's name, which must follow the name going back.
  if (renamed && node->children)
    for (DefinitionNode* child : node->children->nodes) CopyText(child->parentName, sizeof child->parentName, node->current.name);
  Relabel(node);
}

void SetError(const char* text) { CopyText(g_tree.error, sizeof g_tree.error, text); }

// Stores the data source's error text, or a message with both codes if it gives none. It always
// answers false, so a failing step can return its result directly.
bool DSFailed() {
  int32_t major = 0, minor = 0;
  char text[kErrorMax + 1] = "";
  bool given = DSGetErrorText(text, static_cast<int32_t>(sizeof text), &major, &minor) != 0;
  g_tree.errorMajor = major;
  if (given && text[0]) {
    SetError(text);
  } else {
    std::snprintf(g_tree.error, sizeof g_tree.error, "An undetermined DS error occurred. Codes Major: %d, Minor %d.",
                  major, minor);
  }
  return false;
}

// The batch is opened by the first node that needs it. If the tree holds no changes, batchBegun
// stays false and ApplyDefinitionChanges has no batch to end.
bool BeginBatchOnce() {
  if (g_tree.batchBegun) return true;
  if (!DSEditBeginBatch()) return DSFailed();
  g_tree.batchBegun = true;
  return true;
}

void KeepVocabulary(int32_t field, const FieldVocabulary& v, int32_t type) {
  if (!v.present) return;
  FieldVocabulary copy;
  CopyVocabulary(&copy, &v, type);
  g_tree.vocabularies.emplace_back(field, copy);
}

bool ApplyNodeArray(NodeArray* array, int32_t parentId) {
  // The temporary top array has no owner and uses index 0.
  int32_t parentIndex = array->owner ? ParentIndexOfNode(array->owner) : 0;
  for (DefinitionNode* node : array->nodes) {
    int32_t status = node->status % kNodeVocabularyPending;
    FieldDescription& d = node->current;
    // Children are added under this id. For a new field it is replaced below by the id the data
    // source has just assigned.
    int32_t childParent = d.fieldId;
    if (status == kNodeNew) {
      if (d.type == 17 && d.calcSourceId == -1) d.calcSourceId = CalcEntrySourceId(d.calcIndex);
      if (d.type == 17 && d.calcSourceId <= 0) continue;
      if (!BeginBatchOnce()) return false;
      // The data source knows a calculated field by its type (17) and
      // works its value type out from the source when it reads it.
      int32_t id = DSEditAddField(d.name, d.externalName, d.type, d.length, parentId, d.calcType, d.calcSourceId);
      if (id < 0) return DSFailed();
      d.fieldId = id;
      childParent = id;
      KeepVocabulary(id, d.vocabulary, d.type);
      if (d.type == 17 && !ApplyCalcToObject(node, parentIndex, kNodeNew)) {
        SetError("The calculated fields cannot be recorded.");
        return false;
      }
    } else if (status == kNodeDeleted) {
      if (!BeginBatchOnce()) return false;
      // A field the data source already reports as deleted is not deleted a second time.
      if (!DSFieldIsDeleted(d.fieldId)) {
        if (!DSValidField(d.fieldId)) {
          // Name the field, so the user learns which one (the layer gives
          // no text for a field it does not know).
          std::snprintf(g_tree.error, sizeof g_tree.error, "The field %s cannot be deleted: it is not valid.", d.name);
          return false;
        }
        if (!DSEditDeleteField(d.fieldId)) return DSFailed();
      }
      if (d.type == 17) ApplyCalcToObject(node, parentIndex, kNodeDeleted);
      continue;  // its subtree went with it
    } else if (status == kNodeChanged) {
      if (!BeginBatchOnce()) return false;
      // Only the two names go into the batch for a changed field. Its vocabulary is set aside
      // until the commit, and type and length are not sent here.
      KeepVocabulary(d.fieldId, d.vocabulary, d.type);
      if (!DSChangeFieldName(d.fieldId, d.name, d.externalName)) return DSFailed();
    }
    // Unchanged nodes reach this line too, so a change deep below them is still found.
    if (node->children && !ApplyNodeArray(node->children, childParent)) return false;
  }
  return true;
}

}  // namespace

DefinitionNode* DefinitionRoot() { return g_tree.root; }
const std::vector<TreeLabel>& TreeLabels() { return g_tree.labels; }
const std::vector<ParentEntry>& ParentEntries() { return g_tree.parents; }
const char* DefinitionErrorText() { return g_tree.error; }
// Looks at the major code of the last data source failure. ApplyDefinitionChanges resets it at the
// start of each run.
bool DefinitionChangedElsewhere() { return g_tree.errorMajor == kDSErrConflict; }

int32_t LoadDefinitionNode(DefinitionNode* node, int32_t fieldId) { return LoadNode(node, fieldId); }

// Expects the fresh root made by OpenDefinitionTree, since LoadNode replaces the child array
// without freeing an earlier one.
int32_t LoadDefinitionTree() {
  g_tree.hideReserved = true;
  int32_t count = LoadNode(g_tree.root, 0);
  g_tree.hideReserved = false;
  return count;
}

// The calc table is opened before loading because LoadNode looks up calculated fields in it. The
// labels stay empty until BuildTreeLabels is called.
int32_t OpenDefinitionTree() {
  CloseDefinitionTree();
  g_tree.root = new DefinitionNode;
  OpenCalcTable();
  int32_t count = LoadDefinitionTree();
  g_tree.parents.clear();
  return count;
}

// Rebuilds both lists from the root, so item numbers and parent indexes obtained earlier may no
// longer fit.
void BuildTreeLabels() {
  g_tree.labels.clear();
  g_tree.parents.clear();
  if (g_tree.root) AddLabels(g_tree.root, 0);
  LinkCalcGroups();
}

// Frees the array with everything below it and answers the number of nodes; null gives 0. The
// second argument is not used. Entries in labels and parents are left alone, so the caller must
// make sure none still point at the freed nodes.
int32_t FreeNodeArray(NodeArray* array, int32_t) {
  if (!array) return 0;
  int32_t count = 0;
  for (DefinitionNode* node : array->nodes) {
    count += 1 + FreeNodeArray(node->children, -2);
    FreeNode(node);
  }
  delete array;
  return count;
}

// Also works when nothing is open, which OpenDefinitionTree relies on. Assigning an empty state
// drops the label and parent lists together with the nodes they pointed at.
void CloseDefinitionTree() {
  if (g_tree.root) {
    FreeNodeArray(g_tree.root->children, -2);
    FreeNode(g_tree.root);
  }
  for (auto& kept : g_tree.vocabularies) FreeVocabulary(0, &kept.second);
  g_tree = TreeState{};
  CloseCalcTable();
}

// Meant for a caller's working copy: it resets the child pointer without freeing the children, so
// using it on a node in the tree would lose the subtree.
void ClearNodeCopy(DefinitionNode* node) {
  if (!node) return;
  FreeVocabulary(node->loaded.type, &node->loaded.vocabulary);
  FreeVocabulary(node->current.type, &node->current.vocabulary);
  *node = DefinitionNode{};
}

// The copy has vocabularies of its own, but its child and container pointers are those of the
// tree. It must not be freed as a subtree, and source must not be the destination, which is
// cleared first.
void CopyNode(DefinitionNode* destination, const DefinitionNode& source) {
  ClearNodeCopy(destination);
  *destination = source;
  CopyVocabulary(&destination->loaded.vocabulary, &source.loaded.vocabulary, source.loaded.type);
  CopyVocabulary(&destination->current.vocabulary, &source.current.vocabulary, source.current.type);
}

DefinitionNode* NodeOfItem(int32_t item) {
  if (item < 0 || item >= static_cast<int32_t>(g_tree.labels.size())) return nullptr;
  return g_tree.labels[static_cast<size_t>(item)].node;
}

// Unlike NodeOfItem, an item outside the list gives the root. The answer is 0 only when no tree is
// open.
int32_t CopyNodeOfItem(int32_t item, DefinitionNode* node) {
  DefinitionNode* stored = item <= 0 || item >= static_cast<int32_t>(g_tree.labels.size()) ? g_tree.root : NodeOfItem(item);
  if (!stored) return 0;
  CopyNode(node, *stored);
  return 1;
}

int32_t ParentIndexOfNode(const DefinitionNode* node) {
  for (size_t i = 0; i < g_tree.parents.size(); ++i)
    if (g_tree.parents[i].node == node) return static_cast<int32_t>(i);
  return -1;
}

int32_t TreeItemOfNode(const DefinitionNode* node) { return ItemOf(node); }

// Adds the node at the end, so the indexes of existing parents do not move. The relabelling also
// runs for a node already listed, because its brackets depend on whether it counts as a parent.
void RegisterParentEntry(DefinitionNode* node) {
  if (node && ParentIndexOfNode(node) < 0) g_tree.parents.push_back({ParentLabel(node), node});
  if (node) Relabel(node);
}

// Every parent after the removed one moves down by one index.
void UnregisterParentEntry(DefinitionNode* node) {
  std::erase_if(g_tree.parents, [&](const ParentEntry& p) { return p.node == node; });
}

// Positions count from 1, and 0 means none: an owner at index 0 gives 1, while an owner missing
// from the list gives -1 + 1 = 0.
int32_t ParentPositionOfItem(int32_t item) {
  DefinitionNode* node = NodeOfItem(item);
  if (!node) return 0;
  DefinitionNode* owner = OwnerOf(node);
  if (!owner) return node->current.level == 1 ? 1 : 0;
  return ParentIndexOfNode(owner) + 1;
}

// An index outside the list counts as deleted.
int32_t ParentEntryIsDeleted(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(g_tree.parents.size())) return 1;
  return g_tree.parents[static_cast<size_t>(index)].node->status % kNodeVocabularyPending == kNodeDeleted;
}

// Adds a copy of the caller's node under the given parent and answers the new item number, or -1
// for a bad parent index. The caller's node is then overwritten with the stored state.
int32_t AddNode(int32_t parentIndex, DefinitionNode* node, int32_t position, int32_t isParent) {
  if (parentIndex < 0 || parentIndex >= static_cast<int32_t>(g_tree.parents.size())) return -1;
  DefinitionNode* parent = g_tree.parents[static_cast<size_t>(parentIndex)].node;
  if (!parent->children) {
    parent->children = new NodeArray;
    parent->children->owner = parent;
  }
  // Where the label goes: after the last label of the parent's subtree.
  int32_t parentItem = ItemOf(parent);
  // With the parent at item 3 and its two descendants at 4 and 5, the search stops at 6, which
  // becomes the new item.
  size_t at = static_cast<size_t>(parentItem) + 1;
  while (at < g_tree.labels.size() && IsBelow(parent, g_tree.labels[at].node)) ++at;

  auto* added = new DefinitionNode;
  CopyDescription(&added->current, node->current);
  added->current.level = parent->current.level + 1;
  added->current.parentId = parent->current.fieldId;
  added->current.parentFieldId = parent->current.fieldId;
  // Loaded starts equal to current, since there is no earlier state in the database to compare
  // with.
  CopyDescription(&added->loaded, added->current);
  CopyText(added->parentName, sizeof added->parentName, parent->current.name);
  CopyText(added->loadName, sizeof added->loadName, added->current.name);
  added->parentContainer = parent->children;
  added->status = kNodeNew;
  // A new field has no id until the batch makes it.
  added->current.fieldId = added->loaded.fieldId = -1;
  std::vector<DefinitionNode*>& nodes = parent->children->nodes;
  if (position >= 0 && position < static_cast<int32_t>(nodes.size())) nodes.insert(nodes.begin() + position, added);
  else nodes.push_back(added);
  if (isParent) g_tree.parents.push_back({ParentLabel(added), added});
  g_tree.labels.insert(g_tree.labels.begin() + static_cast<std::ptrdiff_t>(at),
                       {Indented('+', added->current.level, added), added->current.name, added});
  if (added->current.type == 17 && AppendCalcEntry(added)) {
    added->current.fieldId = -1;
    added->loaded.fieldId = -1;
  }
  CopyNode(node, *added);
  return static_cast<int32_t>(at);
}

// Copies the edited description into the stored node that item names. The caller's node must be a
// separate copy, because CopyDescription frees the target's vocabulary first. The middle argument
// is not used.
int32_t ApplyNodeEdit(DefinitionNode* node, int32_t, int32_t item) {
  DefinitionNode* stored = NodeOfItem(item);
  if (!stored) return 0;
  bool isNew = stored->status % kNodeVocabularyPending == kNodeNew;
  CopyDescription(&stored->current, node->current);
  if (isNew) {
    // A new field has no loaded state to go back to: both follow the edit.
    CopyDescription(&stored->loaded, node->current);
    CopyText(stored->loadName, sizeof stored->loadName, node->current.name);
    stored->status = kNodeNew;
  } else {
    stored->status = kNodeChanged;
  }
  node->status = stored->status;
  if (stored->children)
    for (DefinitionNode* child : stored->children->nodes)
      CopyText(child->parentName, sizeof child->parentName, stored->current.name);
  // Runs after the status is set, as the label shows both the name and the change mark.
  Relabel(stored);
  if (stored->current.type == 17) UpdateCalcEntry(stored);
  RenameCalcSources(stored);
  return 1;
}

// Marks the field and everything below it as deleted, but removes new fields outright, since the
// database never held them. The answer is the difference to the number of pending changes. For an
// unchanged field with one unchanged, one changed and one new child it is 2 marked - 1 removed =
// 1.
int32_t DeleteExistingNode(DefinitionNode* node, int32_t, int32_t item) {
  DefinitionNode* stored = NodeOfItem(item);
  if (!stored) return 0;
  // A field already changed is already counted as one change: deleting it
  // as well must not count twice, or undoing it would leave Save enabled
  // with nothing to save.
  auto counted = [](const DefinitionNode* n) { return n->status % kNodeVocabularyPending == kNodeChanged; };
  int32_t marked = counted(stored) ? 0 : 1, removed = 0;
  stored->status = kNodeDeleted;
  node->status = kNodeDeleted;
  if (stored->current.type == 17 && stored->current.calcIndex >= 0) SetCalcEntryType(stored->current.calcIndex, 0);
  Relabel(stored);
  if (stored->children) {
    std::function<void(DefinitionNode*)> walk = [&](DefinitionNode* parent) {
      if (!parent->children) return;
      // A copy is walked because DetachAndFree erases new children from the original list.
      for (DefinitionNode* child : std::vector<DefinitionNode*>(parent->children->nodes)) {
        if (child->status % kNodeVocabularyPending == kNodeNew) {
          removed += DetachAndFree(child);
          continue;
        }
        if (child->status != kNodeDeleted) {
          if (!counted(child)) ++marked;
          child->status = kNodeDeleted;
          Relabel(child);
        }
        // Goes on below a child that was already deleted as well.
        walk(child);
      }
    };
    walk(stored);
  }
  return marked - removed;
}

// Answers how many nodes went, the subtree included. The caller's node may be null, but must not
// be the stored one, which is freed before the status is written.
int32_t RemoveNewNode(DefinitionNode* node, int32_t item, int32_t) {
  DefinitionNode* stored = NodeOfItem(item);
  if (!stored) return 0;
  if (stored->current.type == 17 && stored->current.calcIndex >= 0) SetCalcEntryType(stored->current.calcIndex, 0);
  int32_t count = DetachAndFree(stored);
  if (node) node->status = kNodeFree;
  return count;
}

// Takes back a new field by removing it, and a changed or deleted one by restoring its loaded
// state. The answer is the number of nodes taken back, or 0 when there was nothing to undo.
int32_t UndoNode(DefinitionNode* node, int32_t item, int32_t parentIndex) {
  DefinitionNode* stored = NodeOfItem(item);
  if (!stored) return 0;
  int32_t status = stored->status % kNodeVocabularyPending;
  if (status == kNodeNew) {
    if (stored->current.type == 17) {
      int32_t removed = 0;
      DeleteCalcField(stored, parentIndex, item, 1, &removed);
      return removed;
    }
    return RemoveNewNode(node, item, parentIndex);
  }
  if (status != kNodeChanged && status != kNodeDeleted) return 0;
  int32_t count = 1;
  Restore(stored);
  // A restored field cannot stay under a deleted parent, so deleted ancestors come back too, up to
  // the first one that is not deleted. Their other children stay deleted.
  for (DefinitionNode* up = OwnerOf(stored); up && up != g_tree.root; up = OwnerOf(up)) {
    if (up->status % kNodeVocabularyPending != kNodeDeleted) break;
    Restore(up);
    ++count;
  }
  // Everything changed or deleted below the field is restored as well. A deleted field with a
  // deleted parent and two deleted children counts 1 + 1 + 2 = 4.
  std::function<void(DefinitionNode*)> walk = [&](DefinitionNode* parent) {
    if (!parent->children) return;
    for (DefinitionNode* child : parent->children->nodes) {
      int32_t s = child->status % kNodeVocabularyPending;
      if (s == kNodeChanged || s == kNodeDeleted) {
        Restore(child);
        ++count;
      }
      walk(child);
    }
  };
  walk(stored);
  CopyNode(node, *stored);
  return count;
}

// Sends the whole tree as one batch and answers 1 on success. On 0, DefinitionErrorText holds the
// reason if a step failed; it is empty when no tree was open.
int32_t ApplyDefinitionChanges() {
  g_tree.error[0] = '\0';
  g_tree.errorMajor = 0;
  g_tree.batchBegun = false;
  for (auto& kept : g_tree.vocabularies) FreeVocabulary(0, &kept.second);
  g_tree.vocabularies.clear();
  if (!g_tree.root) return 0;
  // A temporary array lets the root pass through the same function as its descendants. It only
  // borrows the root, which is taken out again afterwards.
  NodeArray top;
  top.nodes.push_back(g_tree.root);
  bool ok = ApplyNodeArray(&top, -1);
  top.nodes.clear();
  if (!ok) return 0;
  if (g_tree.batchBegun && DSEditEndBatch(1) != 1) return DSFailed() ? 1 : 0;
  if (DSRemote()) DSEndUpdate(0);
  for (auto& kept : g_tree.vocabularies) {
    WriteFieldVocabulary(kept.first, &kept.second);
    FreeVocabulary(0, &kept.second);
  }
  g_tree.vocabularies.clear();
  DSFlushVocabUpdates();
  return 1;
}
