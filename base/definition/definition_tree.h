// The working tree of the Edit Database Definition dialog: a copy of the
// open database's definition in which every field keeps its loaded and its
// current description, so that each Add, Edit, Delete and Undo changes only
// the copy, can be shown and undone, and Save turns the whole tree into one
// edit batch of the data source. Module state: one tree at a time.
#pragma once

#include "base/definition/vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

enum : int32_t {
  kNodeEnd = 0,
  kNodeChanged = 1,
  kNodeNew = 2,
  kNodeDeleted = 3,
  kNodeFree = 4,
  kNodeUnchanged = 5,
  kNodeVocabularyPending = 10,  // added to a status while the dialog holds a vocabulary
};

struct FieldDescription {
  char name[31] = "";
  char externalName[31] = "";
  int32_t type = 0;
  int32_t length = 0;
  int32_t parentId = -1;
  int32_t level = 0;
  int32_t parentFieldId = -1;
  FieldVocabulary vocabulary;
  int32_t fieldId = -1;  // -1 for a new calculated field until it is made
  int32_t calcIndex = -2;
  int16_t calcType = 0;
  int32_t sourceGroupIndex = 0;
  char calcSourceName[32] = "";
  int32_t calcSourceId = -1;
};

struct NodeArray;

// Copies of a node (the dialog's current node) share the tree's pointers
// but own their own vocabularies; only the tree frees its arrays.
struct DefinitionNode {
  FieldDescription loaded;
  FieldDescription current;
  int32_t parentPopupPos = 0;
  int32_t childCount = 0;
  char loadName[32] = "";
  int32_t reserved = 0;
  NodeArray* children = nullptr;
  NodeArray* parentContainer = nullptr;  // the array holding this node
  char parentName[31] = "";
  int32_t sortWords[6] = {};
  int32_t status = kNodeUnchanged;
  uint8_t sortDirection = 0;
  uint8_t sortKeyNumber = 0;
  int16_t treeItem = 0;
};

// The children of one node in database order. Nodes live on the heap, so
// a node's address stays valid while the array grows or shrinks.
struct NodeArray {
  std::vector<DefinitionNode*> nodes;
  DefinitionNode* owner = nullptr;
};

struct TreeLabel {
  std::string label;  // mark, four blanks a level, the name (<name> for a parent)
  std::string key;    // the node's name
  DefinitionNode* node = nullptr;
};

struct ParentEntry {
  std::string label;  // "+%2d:%s" for a new parent, " %2d:%s" for the others
  DefinitionNode* node = nullptr;
};

// Loads the tree (reserved fields hidden; for a remote database with its
// calculated fields); the number of nodes.
int32_t OpenDefinitionTree();
void BuildTreeLabels();
void CloseDefinitionTree();
// Loads a field and its subtree into node (a fresh node); the number of
// nodes kept. Called directly, reserved fields are loaded too.
int32_t LoadDefinitionNode(DefinitionNode* node, int32_t fieldId);
int32_t LoadDefinitionTree();
// Frees the array and every array below it; the nodes freed.
int32_t FreeNodeArray(NodeArray* array, int32_t mode);

DefinitionNode* DefinitionRoot();
const std::vector<TreeLabel>& TreeLabels();
const std::vector<ParentEntry>& ParentEntries();

// A deep copy into node (whose vocabularies are freed first); item 0 or
// one beyond the list gives the root. 1 when a node was found.
int32_t CopyNodeOfItem(int32_t item, DefinitionNode* node);
// Frees the vocabularies of a node copy and clears it.
void ClearNodeCopy(DefinitionNode* node);
void CopyNode(DefinitionNode* destination, const DefinitionNode& source);

// The edits. AddNode answers the new tree item (-1 when it failed);
// DeleteExistingNode, RemoveNewNode and UndoNode the change in the count
// of pending changes (RemoveNewNode the nodes removed).
int32_t AddNode(int32_t parentIndex, DefinitionNode* node, int32_t position, int32_t isParent);
int32_t ApplyNodeEdit(DefinitionNode* node, int32_t parentIndex, int32_t item);
int32_t DeleteExistingNode(DefinitionNode* node, int32_t parentIndex, int32_t item);
int32_t RemoveNewNode(DefinitionNode* node, int32_t item, int32_t parentIndex);
int32_t UndoNode(DefinitionNode* node, int32_t item, int32_t parentIndex);

// Lookups of the dialog.
int32_t ParentPositionOfItem(int32_t item);  // 1-based, 0 when not found
int32_t ParentIndexOfNode(const DefinitionNode* node);  // -1 when not a parent entry
int32_t TreeItemOfNode(const DefinitionNode* node);     // -1 when not shown
int32_t ParentEntryIsDeleted(int32_t index);
// A node that became a parent joins the parent list (once); one that is
// no parent any more leaves it.
void RegisterParentEntry(DefinitionNode* node);
void UnregisterParentEntry(DefinitionNode* node);
// The stored node of a tree item, null when none.
DefinitionNode* NodeOfItem(int32_t item);

// Applies the tree as one edit batch and commits it; 1 done, 0 failed with
// the text in DefinitionErrorText() (the batch is then still open: the
// caller rolls it back).
int32_t ApplyDefinitionChanges();
const char* DefinitionErrorText();
// Whether the last failure was another program's change to the definition
// since the tree was read (the data source then holds the stored one).
bool DefinitionChangedElsewhere();
