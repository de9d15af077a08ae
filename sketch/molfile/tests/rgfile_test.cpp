// RG-files: a query's root, its R-groups with their members and the
// R-logic, read and written back; markers out of place fail the read.
#include "sketch/model/grouping.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rgfile.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/object_bounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using molfile_test::ReadText;

std::string Member(const char* symbol) {
  return std::string("$CTAB\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 ") + symbol +
         "   0  0\nM  END\n$END CTAB\n";
}

std::string Query(const std::string& groups) {
  return "$QEL  REV  1 0101261200\n$MOL\n$HDR\nquery\n  -VOKA-  0101261200\n\n$END HDR\n$CTAB\n"
         "  2  1  0  0  0  0  0  0  0  0999 V2000\n"
         "    0.0000    0.0000    0.0000 C   0  0\n    1.0000    0.0000    0.0000 R#  0  0\n  1  2  1  0\n"
         "M  RGP  1   2   1\nM  LOG  1   1   0   0   > 0\nM  END\n$END CTAB\n" +
         groups + "$END MOL\n";
}

struct Shape {
  int32_t groups = 0, labels = 0, logic = 0, firstNumber = 0, members = 0;
};

// Counts plain molecule groups, R-group labels and their members, looking
// inside the R-group items.
void AddShape(Sketch* s, Shape* out) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    int32_t t = s->items[i].type;
    if (t == kObjMolGroup && GetMolType(s, i) == kMolTypeChain) {
      AddShape(GetObjChildSketch(s, i), out);
      continue;
    }
    out->groups += t == kObjMolGroup;
    out->logic += t == kObjRLogic;
    if (t != kObjRGroupLabel) continue;
    if (!out->labels++) out->firstNumber = GetRGroupNo(s, i);
    for (int32_t cur = GetObjLink(s, i, 2); SkValidItem(s, cur); cur = GetObjLink(s, cur, 2)) ++out->members;
  }
}

Shape ShapeOf(Sketch* s) {
  Shape out;
  AddShape(s, &out);
  return out;
}

// The bounds of the items of one type inside the R-group items, in order.
std::vector<SkRect> RGroupBoxes(Sketch* s, int32_t type) {
  std::vector<SkRect> out;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjMolGroup || GetMolType(s, i) != kMolTypeChain) continue;
    Sketch* c = GetObjChildSketch(s, i);
    for (int32_t k = 0; c && k < c->itemCount; ++k)
      if (c->items[k].type == type) out.push_back(SkHeader(c, k)->bounds);
  }
  return out;
}

SkRect RootBox(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjMolGroup && GetMolType(s, i) != kMolTypeChain) return SkHeader(s, i)->bounds;
  return {};
}

TEST(RGfile, RootGroupsAndLogicReadAndWriteBack) {
  Sketch* s = ReadText(Query("$RGP\n   7\n" + Member("O") + Member("N") + "$END RGP\n"), 1);
  ASSERT_NE(s, nullptr);
  Shape first = ShapeOf(s);
  EXPECT_EQ(first.groups, 3);
  EXPECT_EQ(first.labels, 1);
  EXPECT_EQ(first.firstNumber, 7);
  EXPECT_EQ(first.members, 2);
  EXPECT_EQ(first.logic, 1);
  EXPECT_STREQ(GetMolfileName(), "query");
  // Both members were read at the same place: they are laid out in a row
  // after the label, top-aligned, below the root.
  std::vector<SkRect> members = RGroupBoxes(s, kObjMolGroup), labels = RGroupBoxes(s, kObjRGroupLabel);
  ASSERT_EQ(members.size(), 2u);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].left, 20);
  EXPECT_LE(labels[0].right, members[0].left);
  EXPECT_LE(members[0].right, members[1].left);
  EXPECT_EQ(members[0].top, members[1].top);
  EXPECT_GE(std::min(labels[0].top, members[0].top), RootBox(s).bottom);

  int ok = 0;
  std::string text = molfile_test::WriteText(s, &ok);
  DisposeSketch(s);
  ASSERT_EQ(ok, 1) << text;
  EXPECT_EQ(text.rfind("$QEL  REV  1 ", 0), 0u);
  EXPECT_NE(text.find("M  LOG  1   1   0   0   > 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("$RGP\n   7\n$CTAB\n"), std::string::npos);
  Sketch* back = ReadText(text, 1);
  ASSERT_NE(back, nullptr) << text;
  Shape second = ShapeOf(back);
  EXPECT_EQ(second.groups, first.groups);
  EXPECT_EQ(second.members, first.members);
  EXPECT_EQ(second.firstNumber, 7);
  DisposeSketch(back);
}

void Replace(std::string* text, const std::string& from, const std::string& to) {
  size_t at = text->find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text->replace(at, from.size(), to);
}

// The root's chiral flag beside its structure: right of its atoms, level
// with them, and near.
void ExpectFlagAtTheRootsTopRight(Sketch* s) {
  Sketch* root = nullptr;
  for (int32_t i = 0; i < s->itemCount && !root; ++i)
    if (s->items[i].type == kObjMolGroup && GetMolType(s, i) != kMolTypeChain) root = GetObjChildSketch(s, i);
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->flags & kSketchChiral);
  int32_t flag = FindNextObjOfType(root, kObjChiral, 0);
  ASSERT_GE(flag, 0);
  int32_t right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
  for (int32_t k = 0; k < root->itemCount; ++k) {
    if (!root->items[k].rec || root->items[k].type != kObjAtom) continue;
    SkPoint p = SkGetAtomPoint(root, k);
    right = std::max(right, p.x), top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  CalcObjectBounds(root, flag);
  SkRect f = SkHeader(root, flag)->bounds;
  EXPECT_GE(f.left, right);
  EXPECT_LT(f.left - right, 720);
  EXPECT_LE(f.top, bottom);
  EXPECT_GE(f.bottom, top - 240);
}

// A root read with the chiral flag set shows its flag at its top right,
// not where the reader first put it, far left of the structure; in both
// forms of the file.
TEST(RGfile, TheRootsChiralFlagStandsAtItsTopRight) {
  ScopedVirtualDrawing drawing;  // the items' boxes measured as drawn
  std::string text = Query("$RGP\n   1\n" + Member("O") + "$END RGP\n");
  Replace(&text, "  2  1  0  0  0", "  2  1  0  0  1");
  // The root well right of where the reader puts a chiral flag.
  Replace(&text, "    0.0000    0.0000    0.0000 C", "    6.0000   -3.0000    0.0000 C");
  Replace(&text, "    1.0000    0.0000    0.0000 R#", "    7.0000   -3.0000    0.0000 R#");
  Sketch* s = ReadText(text, 1);
  ASSERT_NE(s, nullptr) << text;
  ExpectFlagAtTheRootsTopRight(s);
  DisposeSketch(s);

  std::string extended =
      "query\n  -VOKA-  0101261200\n\n  0  0  0     0  0              0 V3000\n"
      "M  V30 BEGIN CTAB\nM  V30 COUNTS 2 1 0 0 1\nM  V30 BEGIN ATOM\nM  V30 1 C 6 -3 0 0\n"
      "M  V30 2 R# 7 -3 0 0 RGROUPS=(1 1)\nM  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\n"
      "M  V30 END BOND\nM  V30 END CTAB\nM  V30 BEGIN RGROUP 1\nM  V30 BEGIN CTAB\n"
      "M  V30 COUNTS 1 0 0 0 0\nM  V30 BEGIN ATOM\nM  V30 1 O 0 0 0 0\nM  V30 END ATOM\n"
      "M  V30 END CTAB\nM  V30 END RGROUP\nM  END\n";
  s = ReadText(extended, 1);
  ASSERT_NE(s, nullptr) << extended;
  ExpectFlagAtTheRootsTopRight(s);
  DisposeSketch(s);
}

// The R-logic text stands 100 units right of the root, level with its top.
TEST(RGfile, TheLogicStandsBesideTheRoot) {
  ScopedVirtualDrawing drawing;
  Sketch* s = ReadText(Query("$RGP\n   1\n" + Member("O") + "$END RGP\n"), 1);
  ASSERT_NE(s, nullptr);
  int32_t logic = FindNextObjOfType(s, kObjRLogic, 0);
  ASSERT_GE(logic, 0);
  SkRect root = RootBox(s), text = SkHeader(s, logic)->bounds;
  EXPECT_EQ(text.left, root.right + 100);
  EXPECT_EQ(text.top, root.top);
  EXPECT_EQ(root.top, 20);
  DisposeSketch(s);
}

TEST(RGfile, EmptyMembersAreSkippedAndEmptyGroupsGetNoLabel) {
  std::string empty = "$CTAB\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$END CTAB\n";
  Sketch* s = ReadText(Query("$RGP\n   1\n" + empty + "$END RGP\n$RGP\n   2\n" + empty + Member("S") + "$END RGP\n"), 1);
  ASSERT_NE(s, nullptr);
  Shape shape = ShapeOf(s);
  EXPECT_EQ(shape.labels, 1);
  EXPECT_EQ(shape.firstNumber, 2);
  EXPECT_EQ(shape.members, 1);
  DisposeSketch(s);
}

TEST(RGfile, BadNumbersAndMarkersFailTheRead) {
  struct Case {
    std::string text;
    int32_t stage;
  } cases[] = {
      {Query("$RGP\n  33\n" + Member("O") + "$END RGP\n"), 45},
      {Query("$RGP\n   0\n$END RGP\n"), 45},
      {Query("$RGP\n   1\n$MOL\n"), 46},
      {"$QEL\n$HDR\n", 30},
      {"$QEL\n$MOL\n$CTAB\n", 31},  // the header's marker missing
      {Query("$RGP\n   1\n" + Member("O")), 46},  // no "$END RGP" before "$END MOL"
      {"$QEL\n$MOL\n$HDR\nquery\n", 32},                 // the file ends inside the header
      {"$QEL\n$MOL\n$HDR\nquery\n\n\n$CTAB\n", 40},     // no "$END HDR"
      {"$QEL\n$MOL\n$HDR\nquery\n\n\n$END HDR\n", 41},  // no "$CTAB" for the root
      {"$QEL\n$MOL\n$HDR\nq\n\n\n$END HDR\n$CTAB\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n", 43},
      {Query("$CTAB\n"), 44},  // something other than "$RGP" after the root
      {Query("$RGP\n   1\n" + Member("O").substr(0, Member("O").size() - 10) + "$RGP\n"), 44},  // a member's end missing
      // The last R-group number a query may have reads; 0 marks a read that succeeds.
      {Query("$RGP\n  32\n" + Member("O") + "$END RGP\n"), 0},
  };
  for (const auto& c : cases) {
    Sketch* s = ReadText(c.text, 1);
    int32_t stage = -1;
    GetMolfileReadState(&stage);
    if (c.stage == 0) {
      EXPECT_NE(s, nullptr) << c.text;
    } else {
      EXPECT_EQ(s, nullptr) << c.text;
      EXPECT_EQ(stage, c.stage) << c.text;
    }
    if (s) DisposeSketch(s);
  }
}

TEST(RGfile, AQueryWithoutARootWritesNothing) {
  Sketch* s = NewSketch(4);
  Sketch* member = NewSketch(2);
  int32_t g = AddChildSketchObj(s, member);
  ASSERT_GE(g, 0);
  ASSERT_GE(AddRGroupLabelObj(s, 1, g), 0);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(WriteRGfile(s, f), 0);
  EXPECT_EQ(molfile_test::Slurp(f), "");
  std::fclose(f);
  DisposeSketch(s);
}

}  // namespace

namespace {

// A member whose atom list has six members does not fit the RG-file's short
// tables: the query goes out as one extended molfile and reads back with
// its R-group and the whole list.
TEST(RGfile, AMemberWithASixMemberListGoesOutExtendedAndComesBack) {
  std::string member =
      "$CTAB\n  2  1  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 C   0  0\n"
      "    1.0000    0.0000    0.0000 L   0  0\n  1  2  1  0\nM  ALS   2  6 F N   O   S   P   F   Cl  \nM  END\n"
      "$END CTAB\n";
  Sketch* s = ReadText(Query("$RGP\n   1\n" + member + "$END RGP\n"), 1);
  ASSERT_NE(s, nullptr);
  int ok = 0;
  std::string text = molfile_test::WriteText(s, &ok);
  DisposeSketch(s);
  ASSERT_EQ(ok, 1) << text;
  EXPECT_NE(text.find("M  V30 BEGIN RGROUP 1"), std::string::npos) << text;
  EXPECT_NE(text.find("[N,O,S,P,F,Cl]"), std::string::npos) << text;
  Sketch* back = ReadText(text, 1);
  ASSERT_NE(back, nullptr) << text;
  EXPECT_EQ(ShapeOf(back).members, 1);
  std::string again = molfile_test::WriteText(back);
  DisposeSketch(back);
  EXPECT_NE(again.find("[N,O,S,P,F,Cl]"), std::string::npos) << again;
}

}  // namespace
