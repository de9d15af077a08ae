// Data S-groups: the value text's tag and operator, the molfile's like and
// contains forms, making one over a selection with its data-attached
// bits, finding an item's data S-groups, and where the tags stand.
#include "core/fonts/font_cache.h"
#include "core/fonts/font_state.h"
#include "core/memory/small_alloc.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the text of a handle into a string. A null handle gives the empty string, because the
// buffer starts zeroed and is then left alone.
std::string Plain(EditTextHandle t) {
  char buf[200] = {};
  if (t) QELEditTextToStr(t, buf, sizeof buf);
  return buf;
}

// Each case gives the offsets at which the parser finds the parts of a value text. In "a = >= 5"
// the tag is at 0, the operator at 4 and the value at 7. Word operators match in either case, but
// "betweenx" is not one, as the word has to end there.
TEST(DataValueText, GrammarFindsTagOperatorAndValue) {
  struct Case {
    const char* text;
    // Tag, op and value are character offsets, and -1 means no such part; without tag or operator
    // the value starts at 0. The codes used in these tests are 0 none, 1 >, 2 >=, 3 <, 4 <=, 5 <>,
    // 6 between, 7 contains and 8 like.
    int32_t tag, op, code, value;
  } cases[] = {
      {"a = >= 5", 0, 4, 2, 7},
      {"<5", -1, 0, 3, 1},
      {"between 3 - 7", -1, 0, 6, 8},
      {"BETWEEN 1 - 5", -1, 0, 6, 8},
      {"betweenx", -1, -1, 0, 0},
      {">= 5", -1, 0, 2, 3},
      {"<> 7", -1, 0, 5, 3},
      {"  y = 3", 2, -1, 0, 6},
      {"x =", -1, -1, 0, 0},        // nothing after the equals sign
      {"< = 4", -1, 0, 3, 2},       // "<" is never a tag
      {"like %ab%", -1, 0, 8, 5},
      {"12.5", -1, -1, 0, 0},
      {"", -1, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DataValueParts p;
    ParseDataValue(c.text, &p);
    EXPECT_EQ(p.tag, c.tag);
    EXPECT_EQ(p.op, c.op);
    EXPECT_EQ(p.opCode, c.code);
    EXPECT_EQ(p.value, c.value);
  }
  int32_t length = 0;
  // The matched length takes in the blank after a word operator: eight letters and one blank give
  // 9.
  EXPECT_EQ(FindQueryOp("Contains x", &length, 0), 7);
  EXPECT_EQ(length, 9);
  // The last argument decides whether a word operator may end the text. With 1 a bare "like" is
  // found; with 0 it is not, and the length is set back to 0.
  EXPECT_EQ(FindQueryOp("like", &length, 1), 8);
  EXPECT_EQ(FindQueryOp("like", &length, 0), 0);
  EXPECT_EQ(length, 0);
  char name[16];
  GetQueryOpName(6, name, sizeof name);
  EXPECT_STREQ(name, "between");
  // Code 9 lies past the last operator, so the name comes back empty instead of keeping "between"
  // from the call before.
  GetQueryOpName(9, name, sizeof name);
  EXPECT_STREQ(name, "");
}

// A data S-group item holding a value text.
struct DataItem {
  SketchHolder s{NewSketch(8)};
  // Stays -1 until the constructor has made the item; the sketch above it is initialised first, so
  // it exists by then.
  int32_t d = -1;
  explicit DataItem(const char* value) {
    RECT box;
    // The new text handle goes straight into the item, and the tests read it back through the
    // item. The box is only there to satisfy the call.
    d = NewDataSgroupObj(s, {0, 0, 100, 100}, NewDataValueText(value, &box));
  }
  std::string Text() { return Plain(GetTextObjText(s, d)); }
};

// Setting a tag replaces an existing one or puts a new one with its equals sign in front; 0
// removes it. Setting the tag already present counts as success and leaves the text as it was.
TEST(DataValueText, TagsAreSetReplacedAndRemoved) {
  struct Case {
    const char* before;
    int32_t tag;
    const char* after;
  } cases[] = {
      {"5", 'x', "x = 5"},
      {"x = > 5", 'y', "y = > 5"},
      {"x = > 5", 0, "5"},  // the operator goes with the tag
      {"x = 5", 'x', "x = 5"},
      {"7", 0, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    DataItem item(c.before);
    EXPECT_EQ(SetDataSgroupTag(item.s, item.d, c.tag), 1);
    EXPECT_EQ(item.Text(), c.after);
    EXPECT_EQ(GetDataSgroupTag(item.s, item.d), c.tag);
  }
  // Characters that cannot be tags: the two that begin operators, the blank, the control codes 1
  // and 0x7F, and 200, which is beyond ASCII. Each is refused with 0, and both text and tag stay
  // as they were.
  for (int32_t bad : {int32_t{'<'}, int32_t{'>'}, int32_t{' '}, 1, 0x7F, 200}) {
    DataItem item("x = 5");
    EXPECT_EQ(SetDataSgroupTag(item.s, item.d, bad), 0) << bad;
    EXPECT_EQ(item.Text(), "x = 5");
    EXPECT_EQ(GetDataSgroupTag(item.s, item.d), 'x');
  }
}

// Code 0 takes the operator out, and other codes replace it or insert one after the tag, so "x =
// 5" with code 1 becomes "x = > 5". The value is kept as text: "between 1 - 5" turned into
// contains still reads "1 - 5". Extra blanks after the old operator shrink to one.
TEST(DataValueText, OperatorsAreReplacedOrInserted) {
  struct Case {
    const char* before;
    int32_t code;
    const char* after;
  } cases[] = {
      {"<> 7", 0, "7"},
      {"7", 4, "<= 7"},
      {"x = 5", 1, "x = > 5"},
      {"between 1 - 5", 7, "contains 1 - 5"},
      {">   9", 2, ">= 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    DataItem item(c.before);
    EXPECT_EQ(SkSetDataSgroupQueryOp(item.s, item.d, c.code), 1);
    EXPECT_EQ(item.Text(), c.after);
    EXPECT_EQ(SkGetDataSgroupQueryOp(item.s, item.d), c.code);
  }
  DataItem item("7");
  // Codes outside 0 to 8 are refused and the text is left untouched.
  EXPECT_EQ(SkSetDataSgroupQueryOp(item.s, item.d, 9), 0);
  EXPECT_EQ(SkSetDataSgroupQueryOp(item.s, item.d, -1), 0);
  EXPECT_EQ(item.Text(), "7");
}

TEST(DataValueText, NewTextsAreNormalised) {
  // The texts are made in a default style, as the program always has one
  // (not in whatever style an earlier test left).
  char face[40];
  int32_t size = 0;
  uint8_t style = 0;
  QELEditTextGetDefaultStyle(face, &size, &style);
  QELEditTextStyle("Arial", 100, 0);
  DataItem tagged("x=5");
  EXPECT_EQ(tagged.Text(), "x = 5");
  EXPECT_EQ(GetDataSgroupTag(tagged.s, tagged.d), 'x');
  DataItem op(">=5");
  EXPECT_EQ(op.Text(), ">= 5");
  // With neither tag nor operator there is nothing to space out, so even the outer blanks survive.
  DataItem plain("  12 ");
  EXPECT_EQ(plain.Text(), "  12 ");
  EXPECT_EQ(GetDataSgroupTag(plain.s, plain.d), 0);
  // Replacing the text takes up the new tag.
  RECT box;
  EXPECT_EQ(SkSetDataSgroupValueText(plain.s, plain.d, NewDataValueText("q = 3", &box)), 1);
  EXPECT_EQ(GetDataSgroupTag(plain.s, plain.d), 'q');
  // A null text handle is refused with 0.
  EXPECT_EQ(SkSetDataSgroupValueText(plain.s, plain.d, 0), 0);
  // Puts back the style saved at the top. The checks above are EXPECTs, which do not leave the
  // test, so a failed one cannot skip this line.
  QELEditTextStyle(face, size, style);
}

// A like pattern becomes contains only when it has a percent sign at both ends and at least one
// character between them: "%a%" is the shortest that qualifies, while "%" and "%%" stay. Any other
// operator code leaves the value alone, whatever its percent signs.
TEST(DataValueText, MolfileLikeAndContains) {
  struct Case {
    int32_t code;
    const char* value;
    int32_t codeAfter;
    const char* valueAfter;
  } cases[] = {
      {8, "%abc%", 7, "abc"},
      {8, "%x", 8, "%x"},
      {8, "%", 8, "%"},
      {8, "%%", 8, "%%"},
      {8, "%a%", 7, "a"},
      {1, "%abc%", 1, "%abc%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    char buf[16];
    // The conversion edits the value in place, so it gets a writable copy of the literal.
    std::snprintf(buf, sizeof buf, "%s", c.value);
    int32_t code = c.code;
    LikeToContains(&code, buf);
    EXPECT_EQ(code, c.codeAfter);
    EXPECT_STREQ(buf, c.valueAfter);
  }
  DataItem item("t = contains abc");
  // The opposite direction works on the item's own text and keeps the tag in front; an item with
  // another operator is not changed.
  ContainsToLike(item.s, item.d);
  EXPECT_EQ(item.Text(), "t = like %abc%");
  DataItem other("> 4");
  ContainsToLike(other.s, other.d);
  EXPECT_EQ(other.Text(), "> 4");
}

// Counts on this level only and does not look into child sketches.
int32_t CountDataSgroups(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += SkType(s, i) == kObjDataSgroup;
  return n;
}

// Returns the members in stored order, which the tests compare directly. There is room for 16,
// enough for the small sketches here; a larger fixture needs a larger buffer.
std::vector<int32_t> MembersOf(Sketch* s, int32_t d) {
  std::vector<int32_t> v(16);
  v.resize(static_cast<size_t>(GetDataSgroupMembers(s, d, v.data(), 16)));
  return v;
}

// Attaches the value "x = 120" to the items carrying the filter flag. The default tagAlign of 1
// leaves the tag's position to be worked out from the members. The result is an index into the
// sketch returned through out, which need not be s.
int32_t Attach(Sketch* s, uint32_t filter, Sketch** out, int32_t tagAlign = 1) {
  RECT box;
  return AttachDataSgroup(s, filter, "mp", 1, "C", NewDataValueText("x = 120", &box), {500, 500, 700, 600},
                          tagAlign, out, 0);
}

TEST(DataSgroupAttach, OneBondGivesThreeMembersAndOneTag) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 3);
  int32_t bond = SkGetBondBetweenAtoms(s, c[0], c[1]);
  // The mask clears the selection bit on the items, so the bond picked next is the only target.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  s->items[bond].flags |= kItemSelected;
  Sketch* out = nullptr;
  int32_t d = Attach(s, kItemSelected, &out);
  ASSERT_GE(d, 0);
  ASSERT_EQ(out, s.s);
  EXPECT_EQ(CountDataSgroups(s), 1);
  std::vector<int32_t> members = MembersOf(s, d);
  // Selecting a bond brings in its two end atoms as members, but only the bond itself carries the
  // tag.
  EXPECT_EQ(members, (std::vector<int32_t>{c[0], c[1], bond}));
  EXPECT_EQ(IsTaggedMember(s, d, bond), 1);
  EXPECT_EQ(IsTaggedMember(s, d, c[0]), 0);
  EXPECT_EQ(IsTaggedMember(s, d, c[2]), 0);
  // Position 6 centres the tag on its member, here the bond.
  EXPECT_EQ(GetDataTagPosition(s, d), 6);
  char name[40];
  SkGetDataSgroupFieldName(s, d, name, sizeof name);
  EXPECT_STREQ(name, "mp");
  EXPECT_EQ(GetDataSgroupTag(s, d), 'x');
  EXPECT_EQ(IsObjSelected(s, d), 1);
  SkRect r;
  SkGetDataSgroupDisplayRect(s, d, &r);
  EXPECT_EQ(r.right, 700);
  // Data-attached bits: read back on atoms, never on bonds.
  EXPECT_EQ(HasDataAttached(s, c[0]), 1);
  EXPECT_EQ(HasDataAttached(s, c[2]), 0);
  EXPECT_EQ(HasDataAttached(s, bond), 0);
  int32_t first = -1;
  EXPECT_EQ(FindAttachedDataSgroups(s, bond, kItemScratch20, &first), 1);
  EXPECT_EQ(first, d);
  // The third atom is no member, so the count is 0 and the index is reset to -1 instead of keeping
  // d from the call before.
  EXPECT_EQ(FindAttachedDataSgroups(s, c[2], kItemScratch20, &first), 0);
  EXPECT_EQ(first, -1);
  // The marking form leaves the bits on the data S-group alone.
  s->items[c[2]].flags |= kItemScratch20;
  // The stray bit put on the third atom has to be gone afterwards, which shows that the call
  // clears old marks before it sets its own.
  EXPECT_EQ(MarkAttachedDataSgroups(s, c[1], kItemScratch20, &first), 1);
  for (int32_t i = 0; i < s->itemCount; ++i) EXPECT_EQ((s->items[i].flags & kItemScratch20) != 0, i == d) << i;
  // A new number above the others.
  EXPECT_GE(GetSgroupNumber(s, d), 1);
}

// A bond asks for position 6 and the lone atom for another, so no single automatic position suits
// both and the result falls back to 2. The four members are the bond, its two atoms and the lone
// atom.
TEST(DataSgroupAttach, DifferingAutomaticPositionsGiveTwo) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 2);
  int32_t lone = AddAtomObj(s, {0, 1000});
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  s->items[SkGetBondBetweenAtoms(s, c[0], c[1])].flags |= kItemSelected;
  s->items[lone].flags |= kItemSelected;
  int32_t d = Attach(s, kItemSelected, nullptr);
  ASSERT_GE(d, 0);
  EXPECT_EQ(MembersOf(s, d).size(), 4u);
  EXPECT_EQ(GetDataTagPosition(s, d), 2);
  // A position set by hand is used as it stands; one out of range is 1.
  SkSetDataSgroupTagAlign(s, d, 9);
  EXPECT_EQ(GetDataTagPosition(s, d), 9);
  // Written straight into the record, since the setter refuses values out of range. Read as 1, it
  // is worked out from the members again and gives 2 as before.
  SkRec<SkDataSgroup>(s, d)->tagAlign = 40;
  EXPECT_EQ(GetDataTagPosition(s, d), 2);
}

TEST(DataSgroupAttach, FirstBracketedSgroupEndsTheWalk) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 3);
  int32_t sru = AddSgroupObj(s);
  SkSetSgroupType(s, sru, 3);
  int32_t other = AddSgroupObj(s);
  SkSetSgroupType(s, other, 3);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  s->items[c[2]].flags |= kItemSelected;
  s->items[sru].flags |= kItemSelected;
  s->items[other].flags |= kItemSelected;
  int32_t d = Attach(s, kItemSelected, nullptr);
  ASSERT_GE(d, 0);
  // The walk takes the atom, then the first S-group, and stops there: the second one, though
  // selected too, is neither a member nor given the data-attached bit.
  EXPECT_EQ(MembersOf(s, d), (std::vector<int32_t>{c[2], sru}));
  EXPECT_EQ(HasDataAttached(s, sru), 1);
  EXPECT_EQ(HasDataAttached(s, other), 0);
  // The connected marking passes an S-group's marks to its data S-groups.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemScratch20);
  s->items[sru].flags |= kItemScratch20;
  MarkDataSgroupsOfMarkedSgroup(s, sru, kItemScratch20);
  EXPECT_NE(s->items[d].flags & kItemScratch20, 0u);
}

TEST(DataSgroupAttach, TaggedDataSgroupsFollowTheirMembersChanges) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 2);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  s->items[c[0]].flags |= kItemSelected;
  int32_t d = Attach(s, kItemSelected, nullptr);
  ASSERT_GE(d, 0);
  // Clears the changed bits left by building the sketch, so that only the following MarkObjChanged
  // can set the one checked.
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemChanged);
  MarkObjChanged(s, c[0]);
  EXPECT_EQ(s->items[d].flags & kItemChanged, kItemChanged);
  // Without a tag the value text does not move with its member.
  SetDataSgroupTag(s, d, 0);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemChanged);
  MarkObjChanged(s, c[0]);
  EXPECT_EQ(s->items[d].flags & kItemChanged, 0u);
}

TEST(DataSgroupTags, RectanglesStandAroundTheirMember) {
  SketchHolder s(NewSketch(16));
  int32_t a = AddAtomObj(s, {1000, 1000});
  // The box is set by hand around the atom at 1000, 1000, 40 units to each side and 60 up and
  // down, so the expected places follow from known numbers.
  SkHeader(s, a)->bounds = {960, 940, 1040, 1060};
  // Taken from the font in force, so the expected rectangles hold whatever its size.
  int32_t cw = QELXSize(1), ch = QELYSize(1);
  struct Case {
    int32_t pos;
    int32_t left, bottom;
  } cases[] = {
      {2, 960 - 21 - cw / 3, 940},
      {6, 1000 - 10, 1000 + ch / 2},
      {10, 1040 + cw / 3, 1060 + ch},
      {1, 1040 + cw / 3, 1060 + ch},
  };
  // Placing moves the rectangle but keeps its size of 20 by 30. Position 2 puts its right side 1
  // unit plus a third of a character left of the box and its bottom on the box's top, 940;
  // position 6 centres it across the atom, so left is 1000 - 10. Position 1 passed in directly
  // lands where 10 does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    SkRect r = {0, 0, 20, 30};
    PlaceDataTagRect(s, a, c.pos, 1, &r);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.bottom, c.bottom);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(r.bottom - r.top, 30);
  }
}

TEST(DataSgroupTags, BracketMemberWithoutBracketsKeepsTheRectangle) {
  SketchHolder s(NewSketch(16));
  int32_t g = AddSgroupObj(s);
  SkSetSgroupType(s, g, 3);
  SkRect r = {5, 6, 25, 36};
  // With no bracket to stand by, the rectangle comes back as it was given.
  PlaceDataTagRect(s, g, 4, 1, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  // With two vertical brackets, position 3 centres the tag between the
  // upper ends.
  SkAddSgroupBracket(s, g, {0, 0, 0, 400});
  SkAddSgroupBracket(s, g, {600, 0, 600, 400});
  r = {0, 0, 20, 30};
  PlaceDataTagRect(s, g, 3, 1, &r);
  // The brackets stand at x 0 and 600, so the middle is 300; half of the width plus one, 21 / 2 =
  // 10, gives a left side of 290. The bottom rests on the upper ends at y 0.
  EXPECT_EQ(r.left, 300 - 21 / 2);
  EXPECT_EQ(r.bottom, 0);
  // Positions 2 and 8 stand outside the upper and lower end of the first
  // bracket, a right angle turned from the bracket's direction: with a font
  // ten units wide, 20 high above the line and 5 below, four units out and
  // on the end's own line.
  QELFontState& font = qelFonts();
  // The font state is shared by the program, so the three fields changed below are kept here and
  // put back at the end of the test.
  const int32_t keptWidth = font.ave_width, keptAscent = font.ascent, keptHeight = font.height;
  font.ave_width = 10;
  font.ascent = 20;
  font.height = 25;
  struct End {
    int32_t pos, left, bottom;
  } ends[] = {{2, -25, 5}, {8, -25, 405}};
  // Left is 0 - 4 - 21 = -25, the gap and the width plus one. Bottom is the end's y plus the 5
  // units below the line, 25 - 20: 5 for the end at 0 and 405 for the one at 400.
  for (const End& e : ends) {
    SCOPED_TRACE(e.pos);
    r = {0, 0, 20, 30};
    PlaceDataTagRect(s, g, e.pos, 1, &r);
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.bottom, e.bottom);
    EXPECT_EQ(r.right - r.left, 20);
  }
  font.ave_width = keptWidth;
  font.ascent = keptAscent;
  font.height = keptHeight;
}

int32_t ch0() { return QELYSize(1); }

TEST(DataSgroupTags, MeasuringAndHitTesting) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 2);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  s->items[SkGetBondBetweenAtoms(s, c[0], c[1])].flags |= kItemSelected;
  int32_t d = Attach(s, kItemSelected, nullptr);
  ASSERT_GE(d, 0);
  // The union starts far off, so it ends holding the point and the tag.
  SkRect u = {5000, 5000, 5000, 5000};
  // Mode 2 measures: it widens the rectangle by the tags and returns 0. Mode 3 below tests a point
  // and returns 1 on a hit.
  EXPECT_EQ(DrawDataSgroupTags(s, d, 2, &u, {0, 0}), 0);
  EXPECT_LE(u.left, 120);
  EXPECT_LE(u.top, ch0());
  // Centred on the bond's midpoint, its bottom half a line below.
  SkPoint inside = {120, ch0() / 2};
  EXPECT_EQ(DrawDataSgroupTags(s, d, 3, nullptr, inside), 1);
  EXPECT_EQ(DrawDataSgroupTags(s, d, 3, nullptr, {-5000, -5000}), 0);
  SetDataSgroupTag(s, d, 0);
  // The same point that hit before now misses, because without a tag there is nothing beside the
  // member to hit.
  EXPECT_EQ(DrawDataSgroupTags(s, d, 3, nullptr, inside), 0);
}

}  // namespace

namespace {

// Targets in two molecule groups are first brought into one sketch, which
// then holds the data S-group over both.
TEST(DataSgroupAttach, TargetsInTwoSketchesAreGatheredIntoOne) {
  // No item is selected explicitly here: the atoms come out of AddAtomObj selected, and the filter
  // depends on that.
  SketchHolder s(NewSketch(8));
  Sketch* c1 = NewSketch(4);
  Sketch* c2 = NewSketch(4);
  AddAtomObj(c1, {0, 0});
  AddAtomObj(c2, {500, 0});
  AddChildSketchObj(s, c1);
  AddChildSketchObj(s, c2);
  Sketch* out = nullptr;
  int32_t d = Attach(s, kItemSelected, &out);
  ASSERT_GE(d, 0);
  ASSERT_NE(out, nullptr);
  // Both atoms now lie in the sketch returned, so d has to be looked up there and not in s.
  EXPECT_EQ(CountObjsOfKind(out, kObjAtom, 0), 2);
  EXPECT_EQ(MembersOf(out, d).size(), 2u);
}

// The result says whether the value was taken, but the changed bit is set either way. It is
// cleared before each case, so one setter cannot pass on the mark of the one before.
TEST(DataSgroupFields, SettersMarkTheItemChangedAlsoWhenTheyRefuse) {
  DataItem item("5");
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers and setters with
    // different arguments fit one table.
    int (*set)(Sketch*, int32_t);
    int result;
  } cases[] = {
      {"type 7", [](Sketch* s, int32_t d) { return SkSetDataSgroupFieldType(s, d, 7); }, 0},
      {"type 3", [](Sketch* s, int32_t d) { return SkSetDataSgroupFieldType(s, d, 3); }, 1},
      {"no name", [](Sketch* s, int32_t d) { return SkSetDataSgroupFieldName(s, d, nullptr); }, 0},
      {"position 11", [](Sketch* s, int32_t d) { return SkSetDataSgroupTagAlign(s, d, 11); }, 0},
      {"rectangle", [](Sketch* s, int32_t d) { return SkSetDataSgroupDisplayRect(s, d, {1, 2, 3, 4}); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    item.s->items[item.d].flags &= ~kItemChanged;
    EXPECT_EQ(c.set(item.s, item.d), c.result);
    EXPECT_EQ(item.s->items[item.d].flags & kItemChanged, kItemChanged);
  }
  int32_t type = -1;
  SkGetDataSgroupFieldType(item.s, item.d, &type);
  // Type 7 was refused and 3 accepted, so 3 is what remains.
  EXPECT_EQ(type, 3);
}

}  // namespace

namespace {

TEST(DataValueText, RebuildingKeepsTheTextsStyleAndTheUsersDefault) {
  char face[40];
  int32_t size = 0;
  uint8_t style = 0;
  QELEditTextGetDefaultStyle(face, &size, &style);
  QELEditTextStyle("Courier New", 140, 0);
  RECT box;
  EditTextHandle text = NewDataValueText("k=2", &box);
  // One line without a border that grows with its text, also when the text
  // tool edits it in place.
  EXPECT_EQ(QELEditTextGetFlags(text), kEditTextNoBorder | kEditTextAutoSize | kEditTextSingleLine);
  // The default changes between making the text and putting it into an item. The text must keep
  // Courier New at 140, and the default must still be Arial at 100 after the item is made.
  QELEditTextStyle("Arial", 100, 0);
  SketchHolder s(NewSketch(4));
  int32_t d = NewDataSgroupObj(s, {0, 0, 10, 10}, text);
  EXPECT_EQ(Plain(GetTextObjText(s, d)), "k = 2");
  char got[40] = {};
  int32_t gotSize = 0;
  uint8_t mask = 0, gotStyle = 0;
  QELEditTextGetStyleFromHdl(GetTextObjText(s, d), got, &gotSize, &mask, &gotStyle);
  EXPECT_STREQ(got, "Courier New");
  EXPECT_EQ(gotSize, 140);
  char now[40] = {};
  int32_t nowSize = 0;
  QELEditTextGetDefaultStyle(now, &nowSize, &gotStyle);
  EXPECT_STREQ(now, "Arial");
  EXPECT_EQ(nowSize, 100);
  // Restores the style found at the start, so later tests do not inherit Arial.
  QELEditTextStyle(face, size, style);
}

}  // namespace

#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_create.h"
#include "sketch/file/tagged_sketch_file.h"

namespace {

// Packs a superatom and a tagged data S-group over separate parts of one chain into bytes, unpacks
// them into a second sketch and checks that members, tag, operator and label survive.
TEST(SgroupFileRoundTrip, SuperatomAndTaggedDataKeepTheirEntries) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 4);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  // The last two atoms and the bond between them become the superatom, which leaves the bond
  // between the second and third atoms as the only one crossing.
  for (int32_t k : {2, 3}) s->items[c[k]].flags |= kItemSelected;
  s->items[SkGetBondBetweenAtoms(s, c[2], c[3])].flags |= kItemSelected;
  int32_t g = CreateSgroupFromSelection(s, "Et", kSgroupSuperatom);
  ASSERT_GE(g, 0);
  SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
  s->items[SkGetBondBetweenAtoms(s, c[0], c[1])].flags |= kItemSelected;
  RECT box;
  int32_t d = AttachDataSgroup(s, kItemSelected, "bp", 1, "C", NewDataValueText("x = > 5", &box), {0, 300, 200, 400},
                               1, nullptr, 0);
  ASSERT_GE(d, 0);

  int32_t length = 0;
  uint8_t* bytes = PackSketchToBuffer(s, &length);
  ASSERT_NE(bytes, nullptr);
  Sketch* t = UnpackSketchFromBuffer(bytes, length);
  // The packed bytes are released here, before the checks, so the unpacked sketch must not depend
  // on them.
  qelfree(bytes);
  ASSERT_NE(t, nullptr);
  SketchHolder back(t);
  Sketch* level = nullptr;
  // The search goes through the whole tree and also returns the sketch holding the item. The index
  // is valid only together with that level.
  int32_t g2 = FindObjInTree(back, kObjSgroup, 0, &level);
  ASSERT_GE(g2, 0);
  EXPECT_EQ(SkGetSgroupXBondCount(level, g2), 1);
  EXPECT_EQ(SkGetSgroupEntryCount(level, g2), 1);
  char label[8] = {};
  SkGetSgroupLabel(level, g2, label, 7);
  EXPECT_STREQ(label, "Et");
  Sketch* dl = nullptr;
  int32_t d2 = FindObjInTree(back, kObjDataSgroup, 0, &dl);
  ASSERT_GE(d2, 0);
  EXPECT_EQ(Plain(GetTextObjText(dl, d2)), "x = > 5");
  EXPECT_EQ(GetDataSgroupTag(dl, d2), 'x');
  EXPECT_EQ(SkGetDataSgroupQueryOp(dl, d2), 1);
  EXPECT_EQ(MembersOf(dl, d2).size(), 3u);
  // The position was stored as automatic, so getting 6 again shows that the bond is still the
  // tagged member.
  EXPECT_EQ(GetDataTagPosition(dl, d2), 6);
  // The removal of the tag, after the round trip.
  EXPECT_EQ(SetDataSgroupTag(dl, d2, 0), 1);
  // The operator goes with the tag, just as on an item that was never packed.
  EXPECT_EQ(Plain(GetTextObjText(dl, d2)), "5");
}

}  // namespace

namespace {

// One atom with one bond: the tag stands opposite the bond, in the widest
// free sector (bond to 3 o'clock: tag left-middle, 5; to 9 o'clock:
// right-middle, 7; downwards: centre-above, 3; upwards: centre-below, 9).
TEST(DataSgroupTags, AnAtomsAutomaticPositionFacesAwayFromItsBond) {
  struct Case {
    SkPoint other;
    int32_t position;
  } cases[] = {
      {{1240, 1000}, 5},
      {{760, 1000}, 7},
      {{1000, 1240}, 3},
      {{1000, 760}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    SketchHolder s(NewSketch(16));
    int32_t a = AddAtomObj(s, {1000, 1000});
    int32_t b = AddAtomObj(s, c.other);
    AddBondObj(s, 1, a, b);
    SketchFlagsOp(s, kOpAndFlags, 0, ~kItemSelected);
    // Only the atom is selected, so the data S-group has one member and the bond matters solely
    // for finding the free side. A fresh sketch for each case keeps it to that one bond.
    s->items[a].flags |= kItemSelected;
    int32_t d = Attach(s, kItemSelected, nullptr);
    ASSERT_GE(d, 0);
    ASSERT_EQ(MembersOf(s, d).size(), 1u);
    EXPECT_EQ(GetDataTagPosition(s, d), c.position);
  }
}

}  // namespace
