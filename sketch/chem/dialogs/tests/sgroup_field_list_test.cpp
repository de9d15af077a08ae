// The field table of a sketch window: the database program's list text,
// names of data S-groups, kinds and type labels, and the checks of field
// names and of what data is attached to.
#include "core/memory/global_handle.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks how a newline-separated field list becomes the field table of a sketch window, and the
// tests of field names and selections that go with it. Block copies a text into a global handle,
// with or without a closing NUL, and Field writes the five lines of one field. Build passes the
// block on, has the table built from it and returns the names in table order. The table belongs to
// the window, so the fixture needs a live test window and frees the table after each test.
QELGlobalHandle Block(const std::string& text, bool terminate = true) {
  size_t n = text.size() + (terminate ? 1 : 0);
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(n ? n : 1));
  std::memcpy(QELGlobalLock(h), text.data(), n);
  QELGlobalUnlock(h);
  return h;
}

class FieldList : public ::testing::Test {
 protected:
  void TearDown() override { FreeWindowFieldTable(&window_.data()->fieldTable); }
  // Each call replaces the table of the one before, so a test may build several times in a row.
  // The names are returned as copies for the same reason.
  std::vector<std::string> Build(const std::string& text, bool terminate = true) {
    SetFieldListText(Block(text, terminate));
    BuildFieldListFromText();
    std::vector<std::string> names;
    for (int32_t i = 0; i < CountFieldTable(); ++i) names.push_back(GetFieldName(i));
    return names;
  }
  std::string Label(int32_t i) {
    char t[64];
    // The label is copied into the returned string before the local buffer goes out of scope.
    return FormatFieldTypeLabel(i, t, sizeof t);
  }
  TestSketchWindow window_;
};

// One field takes five lines: name, type, format, a line left empty here, and units. Leaving out a
// line would shift all the fields after it.
std::string Field(const std::string& name, const std::string& type = "TEXT", const std::string& format = "",
                  const std::string& units = "") {
  return name + "\n" + type + "\n" + format + "\n\n" + units + "\n";
}

TEST_F(FieldList, SortedAndAPrefixRepeatSkippedFromTheThirdField) {
  // "bp2" comes third and begins with "bp", which is already taken, so it is skipped. In the next
  // case "mp2" is only the second field and stays, although it begins with "mp".
  EXPECT_EQ(Build(Field("mp") + Field("bp") + Field("bp2")), (std::vector<std::string>{"bp", "mp"}));
  EXPECT_EQ(Build(Field("mp") + Field("mp2")), (std::vector<std::string>{"mp", "mp2"}));
  // The text is read once.
  EXPECT_FALSE(HasFieldListTextForTest());
}

TEST_F(FieldList, KindsAndTypeLabels) {
  // The expected labels join type and units, each with a capital first letter and the rest in
  // lower case, so "deg C" turns into "Deg c". A date shows its format instead, and a text without
  // units keeps the blank after its type.
  Build(Field("a", "REAL", "", "mg") + Field("b", "REAL-RANGE", "", "deg C") + Field("c", "TEXT", "x") +
        Field("d", "DATE", "YYYY-MM-DD") + Field("e", "NUMERIC", "", "g"));
  struct Case {
    const char* name;
    int32_t kind;
    const char* label;
  } cases[] = {
      {"a", 1, "Real Mg"}, {"b", 1, "Real-range Deg c"}, {"c", 3, "Text "}, {"d", 2, "YYYY-MM-DD"},
      {"e", 1, "Numeric G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is sorted, so the index is looked up by name and not taken from the order of the
    // text.
    int32_t i = FindFieldByName(c.name);
    ASSERT_GE(i, 0);
    EXPECT_EQ(FieldKind(i), c.kind);
    EXPECT_EQ(Label(i), c.label);
  }
  // An index past the end gives kind 0, which none of the fields above has.
  EXPECT_EQ(FieldKind(99), 0);
  EXPECT_EQ(FindFieldByName("A"), -1);  // names compare case-sensitively
  // An empty name gives 0, not -1, so a caller cannot read a result of 0 as proof that the name
  // was found.
  EXPECT_EQ(FindFieldByName(""), 0);
}

TEST_F(FieldList, UntrustedTextIsCutAndBounded) {
  // A long line keeps 32 characters and still counts as one of the five.
  std::string longName(80, 'n');
  std::vector<std::string> names = Build(Field(longName, "REAL", "", std::string(50, 'u')) + Field("z"));
  ASSERT_EQ(names.size(), 2u);
  // 80 characters are cut to 32 and the other 48 are dropped. If they spilled into a next line,
  // the second field would no longer be "z".
  EXPECT_EQ(names[0], std::string(32, 'n'));
  EXPECT_EQ(std::strlen(GetFieldUnits(0)), 32u);
  EXPECT_EQ(names[1], "z");
  // Empty lines read as a blank; a text without its last line ends there.
  names = Build("\n\n\n\n\nq\nTEXT");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], " ");
  EXPECT_STREQ(GetFieldUnits(1), " ");
  // At most 100 fields; NUL ends the text; an unterminated block is read
  // to its end and no further.
  std::string many;
  // Numbers from 1000 to 1149 give names of equal length, so none is a prefix of another and only
  // the limit of 100 can shorten the list.
  for (int i = 0; i < 150; ++i) many += Field("f" + std::to_string(1000 + i));
  EXPECT_EQ(Build(many).size(), 100u);
  EXPECT_EQ(Build(Field("a") + std::string(1, '\0') + Field("b")).size(), 1u);
  // Here the block ends right after "b", with neither newline nor NUL, and "b" still counts as a
  // field.
  EXPECT_EQ(Build(Field("a") + "b", false).size(), 2u);
}

TEST_F(FieldList, DataSgroupNamesAndTypedNamesJoinTheTable) {
  SketchHolder s(NewSketch(16));
  std::vector<int32_t> c = AddChain(s, 2);
  EXPECT_EQ(AppendField("new", "", "", ""), 1);
  // An empty type is stored as "UNKNOWN".
  EXPECT_STREQ(GetFieldTypeText(0), "UNKNOWN");
  EXPECT_EQ(FieldKind(0), 2);
  // 199 more names are offered after "new", and those that do not fit are dropped. The table holds
  // one more than the 100 fields a text can fill.
  for (int32_t i = 1; i < 200; ++i) AppendField(("n" + std::to_string(i)).c_str(), "TEXT", "", "");
  EXPECT_EQ(CountFieldTable(), 101) << "the table holds 101 names, the typed one first";
  (void)c;
}

// The result is 1 for a name that is refused. The prompt text is refused only in its exact
// spelling, so the version with a small "e" passes, and leading blanks do no harm when a name
// follows.
TEST(FieldNames, ValidationTable) {
  struct Case {
    const char* name;
    int invalid;
  } cases[] = {{"", 1}, {" ", 1}, {"\t", 1}, {"Enter field name here", 1}, {"enter field name here", 0},
               {"  mp", 0}, {"mp", 0}};
  for (const Case& c : cases) EXPECT_EQ(ValidateFieldName(nullptr, c.name, 0, 0), c.invalid) << c.name;
}

TEST(AttachSelection, WhatDataMayBeAttachedTo) {
  SketchHolder s(NewSketch(32));
  std::vector<int32_t> c = AddChain(s, 3);
  int32_t b = SkGetBondBetweenAtoms(s, c[0], c[1]);
  // Clears the selection first, so that the checks do not depend on how the chain was created.
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  EXPECT_EQ(CheckAttachSelection(s, kItemSelected), 0);  // nothing selected
  EXPECT_EQ(CheckAttachSelection(s, 0), 0);
  s->items[c[0]].flags |= kItemSelected;
  s->items[b].flags |= kItemSelected;
  // An atom together with one of its own bonds is a selection that data can be attached to.
  EXPECT_EQ(CheckAttachSelection(s, kItemSelected), 1);
}

}  // namespace
