/*
 * Finds the shortest field path that names one field of a database tree, and tests whether a given
 * path does so. The test resolves the path through the tree, then walks the other fields looking
 * for one that the same names would fit. Building a path starts from the bare field name and puts
 * parent names in front until the test passes or no parent is left.
 */
#include "addins/vokaaim/field_paths.h"

#include <cctype>
#include <vector>

namespace vokaaim {

namespace {

constexpr int32_t kGroupType = 8;
constexpr int32_t kMaxPath = 255;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Both -1 and 0 end a walk; 0 is also the root, whose first child starts the search.
bool IsField(int32_t field) { return field != -1 && field != 0; }

// The field after this one in a depth-first walk: a group's first child,
// else the next sibling of the field or of its nearest ancestor with one.
int32_t NextField(const FieldTree& tree, int32_t field) {
  if (tree.type(field) == kGroupType) {
    int32_t child = tree.firstChild(field);
    if (IsField(child)) return child;
  }
  // Climbing stops at the root, and the -1 after the loop then ends the walk.
  for (int32_t at = field; IsField(at); at = tree.parent(at)) {
    int32_t sibling = tree.sibling(at);
    if (IsField(sibling)) return sibling;
  }
  return -1;
}

}  // namespace

bool IsFieldPathUnique(const FieldTree& tree, const std::string& path) {
  int32_t fid = tree.fromPath(path);
  if (fid == -1) return false;
  std::string upper = Upper(path);
  size_t cut = upper.rfind('>');
  std::string last = cut == std::string::npos ? upper : upper.substr(cut + 1);
  std::vector<std::string> prefix;
  if (cut != std::string::npos) {
    size_t start = 0;
    std::string head = upper.substr(0, cut);
    for (size_t gt = head.find('>'); ; gt = head.find('>', start)) {
      prefix.push_back(head.substr(start, gt == std::string::npos ? std::string::npos : gt - start));
      if (gt == std::string::npos) break;
      start = gt + 1;
    }
  }
  // A database whose tree loops back on itself must not hang the host.
  int guard = 1 << 20;
  for (int32_t f = tree.firstChild(0); IsField(f) && guard-- > 0; f = NextField(tree, f)) {
    // Comparing the last name first spares the climb through the ancestors for most fields.
    if (f == fid || Upper(tree.name(f)) != last) continue;
    // A bare name has no ancestors to tell the fields apart, so a second field of that name
    // settles it.
    if (prefix.empty()) return false;
    int32_t ancestor = tree.parent(f);
    bool matched = true;
    // Names are compared from the nearest parent upwards. For "A>B" another field B clashes if its
    // parent is named A, whatever lies above that parent.
    for (auto name = prefix.rbegin(); name != prefix.rend(); ++name) {
      if (ancestor == -1 || Upper(tree.name(ancestor)) != *name) {
        matched = false;
        break;
      }
      ancestor = tree.parent(ancestor);
    }
    if (matched) return false;
  }
  return true;
}

bool GetUniqueFieldPath(const FieldTree& tree, int32_t field, int32_t size, std::string* path) {
  if (size <= 0) return false;
  if (size > kMaxPath) size = kMaxPath;
  std::string name = tree.name(field);
  if (name.empty()) return false;
  // The size includes room for a terminator: 10 keeps at most 9 characters.
  auto cutTo = [size](std::string s) {
    if (s.size() > static_cast<size_t>(size - 1)) s.resize(static_cast<size_t>(size - 1));
    return s;
  };
  if (field == 0) {
    *path = cutTo(name);
    return true;
  }
  std::string built = name;
  int32_t parent = tree.parent(field);
  bool unique = IsFieldPathUnique(tree, built);
  // If B is ambiguous under parent A, "A>B" is tried next. When the parents run out the longest
  // path is still handed back, with false.
  while (!unique && parent != -1) {
    built = tree.name(parent) + ">" + built;
    parent = tree.parent(parent);
    unique = IsFieldPathUnique(tree, built);
  }
  *path = cutTo(built);
  return unique;
}

}  // namespace vokaaim
