// The record levels of the table engine: sibling sub-records advance side
// by side, so the n-th sheet row of a record shows the n-th occurrence of
// every sub-table that has one, and the record moves on when every level
// below it is exhausted.
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/table_writer.h"

namespace quadrel {

// Walks nested tables row by row over a flat list of levels whose first entry is the root.
// GetOrCreateLevel builds the list and links a level under its parent, Reset puts the root on its
// first occurrence, and Advance moves to the next row until it returns false. The field tree holds
// the actual position, which Step moves; IsFresh and HasOccurrence read the state Step left.
// Parents have to be created before their children, because a parent that is not there yet is not
// made and the child then stays unlinked.
CRecordLevelTree::Level* CRecordLevelTree::Find(int32_t key) {
  for (auto& level : levels_)
    if (level->key == key) return level.get();
  return nullptr;
}

CRecordLevelTree::Level* CRecordLevelTree::GetOrCreateLevel(int32_t field, bool create) {
  if (field < 0) return nullptr;
  int32_t context = tree_.GetFieldType(field) == kFieldParent ? field : tree_.GetParentField(field);
  if (context < 0) context = 0;
  Level* level = Find(context);
  if (level != nullptr || !create) return level;
  auto made = std::make_unique<Level>();
  made->key = context;
  made->depth = tree_.GetFieldLevel(context);
  Level* raw = made.get();
  bool hasRoot = !levels_.empty();
  levels_.push_back(std::move(made));
  if (hasRoot) {
    int32_t parent = tree_.GetParentField(context);
    Level* up = parent >= 0 ? GetOrCreateLevel(parent, false) : nullptr;
    if (up == raw) up = nullptr;
    if (up != nullptr) up->children.push_back(raw);
  }
  return raw;
}

// An exhausted level stays so until RestartLevel. Children restart after the level has moved,
// since their occurrences belong to its new position.
bool CRecordLevelTree::Step(Level* level) {
  if (level->state != kExhausted) {
    if (tree_.SetContextField(level->key) && tree_.SetContextIndex(level->index + 1)) {
      level->state = kFresh;
      level->index += 1;
      for (Level* child : level->children) RestartLevel(child);
    } else {
      level->state = kExhausted;
    }
  }
  return level->state != kExhausted;
}

bool CRecordLevelTree::RestartLevel(Level* level) {
  level->index = 0;
  level->state = kUnchanged;
  return Step(level);
}

bool CRecordLevelTree::Reset() {
  if (levels_.empty()) return false;
  RestartLevel(levels_.front().get());
  return levels_.front()->state == kFresh;
}

bool CRecordLevelTree::AdvanceLevel(Level* level) {
  bool advanced = false;
  // There is no early exit, because siblings share the row. With 2 and 3 occurrences under one
  // record the rows hold 1 and 1, 2 and 2, exhausted and 3; then no child advances and the record
  // itself steps.
  for (Level* child : level->children)
    if (AdvanceLevel(child)) advanced = true;
  if (advanced) {
    level->state = kUnchanged;
    return true;
  }
  return Step(level);
}

bool CRecordLevelTree::Advance() {
  if (levels_.empty()) return false;
  Level* root = levels_.front().get();
  return root->state != kExhausted && AdvanceLevel(root);
}

bool CRecordLevelTree::IsFresh(int32_t context) {
  Level* level = Find(context);
  return level != nullptr && level->state == kFresh;
}

bool CRecordLevelTree::HasOccurrence(int32_t context) {
  Level* level = Find(context);
  return level != nullptr && level->state != kExhausted;
}

void CRecordLevelTree::RemoveAll() { levels_.clear(); }

}  // namespace quadrel
