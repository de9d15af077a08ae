// The field tree built from a scripted host: labels, derived fields, paths,
// tree order, virtual numbers; and dates as worksheet serial days.
#include "addins/quadrel/field_tree.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/tests/fake_host.h"
#include "addins/quadrel/structure/host_calls_seam.h"

#include "platform/modules.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

namespace {

using quadrel::CFieldTree;
using quadrel_test::FakeField;
using quadrel_test::FakeHost;

// 0 record level; 1 ID; 2 A (parent) > 3 Name; 4 B (parent) > 5 Name;
// 6 Structure; 7 *Assay_v.2; 8 Date.
void Fields(FakeHost& host) {
  auto& f = host.databases[1].fields;
  f[0] = FakeField{"Record", 8, 0, -1, -1, 1};
  f[1] = FakeField{"ID", 3, 6, 0, 2, -1};
  f[2] = FakeField{"A", 8, 0, 0, 4, 3};
  f[3] = FakeField{"Name", 1, 30, 2, -1, -1};
  f[4] = FakeField{"B", 8, 0, 0, 6, 5};
  f[5] = FakeField{"Name", 1, 12, 4, -1, -1};
  f[6] = FakeField{"Structure", 9, 0, 0, 7, -1};
  f[7] = FakeField{"*Assay_v.2", 4, 0, 0, 8, -1};
  f[8] = FakeField{"Date", 6, 0, 0, -1, -1};
}

class FieldTree : public ::testing::Test {
 protected:
  void SetUp() override {
    quadrel_test::TwoDatabases(host);
    Fields(host);
    app.hostCallback = FakeHost::Callback;
    app.homeDb = app.currentDb = 1;
    app.SetModule(LoadLibrary("quadrel"));
  }
  FakeHost host;
  quadrel::CQuadrelApp app;
};

TEST_F(FieldTree, LabelsDerivedFieldsAndOrder) {
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  std::string label;
  struct Case {
    int32_t field;
    const char* label;
  };
  EXPECT_TRUE(tree.GetFieldLabelOrName(3, &label));
  EXPECT_EQ(label, "A>Name");
  tree.GetFieldLabelOrName(5, &label);
  EXPECT_EQ(label, "B>Name");
  tree.GetFieldLabelOrName(1, &label);
  EXPECT_EQ(label, "ID");
  tree.GetFieldLabelOrName(7, &label);
  EXPECT_EQ(label, "Assay v 2");

  // The structure field is followed by its chiral flag, then composition.
  int32_t chiral = tree.GetNextField(6);
  int32_t composition = tree.GetNextField(chiral);
  EXPECT_EQ(tree.GetFieldName(chiral), "Structure_chiral");
  EXPECT_EQ(tree.GetFieldType(chiral), 98);
  EXPECT_EQ(tree.GetFieldWidth(chiral), 6);
  EXPECT_EQ(tree.GetFieldName(composition), "Structure_composition");
  EXPECT_EQ(tree.GetFieldWidth(composition), 15);
  EXPECT_EQ(tree.GetFieldExtra(composition), 6);
  tree.GetFieldLabelOrName(composition, &label);
  EXPECT_EQ(label, "Structure composition");
  EXPECT_EQ(tree.GetNextField(composition), 7);

  // Type defaults.
  EXPECT_EQ(tree.GetFieldWidth(1), 8);
  EXPECT_EQ(tree.GetFieldHeight(6), 720);
  EXPECT_EQ(tree.GetFieldWidth(6), 25);
  EXPECT_EQ(tree.GetFieldWidth(3), 30);  // text keeps the host's width

  // Whole walk in tree order.
  std::vector<int32_t> order;
  for (int32_t f = 0; f != -1; f = tree.GetNextField(f)) order.push_back(f);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, chiral, composition, 7, 8}));
}

TEST_F(FieldTree, AHostWithoutFieldInfoIsAskedFieldByField) {
  host.servesFieldInfo = false;
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  EXPECT_EQ(tree.GetFieldName(3), "Name");
  EXPECT_EQ(tree.GetFieldType(6), 9);
  EXPECT_EQ(tree.GetParentField(5), 4);
  EXPECT_EQ(tree.FindFieldByPath("B>Name"), 5);
  EXPECT_EQ(quadrel::ColumnFromField(3, tree, app.ProfileName()).width, -1);
}

TEST_F(FieldTree, PathsMatchWithoutRegardToCase) {
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  EXPECT_EQ(tree.FindFieldByPath("b>name"), 5);
  EXPECT_EQ(tree.FindFieldByPath("A>NAME"), 3);
  EXPECT_EQ(tree.FindFieldByPath("Record>B>Name"), 5);
  EXPECT_EQ(tree.FindFieldByPath("Name"), 3);  // first in the map's order
  EXPECT_EQ(tree.IsPathUnique("Name"), 0);
  EXPECT_EQ(tree.IsPathUnique("B>Name"), 1);
  EXPECT_EQ(tree.FindFieldByPath(""), -1);
  EXPECT_EQ(tree.FindFieldByPath("C>Name"), -1);
}

TEST_F(FieldTree, UnresolvedPathsAreSkipped) {
  // A path the host cut at 80 characters does not resolve back: the field
  // is left out and reported (quietly here).
  host.databases[1].pathOverride[7] = std::string(80, 'x');
  app.quiet = 1;
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  EXPECT_FALSE(tree.HasField(7));
  EXPECT_TRUE(tree.HasField(8));
  EXPECT_EQ(app.lastMessageId, 8138);
  EXPECT_EQ(app.lastCategory, 3);
}

TEST_F(FieldTree, VirtualNumbersWrapAndRemoval) {
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  CFieldTree::SetNextVirtualNumber(65000);
  int32_t a = tree.AddFieldAfter(1, quadrel::kImplRgroupTable, "", "R1_fmla", 1, 10, 128, nullptr);
  int32_t b = tree.AddFieldAfter(a, quadrel::kImplRgroupTable, "", "R2_fmla", 1, 10, 128, nullptr);
  EXPECT_EQ(a, 65000);
  // After 65000 the count starts again at 3000; 3000 and 3001 are still
  // the derived fields of this tree's structure field, so they are skipped.
  EXPECT_TRUE(tree.HasField(3000));
  EXPECT_TRUE(tree.HasField(3001));
  EXPECT_EQ(b, 3002);
  std::string label;
  tree.GetFieldLabelOrName(a, &label);
  EXPECT_EQ(label, "R1 fmla");
  EXPECT_EQ(tree.GetNextField(1), a);
  int32_t parent = tree.AddParentFieldAfter(8, quadrel::kImplRgroupTable, "", "RGROUP_TABLE");
  int32_t child = tree.AddChildField(parent, quadrel::kImplRgroupTable, "", "map_number", 3, 8,
                                     128, nullptr);
  EXPECT_EQ(tree.GetNextField(8), parent);
  EXPECT_EQ(tree.GetNextField(parent), child);
  tree.RemoveFieldsOfImplementation(quadrel::kImplRgroupTable);
  EXPECT_FALSE(tree.HasField(child));
  EXPECT_EQ(tree.GetNextField(1), 2);
  EXPECT_EQ(tree.GetNextField(8), -1);
  EXPECT_EQ(tree.AddFieldAfter(999, 2, "", "x", 1, 1, 1, nullptr), -1);
}

TEST_F(FieldTree, ReadersCheckTypesAndDatesUseTheShortDatePattern) {
  host.databases[1].records = {{{1, "42"}, {8, "3/1/98"}, {7, "2.5"}}};
  host.cursorIndex = 1;
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  int32_t value = 0;
  WriteProfileString("intl", "sShortDate", nullptr);
  EXPECT_EQ(tree.GetFieldIntegerValue(1, &value), 1);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(tree.GetFieldIntegerValue(8, &value), 1);
  EXPECT_EQ(value, 35855);
  double real = 0;
  EXPECT_EQ(tree.GetFieldRealValue(7, &real), 1);
  EXPECT_DOUBLE_EQ(real, 2.5);
  // A structure field is no text: failure without a host call.
  host.calls.clear();
  std::string text;
  EXPECT_EQ(tree.GetFieldTextValue(6, &text), 0);
  EXPECT_TRUE(host.calls.empty());
  // The chiral flag after the structure is worked out from its molecule,
  // not asked of the host as a field of its own.
  host.extra = [](XILArgs* r, int32_t number) {
    if (number == 9048) *static_cast<int32_t*>(r->args[1]) = 501;  // the molecule
    if (number != 9048 && number != 5011) return false;
    *static_cast<uint8_t*>(r->result) = 1;  // found; chiral
    return true;
  };
  EXPECT_EQ(tree.GetFieldTextValue(tree.GetNextField(6), &text), 1);
  EXPECT_EQ(text, "Yes");
  host.extra = nullptr;
  // The R-group table's weight column (type 100, as its columns are made)
  // is read as a number.
  const quadrel::VirtualFieldReaders saved = *quadrel::VirtualReadersOf(quadrel::kImplRgroupTable);
  quadrel::VirtualFieldReaders readers;
  readers.realValue = [](int32_t, double* v) {
    *v = 78.5;
    return true;
  };
  readers.textValue = [](int32_t, std::string* t) {
    *t = "C6H5";
    return true;
  };
  quadrel::SetRgroupTableReaders(readers);
  int32_t weight = tree.AddFieldAfter(8, quadrel::kImplRgroupTable, "", "R1_mol.weight", 100, 8, 128, nullptr);
  real = 0;
  EXPECT_EQ(tree.GetFieldRealValue(weight, &real), 1);
  EXPECT_DOUBLE_EQ(real, 78.5);
  // Its texts come from its own reader, not worked out as a derived field's.
  int32_t formula = tree.AddFieldAfter(weight, quadrel::kImplRgroupTable, "", "R1_fmla", 11, 15, 128, nullptr);
  EXPECT_EQ(tree.GetFieldTextValue(formula, &text), 1);
  EXPECT_EQ(text, "C6H5");
  quadrel::SetRgroupTableReaders(saved);
  // Its composition column (type 101) wraps in the sheet.
  int32_t composition =
      tree.AddFieldAfter(formula, quadrel::kImplRgroupTable, "", "R1_composition", 101, 20, 128, nullptr);
  EXPECT_TRUE(quadrel::ColumnFromField(composition, tree, app.ProfileName()).wrap);
  // A custom field fails everywhere.
  int32_t custom = tree.AddFieldAfter(composition, quadrel::kImplCustom, "", "c", 3, 8, 128, nullptr);
  EXPECT_EQ(tree.GetFieldIntegerValue(custom, &value), 0);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(tree.GetFieldTextValue(custom, &text), 0);
  EXPECT_EQ(tree.SetContextField(custom), 0);
}

// A reaction column of a substituent database is read by the substituent
// readers with the column's settings; the R-group table has no reactions.
TEST_F(FieldTree, SubstituentReactionFieldsUseTheirReader) {
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  const quadrel::VirtualFieldReaders saved = *quadrel::VirtualReadersOf(quadrel::kImplSubstituents);
  static int32_t seenField;
  static std::string seenFace;
  static double seenBond;
  quadrel::VirtualFieldReaders readers;
  readers.rxnValue = [](int32_t field, int32_t* rxn, const char* face, int32_t, int32_t, double bond) {
    seenField = field;
    seenFace = face;
    seenBond = bond;
    *rxn = 77;
    return true;
  };
  quadrel::SetSubstituentReaders(readers);
  // Source 3: the substituent columns as the R-group library adds them.
  int32_t scheme = tree.AddFieldAfter(8, 3, "", "R1_Scheme", 10, 50, 1080, nullptr);
  int32_t table = tree.AddFieldAfter(scheme, quadrel::kImplRgroupTable, "", "R1_rxn", 10, 50, 1080, nullptr);
  int32_t rxn = 0;
  EXPECT_EQ(tree.GetFieldRxnValue(scheme, &rxn, "Arial", 80, 0, 0.4), 1);
  EXPECT_EQ(rxn, 77);
  EXPECT_EQ(seenField, scheme);
  EXPECT_EQ(seenFace, "Arial");
  EXPECT_DOUBLE_EQ(seenBond, 0.4);
  EXPECT_EQ(tree.GetFieldRxnValue(table, &rxn, "Arial", 80, 0, 0.4), 0);
  EXPECT_EQ(rxn, 0);
  quadrel::SetSubstituentReaders(saved);
}

// A reaction field of the database is laid out in unit mode 1 in the
// table's frame (20 by 2), with the column's font, whatever window the host
// has current; the caller's unit mode comes back.
TEST_F(FieldTree, ReactionFieldsAreLaidOutInTheTableFrame) {
  host.databases[1].fields[8].sibling = 9;
  host.databases[1].fields[9] = FakeField{"Scheme", 10, 0, 0, -1, -1};
  host.databases[1].records = {{{9, "rxn"}}};
  host.cursorIndex = 1;
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  int32_t units = 3, unitsAtLayout = -1;
  double right = -1, bottom = -1;
  std::string font;
  host.extra = [&](XILArgs* r, int32_t number) {
    switch (number) {
      case 9050:
        *static_cast<int32_t*>(r->args[1]) = 55;
        *static_cast<uint8_t*>(r->result) = 1;
        return true;
      case 4000: units = *static_cast<int32_t*>(r->args[0]); return true;
      case 4001: *static_cast<int32_t*>(r->result) = units; return true;
      case 8067: font = static_cast<const char*>(r->args[0]); return true;
      case 5090:
        unitsAtLayout = units;
        right = *static_cast<double*>(r->args[5]);
        bottom = *static_cast<double*>(r->args[6]);
        return true;
      default: return false;
    }
  };
  quadrel::SetPendingHostCallback(FakeHost::Callback);
  int32_t rxn = 0;
  EXPECT_EQ(tree.GetFieldRxnValue(9, &rxn, "Arial", 80, 0, 0.25), 1);
  quadrel::SetPendingHostCallback(nullptr);
  EXPECT_EQ(rxn, 55);
  EXPECT_EQ(font, "Arial");
  EXPECT_EQ(unitsAtLayout, 1);
  EXPECT_DOUBLE_EQ(right, 20.0);
  EXPECT_DOUBLE_EQ(bottom, 2.0);
  EXPECT_EQ(units, 3);
}

// The default width and height of a database field follow its type; a
// text field keeps the host's width, a type without defaults its width and
// no height.
TEST_F(FieldTree, TypeDefaultsOfWidthAndHeight) {
  struct Case {
    int32_t type;
    int32_t width, height;
  } cases[] = {{1, 30, 128}, {2, 20, 128}, {3, 8, 128},  {4, 8, 128},   {5, 8, 128},  {6, 8, 128},
               {9, 25, 720}, {10, 50, 1080}, {11, 15, 128}, {15, 50, 1080}, {7, 30, 0}};
  auto& f = host.databases[1].fields;
  f.clear();
  const int32_t n = static_cast<int32_t>(sizeof cases / sizeof cases[0]);
  f[0] = FakeField{"Record", 8, 0, -1, -1, 1};
  for (int32_t i = 0; i < n; ++i)
    f[i + 1] = FakeField{"F" + std::to_string(i + 1), cases[i].type, 30, 0, i + 1 < n ? i + 2 : -1, -1};
  CFieldTree tree(app);
  ASSERT_EQ(tree.BuildFieldTree(), 1);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(tree.GetFieldWidth(i + 1), cases[i].width) << "type " << cases[i].type;
    EXPECT_EQ(tree.GetFieldHeight(i + 1), cases[i].height) << "type " << cases[i].type;
  }
}

TEST(DateSerials, TableOfDates) {
  struct Case {
    const char* text;
    const char* pattern;
    bool ok;
    int32_t serial;
  };
  const Case cases[] = {
      {"1/1/98", "M/d/yy", true, 35796},      {"1/1/1998", "M/d/yyyy", true, 35796},
      {"31.12.1999", "d.M.yyyy", true, 36525}, {"3/1/98", "M/d/yy", true, 35855},
      {"13/1/98", "M/d/yy", false, 0},         {"1/32/98", "M/d/yy", false, 0},
      {"1/1/1900", "M/d/yyyy", true, 1},       {"3/1/1900", "M/d/yyyy", true, 61},
      {"3/1/05", "M/d/yy", true, 38412},       {"1/1/00", "M/d/yy", true, 36526},
      {"1/1/30", "M/d/yy", true, 10959},       {"", "M/d/yy", false, 0},
      {"  5/6/07", " M/d/yy", false, 0},
      // The first of each month of 1998 after January.
      {"2/1/98", "M/d/yy", true, 35827},       {"4/1/98", "M/d/yy", true, 35886},
      {"5/1/98", "M/d/yy", true, 35916},       {"6/1/98", "M/d/yy", true, 35947},
      {"7/1/98", "M/d/yy", true, 35977},       {"8/1/98", "M/d/yy", true, 36008},
      {"9/1/98", "M/d/yy", true, 36039},       {"10/1/98", "M/d/yy", true, 36069},
      {"11/1/98", "M/d/yy", true, 36100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t serial = 0;
    EXPECT_EQ(quadrel::DateTextToSerial(c.text, c.pattern, &serial), c.ok);
    if (c.ok) {
      EXPECT_EQ(serial, c.serial);
    }
  }
}

}  // namespace
