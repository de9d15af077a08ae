/*
 * Checks in which order the iterator steps hand out the items of nested sketches, and how the
 * selection filters change that. Walk drives one step function to its end and records each visit
 * as a sketch and an index, so an expected list pins both the container and the position in it.
 * Tests that need a nested tree build a Tree, which starts with nothing selected, and then set the
 * flags they are about.
 */
#include "sketch/model/sketch_iter.h"

#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Visit = std::pair<Sketch*, int32_t>;

// The step is a parameter so that one loop serves the plain, match and deep variants. Index 0 is a
// real visit, so the loop ends at a negative result and not at zero.
std::vector<Visit> Walk(Sketch* s, int filterOn, uint32_t mask, int32_t (*step)(SkIterator*, Sketch**)) {
  std::vector<Visit> out;
  SkIterator* it = CreateSkIterator(s, filterOn, mask);
  Sketch* where = nullptr;
  for (int32_t i = step(it, &where); i >= 0; i = step(it, &where)) out.push_back({where, i});
  EXPECT_EQ(step(it, &where), -1);  // stays finished
  FreeSkIterator(it);
  return out;
}

// Root: [mol group(child: atom, atom, bond), text]
struct Tree {
  Sketch* root;
  Sketch* child;
  Tree() {
    root = NewSketch(0);
    child = NewSketch(0);
    AddChain(child, 2);
    AddChildSketchObj(root, child);
    AddRectObj(root, {0, 0, 5, 5});
    // Clears the selection at both levels, so the flags a test sets itself are the only ones the
    // filter sees.
    for (int32_t i = 0; i < root->itemCount; ++i) root->items[i].flags &= ~kItemSelected;
    for (int32_t i = 0; i < child->itemCount; ++i) child->items[i].flags &= ~kItemSelected;
  }
  ~Tree() { DisposeSketch(root); }
};

TEST(Iterator, PreOrderThroughContainers) {
  Tree t;
  auto v = Walk(t.root, 0, 0, SkIterNext);
  std::vector<Visit> want = {{t.root, 0}, {t.child, 0}, {t.child, 1}, {t.child, 2}, {t.root, 1}};
  EXPECT_EQ(v, want);
}

TEST(Iterator, MaskOneSelectedGroupWholeOrDeep) {
  Tree t;
  t.root->items[0].flags |= kItemSelected;
  std::vector<Visit> match = {{t.root, 0}};
  EXPECT_EQ(Walk(t.root, 1, 1, SkIterNextMatch), match);
  // The deep step goes on into a selected group: the three child items are visited although none
  // of them carries the flag itself.
  std::vector<Visit> deep = {{t.root, 0}, {t.child, 0}, {t.child, 1}, {t.child, 2}};
  EXPECT_EQ(Walk(t.root, 1, 1, SkIterNextDeep), deep);
}

TEST(Iterator, MaskOneSelectedAtomInsideUnselectedGroup) {
  Tree t;
  t.child->items[1].flags |= kItemSelected;
  // The group at root index 0 is not selected, yet both steps look inside it and give the atom
  // without the group.
  std::vector<Visit> one = {{t.child, 1}};
  EXPECT_EQ(Walk(t.root, 1, 1, SkIterNextMatch), one);
  EXPECT_EQ(Walk(t.root, 1, 1, SkIterNextDeep), one);
}

TEST(Iterator, UnselectedMask) {
  Tree t;
  // Unselected group: handed out whole.
  std::vector<Visit> whole = {{t.root, 0}, {t.root, 1}};
  EXPECT_EQ(Walk(t.root, 1, kFilterUnselected, SkIterNextMatch), whole);
  // Selected group: not handed out, its unselected items are.
  t.root->items[0].flags |= kItemSelected;
  t.child->items[2].flags |= kItemSelected;
  std::vector<Visit> inner = {{t.child, 0}, {t.child, 1}, {t.root, 1}};
  EXPECT_EQ(Walk(t.root, 1, kFilterUnselected, SkIterNextMatch), inner);
}

TEST(Iterator, EmptyRootAndEmptyChildAndSkipLevel) {
  SketchHolder empty(NewSketch(0));
  SkIterator* it = CreateSkIterator(empty, 0, 0);
  EXPECT_EQ(SkIterNext(it, nullptr), -1);
  EXPECT_EQ(it->done, 1);
  FreeSkIterator(it);

  SketchHolder s(NewSketch(0));
  AddChildSketchObj(s, NewSketch(0));
  AddRectObj(s, {0, 0, 1, 1});
  // The empty child adds no visit of its own, so the group and the rectangle make two.
  EXPECT_EQ(Walk(s, 0, 0, SkIterNext).size(), 2u);

  Tree t;
  it = CreateSkIterator(t.root, 0, 0);
  Sketch* w = nullptr;
  EXPECT_EQ(SkIterNext(it, &w), 0);
  // The group at index 0 was just returned. Skipping its level passes over the three child items,
  // so the next index is 1 in the root and not 0 in the child.
  SkIterSkipLevel(it);
  EXPECT_EQ(SkIterNext(it, &w), 1);
  EXPECT_EQ(w, t.root);
  // The clone takes over the position. The original has already returned the last root item, so
  // the clone finishes on its first step instead of starting over at 0.
  SkIterator* clone = CloneSkIterator(it);
  EXPECT_EQ(SkIterNext(clone, &w), -1);
  FreeSkIterator(clone);
  FreeSkIterator(it);
}

}  // namespace
