// Paths of database fields for PL programs of the database program (12113,
// 12114): a field named by its name, preceded by as many ancestors'
// names (each followed by ">") as it takes to tell it from every other
// field of the active database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vokaaim {

// The active database's field tree as the host gives it; -1 for none.
struct FieldTree {
  std::function<int32_t(const std::string& path)> fromPath;  // 9014
  std::function<std::string(int32_t field)> name;           // 9007
  std::function<int32_t(int32_t field)> type;               // 9008
  std::function<int32_t(int32_t field)> parent;             // 9010
  std::function<int32_t(int32_t field)> firstChild;         // 9012
  std::function<int32_t(int32_t field)> sibling;            // 9011
};

// 12114: no other field answers to the path.
bool IsFieldPathUnique(const FieldTree& tree, const std::string& path);
// 12113: false for size 0, a field without a name, or a path that stays
// ambiguous up to the root (the path is still given).
bool GetUniqueFieldPath(const FieldTree& tree, int32_t field, int32_t size, std::string* path);

}  // namespace vokaaim
