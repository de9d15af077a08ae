// Field paths over a small database tree: a name that occurs once stands
// alone, a name in two groups takes its parent's name, a path that no field
// answers is not unique, and the buffer rules.
#include "addins/vokaaim/field_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vokaaim {
namespace {

struct Field {
  std::string name;
  int32_t type, parent, firstChild, sibling;
};

// 0 DB { 1 COMPOUND { 3 NAME, 4 MW }, 2 REACTION { 5 NAME, 6 YIELD } }
const std::map<int32_t, Field> kFields = {
    {0, {"DB", 8, -1, 1, -1}},      {1, {"Compound", 8, 0, 3, 2}}, {2, {"Reaction", 8, 0, 5, -1}},
    {3, {"Name", 1, 1, -1, 4}},     {4, {"MW", 2, 1, -1, -1}},     {5, {"Name", 1, 2, -1, 6}},
    {6, {"Yield", 2, 2, -1, -1}},
};

FieldTree Tree() {
  auto get = [](int32_t f) -> const Field* {
    auto it = kFields.find(f);
    return it == kFields.end() ? nullptr : &it->second;
  };
  FieldTree t;
  t.name = [get](int32_t f) { return get(f) ? get(f)->name : std::string(); };
  t.type = [get](int32_t f) { return get(f) ? get(f)->type : -1; };
  t.parent = [get](int32_t f) { return get(f) ? get(f)->parent : -1; };
  t.firstChild = [get](int32_t f) { return get(f) ? get(f)->firstChild : -1; };
  t.sibling = [get](int32_t f) { return get(f) ? get(f)->sibling : -1; };
  t.fromPath = [](const std::string& path) {
    static const std::map<std::string, int32_t> paths = {
        {"MW", 4}, {"NAME", 3}, {"Name", 3}, {"Compound>Name", 3}, {"Reaction>Name", 5}, {"Yield", 6}};
    auto it = paths.find(path);
    return it == paths.end() ? -1 : it->second;
  };
  return t;
}

TEST(FieldPaths, UniquenessLooksAtEveryBranch) {
  EXPECT_TRUE(IsFieldPathUnique(Tree(), "MW"));
  EXPECT_FALSE(IsFieldPathUnique(Tree(), "Name"));
  EXPECT_TRUE(IsFieldPathUnique(Tree(), "Compound>Name"));
  EXPECT_TRUE(IsFieldPathUnique(Tree(), "Reaction>Name"));
  EXPECT_FALSE(IsFieldPathUnique(Tree(), "Nothing"));
}

TEST(FieldPaths, ThePathGrowsUntilItIsUnique) {
  std::string path;
  EXPECT_TRUE(GetUniqueFieldPath(Tree(), 4, 256, &path));
  EXPECT_EQ(path, "MW");
  EXPECT_TRUE(GetUniqueFieldPath(Tree(), 5, 256, &path));
  EXPECT_EQ(path, "Reaction>Name");
  EXPECT_TRUE(GetUniqueFieldPath(Tree(), 0, 256, &path));
  EXPECT_EQ(path, "DB");
  EXPECT_TRUE(GetUniqueFieldPath(Tree(), 5, 5, &path));
  EXPECT_EQ(path, "Reac") << "cut to the size minus 1";
  path = "kept";
  EXPECT_FALSE(GetUniqueFieldPath(Tree(), 5, 0, &path));
  EXPECT_FALSE(GetUniqueFieldPath(Tree(), 99, 256, &path));
  EXPECT_EQ(path, "kept");
}

}  // namespace
}  // namespace vokaaim
