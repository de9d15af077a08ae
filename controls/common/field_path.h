// The record path of a field: for every level from the outermost ancestor
// down to the field, the level's field and its cursor index as last seen,
// ended by an entry (-1, 0). A field owns a cursor when the core reports
// type 8 for it; the index of a field without one is 0.
#pragma once

#include <cstdint>
#include <vector>

class CVOKADispatch;

constexpr int32_t kCursorFieldType = 8;

struct PathEntry {
  int32_t field = -1;
  int32_t index = 0;
};

class CPath {
 public:
  // Rebuilds the path for a field; false (and empty) for a field the core
  // does not know or without a client.
  bool BuildPath(CVOKADispatch* client, int32_t field);
  // Reads the current cursor indexes of the path's levels from the core.
  bool StoreCursors(CVOKADispatch* client);
  // Sets the stored cursor indexes in the core again, outermost first;
  // false when the path is empty or the core refuses an index.
  bool RestoreCursors(CVOKADispatch* client, int32_t* lastField = nullptr);

  bool empty() const { return entries_.empty(); }
  const std::vector<PathEntry>& entries() const { return entries_; }
  int32_t field() const { return field_; }
  int32_t level() const { return level_; }

 private:
  std::vector<PathEntry> entries_;
  int32_t field_ = 0;
  int32_t level_ = 0;
};
