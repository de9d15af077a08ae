// The R-group table's virtual fields in a field tree, and the values they
// give record by record: substituent formulas, weights and compositions,
// hydrogens, map numbers and unmapped groups.
#include "addins/quadrel/rgroup/rgroup_columns.h"

#include "addins/quadrel/rgroup/tests/rgroup_test_support.h"
#include "addins/quadrel/structure/structure_utilities.h"
#include "addins/quadrel/substituents/substituent_database.h"
#include "addins/quadrel/substituents/tests/fake_substituent_host.h"

#include <gtest/gtest.h>

#include <map>

using namespace quadrel;

namespace {

// A field tree of one top-level structure field, 1 "Structure", whose
// value is the test's current hit; new fields are appended in order.
class FakeTree : public RgroupFieldTree {
 public:
  // One field as the columns created it. A parent of 0 means top level; source is the key by which
  // a whole implementation's fields are removed.
  struct Node {
    int32_t number, source, type, width, height, parent;
    std::string name, label;
    uint16_t extra = 0;
    int32_t dbField = 0;
  };
  // The structure field has source 0, so removing the fields of another source leaves it in place.
  std::vector<Node> nodes{{1, 0, 9, 20, 720, 0, "Structure", ""}};
  // The sketch of the current record, or 0 for a record without a structure. The tree only hands
  // out copies of it.
  int32_t hit = 0;
  // The current record's number. A test that moves to another record sets it along with hit.
  int32_t index = 1;
  int32_t failOn = -1;  // the insertion that fails, counting from 0
  int32_t insertions = 0;

  // The pointer goes into the nodes vector, so it is good only until the next insertion or
  // removal.
  const Node* Find(int32_t f) const {
    for (const Node& n : nodes)
      if (n.number == f) return &n;
    return nullptr;
  }
  int32_t GetFieldLevel(int32_t f) const override { return Find(f) && Find(f)->parent == 0 ? 1 : 2; }
  int32_t GetFieldType(int32_t f) const override { return Find(f) ? Find(f)->type : -1; }
  std::string GetFieldName(int32_t f) const override { return Find(f) ? Find(f)->name : ""; }
  std::string GetFieldLabelPath(int32_t f) const override { return GetFieldName(f); }
  uint16_t GetFieldExtraWord(int32_t f) const override { return Find(f) ? Find(f)->extra : 0; }
  // Every way of adding a field ends here, so failOn counts them all in one sequence. The counter
  // is raised before the anchor is looked up, so an attempt with an unknown anchor counts as well.
  // The default failOn of -1 never matches, as counting starts at 0.
  int32_t Insert(int32_t after, int32_t source, const char* name, int32_t type, int32_t width, int32_t height,
                 const char* label, int32_t parent) {
    if (insertions++ == failOn || !Find(after)) return -1;
    // The number follows from the tree's size: with only the structure field present, the first
    // new field is 3001. Numbers stay unique as long as no field is added after only some of the
    // others were removed.
    int32_t number = 3000 + static_cast<int32_t>(nodes.size());
    // The node goes to the end whatever the anchor was, so Names() gives the order of creation and
    // not the position asked for.
    nodes.push_back({number, source, type, width, height, parent, name, label ? label : ""});
    return number;
  }
  int32_t AddParentFieldAfter(int32_t f, int32_t source, const char*, const char* name) override {
    return Insert(f, source, name, 8, 0, 0, "", 0);
  }
  // The parent also serves as the anchor, so a child of an unknown parent is refused with -1.
  int32_t AddChildField(int32_t parent, int32_t source, const char*, const char* name, int32_t type, int32_t width,
                        int32_t height, const char* label) override {
    return Insert(parent, source, name, type, width, height, label, parent);
  }
  int32_t AddFieldAfter(int32_t f, int32_t source, const char*, const char* name, int32_t type, int32_t width,
                        int32_t height, const char* label) override {
    return Insert(f, source, name, type, width, height, label, 0);
  }
  void SetFieldExtraWord(int32_t f, uint16_t word) override {
    for (Node& n : nodes)
      if (n.number == f) n.extra = word;
  }
  // Kept apart from the extra word: for a substituent column this value is the field number in the
  // substituent database.
  void SetFieldExtra(int32_t f, int32_t value) override {
    for (Node& n : nodes)
      if (n.number == f) n.dbField = value;
  }
  void RemoveFieldsOfImplementation(int32_t source) override {
    std::erase_if(nodes, [&](const Node& n) { return n.source == source; });
  }
  int32_t GetFieldIndex(int32_t) const override { return index; }
  // Only field 1 has a structure. The caller gets a copy of its own, so deleting it leaves hit
  // usable for further reads of the same record.
  int32_t GetFieldMolValue(int32_t f, int32_t* mol, const char*, int32_t, int32_t, double, int32_t, bool) override {
    *mol = f == 1 && hit != 0 ? CopyWholeSketch(hit) : 0;
    return *mol != 0;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Node& n : nodes) names.push_back(n.name);
    return names;
  }
  // An unknown name gives -1, which is no field's number, so a value asked for by a misspelt name
  // is looked up on a field that does not exist.
  int32_t Field(const std::string& name) const {
    for (const Node& n : nodes)
      if (n.name == name) return n.number;
    return -1;
  }
};

class RgroupColumnsTest : public quadrel_test::RgroupHostTest {
 protected:
  std::string Text(CRgroupColumns& c, const FakeTree& t, const char* name) {
    std::string text = "<none>";
    if (!c.GetTextValue(t.Field(name), &text)) return "<none>";
    return text;
  }
};

TEST_F(RgroupColumnsTest, FieldsOfACoreWithOneRgroup) {
  // Mode 0 puts the fields straight into the tree; mode 1 also adds a table field and the map
  // number.
  for (int32_t mode : {0, 1}) {
    CRgroupColumns c;
    FakeTree tree;
    c.SetCoreQuery(BenzeneR1());
    EXPECT_EQ(c.SetLinkedStructureField(1, nullptr), 1);
    // Linking the same field again reports 0 but keeps the link, since the build below still finds
    // its structure field.
    EXPECT_EQ(c.SetLinkedStructureField(1, nullptr), 0);
    std::string path = "subst.db";
    ASSERT_EQ(c.BuildRgroupFields(tree, mode, &path, 0), 1);
    std::vector<std::string> expected = {"Structure", "total_complete_maps", "Structure_map", "unmapped_groups",
                                         "R1_substituent", "R1_fmla", "R1_mol.weight", "R1_composition"};
    // The two extra fields of mode 1 are created first, right behind the structure field.
    if (mode != 0) expected.insert(expected.begin() + 1, {"RGROUP_TABLE", "map_number"});
    EXPECT_EQ(tree.Names(), expected) << mode;
    EXPECT_EQ(tree.Find(tree.Field("R1_substituent"))->label, "R1");
    // The extra word holds the R-group's number, here 1 for R1.
    EXPECT_EQ(tree.Find(tree.Field("R1_fmla"))->extra, 1);
    EXPECT_EQ(tree.Find(tree.Field("R1_composition"))->type, 101);
    EXPECT_EQ(path, "") << "no substituent database is open: 8144 and the path cleared";
    int16_t category = 0;
    int32_t id = 0;
    // The missing database is only reported: the build above still returned 1 and made all its
    // other fields.
    GetLastError(&category, &id);
    EXPECT_EQ(id, 8144);
    EXPECT_EQ(category, 7);
    c.RemoveRgroupFields();
    EXPECT_EQ(tree.Names(), std::vector<std::string>{"Structure"});
  }
}

TEST_F(RgroupColumnsTest, AnOpenSubstituentDatabaseAddsItsColumnsToEachRgroup) {
  quadrel_test::FakeSubstituentHost host;
  host.AddSubstituentDb(7, "/subst.db");  // Substituent, Footnote, Abbreviation, Name
  CSubstituentDatabase& db = SubstituentDatabase();
  db.SetHost(&host);
  std::string path = "/subst.db";
  ASSERT_EQ(db.Open(&path, false), 1);
  // Insertions count from 0: the map and R1 fields take 0 to 6, so 7 is R1_Abbreviation, the first
  // column from the substituent database. The failure thus comes when fields of both kinds are
  // involved.
  for (int32_t failOn : {-1, 7}) {
    CRgroupColumns c;
    FakeTree tree;
    tree.failOn = failOn;
    c.SetCoreQuery(BenzeneR1());
    c.SetLinkedStructureField(1, nullptr);
    if (failOn >= 0) {
      EXPECT_EQ(c.BuildRgroupFields(tree, 0, &path, 0), 0);
      EXPECT_EQ(tree.Names(), std::vector<std::string>{"Structure"}) << "the substituent columns removed too";
      continue;
    }
    ASSERT_EQ(c.BuildRgroupFields(tree, 0, &path, 0), 1);
    EXPECT_EQ(path, "/subst.db");
    // Of the database's four fields only Abbreviation and Name become columns; Substituent and
    // Footnote get none.
    EXPECT_EQ(tree.Names(), (std::vector<std::string>{"Structure", "total_complete_maps", "Structure_map",
                                                      "unmapped_groups", "R1_substituent", "R1_fmla", "R1_mol.weight",
                                                      "R1_composition", "R1_Abbreviation", "R1_Name"}));
    const FakeTree::Node* abbreviation = tree.Find(tree.Field("R1_Abbreviation"));
    EXPECT_EQ(abbreviation->type, 99);
    EXPECT_EQ(abbreviation->label, "R1");
    // The database columns carry their own source, so removing the R-group fields has to cover
    // this source too.
    EXPECT_EQ(abbreviation->source, kSubstituentFieldSource);
    // The column remembers its field in the database: Abbreviation is the third there and Name the
    // fourth.
    EXPECT_EQ(abbreviation->dbField, 3);
    EXPECT_EQ(tree.Find(tree.Field("R1_Name"))->dbField, 4);
    EXPECT_EQ(tree.Find(tree.Field("R1_Name"))->extra, 1);
    c.RemoveRgroupFields();
    EXPECT_EQ(tree.Names(), std::vector<std::string>{"Structure"});
  }
  // The database object is shared by the whole program while the host lives on this test's stack,
  // so it is closed and the host taken off before the host goes away.
  db.Close();
  db.SetHost(nullptr);
}

TEST_F(RgroupColumnsTest, NothingToBuildAndFailedInsertions) {
  {
    // Benzene without R-groups or variable atoms: only the map field.
    int32_t q = NewMol();
    Ring(q);
    CRgroupColumns c;
    FakeTree tree;
    c.SetCoreQuery(InSketch(q));
    c.SetLinkedStructureField(1, nullptr);
    ASSERT_EQ(c.BuildRgroupFields(tree, 0, nullptr, 0), 1);
    EXPECT_EQ(tree.Names(), (std::vector<std::string>{"Structure", "Structure_map"}));
  }
  {
    CRgroupColumns c;
    FakeTree tree;
    c.SetLinkedStructureField(1, nullptr);
    // Without a core query the build succeeds and adds nothing, so a caller can't take 1 to mean
    // that fields exist.
    EXPECT_EQ(c.BuildRgroupFields(tree, 0, nullptr, 0), 1) << "no core query";
    EXPECT_EQ(tree.nodes.size(), 1u);
  }
  {
    CRgroupColumns c;
    FakeTree tree;
    // Insertions 0 to 2 make total_complete_maps, Structure_map and unmapped_groups; the fourth,
    // R1_substituent, fails, so three fields have to be taken back.
    tree.failOn = 3;
    c.SetCoreQuery(BenzeneR1());
    c.SetLinkedStructureField(1, nullptr);
    EXPECT_EQ(c.BuildRgroupFields(tree, 0, nullptr, 0), 0);
    EXPECT_EQ(tree.Names(), std::vector<std::string>{"Structure"}) << "every R-group field removed again";
  }
}

// An export takes the mapping highlight from the profile: blue and 8 wide
// by default, or the colour and width the profile gives.
TEST_F(RgroupColumnsTest, TheMappingHighlightComesFromTheProfile) {
  // A null colour and a width of -1 stand for a profile without the entry; the service then
  // returns the caller's fallback, which is what the first case checks.
  struct Case {
    const char* colour;
    int32_t width;
    int32_t red, green, blue, pen;
  } cases[] = {{nullptr, -1, 0, 0, 255, 8}, {"255 128 0", 3, 255, 128, 0, 3}};
  // Static because the service lambdas capture nothing and can still reach it.
  static const Case* current = nullptr;
  for (const Case& k : cases) {
    current = &k;
    AddInServices services;
    services.isDbLocal = [] { return true; };
    services.getProfileText = [](const char* section, const char* key, const char* fallback) {
      // Only the exact section and key give the case's colour. Any other name gets the fallback,
      // so a changed profile name would show up as the default blue in the second case.
      return std::string(current->colour && std::string(key) == "MapHighlightColor" &&
                                 std::string(section) == "VOKA SAR Table 2.0"
                             ? current->colour
                             : fallback);
    };
    services.getProfileNumber = [](const char* section, const char* key, int32_t fallback) {
      return current->width >= 0 && std::string(key) == "MapHighlightPenWidth" &&
                     std::string(section) == "VOKA SAR Table 2.0"
                 ? current->width
                 : fallback;
    };
    // The services are in place before the build and the export, so the profile is answered by
    // this case whenever it is read.
    SetAddInServices(services);
    CRgroupColumns c;
    FakeTree tree;
    c.SetCoreQuery(BenzeneR1());
    c.SetLinkedStructureField(1, nullptr);
    ASSERT_EQ(c.BuildRgroupFields(tree, 1, nullptr, 0), 1);
    ASSERT_TRUE(c.BeginRgroupExport(1, false));
    ASSERT_NE(c.decomposition(), nullptr);
    EXPECT_EQ(c.decomposition()->highlightRed, k.red);
    EXPECT_EQ(c.decomposition()->highlightGreen, k.green);
    EXPECT_EQ(c.decomposition()->highlightBlue, k.blue);
    EXPECT_EQ(c.decomposition()->penWidth, k.pen);
    c.EndRgroupExport();
    // The services are global; the empty set keeps this case's profile from reaching the next case
    // or another test.
    SetAddInServices(AddInServices{});
  }
}

TEST_F(RgroupColumnsTest, ValuesRecordByRecord) {
  // One column object serves all four records, so the test also shows that no value of one record
  // is left over in the next. The order is build, begin the export, then for each record set hit
  // and index, select a mapping and read, and at last end the export.
  CRgroupColumns c;
  FakeTree tree;
  c.SetCoreQuery(BenzeneR1());
  c.SetLinkedStructureField(1, nullptr);
  ASSERT_EQ(c.BuildRgroupFields(tree, 1, nullptr, 0), 1);
  ASSERT_TRUE(c.BeginRgroupExport(1, false));

  // Record 1, toluene: R1 is a methyl on its attachment atom X.
  tree.hit = Hit({6});
  tree.index = 1;
  ASSERT_EQ(c.SelectMapping(1), 1);
  // The formula counts the attachment atom X, but the weight and composition leave it out: 12.011
  // + 3 × 1.008 = 15.035, of which carbon is 12.011 / 15.035 = 79.89%.
  EXPECT_EQ(Text(c, tree, "R1_fmla"), "CH3X");
  EXPECT_EQ(Text(c, tree, "R1_composition"), "C 79.89% H 20.11%");
  EXPECT_EQ(Text(c, tree, "unmapped_groups"), "No");
  double weight = 0;
  ASSERT_EQ(c.GetRealValue(tree.Field("R1_mol.weight"), &weight), 1);
  EXPECT_NEAR(weight, 15.035, 0.01);
  int32_t n = 0;
  ASSERT_EQ(c.GetIntegerValue(tree.Field("map_number"), &n), 1);
  EXPECT_EQ(n, 1);
  ASSERT_EQ(c.GetIntegerValue(tree.Field("total_complete_maps"), &n), 1);
  EXPECT_EQ(n, 1);
  int32_t sketch = 0;
  ASSERT_EQ(c.GetSketchValue(tree.Field("R1_substituent"), &sketch), 1);
  // A sketch value belongs to the caller, who has to delete it.
  DeleteSketch(sketch);
  ASSERT_EQ(c.GetSketchValue(tree.Field("Structure_map"), &sketch), 1);
  DeleteSketch(sketch);
  EXPECT_EQ(c.SelectMapping(2), 0) << "the record has one mapping";
  EXPECT_EQ(c.HasSeveralSubstituents(tree.Field("R1_substituent")), 0);

  // Record 2, benzene: R1 is all hydrogen.
  tree.hit = Hit({});
  tree.index = 2;
  ASSERT_EQ(c.SelectMapping(1), 1);
  EXPECT_EQ(Text(c, tree, "R1_fmla"), "HX");
  // A lone hydrogen's composition has no percent sign, unlike the methyl's above.
  EXPECT_EQ(Text(c, tree, "R1_composition"), "H 100.00");
  ASSERT_EQ(c.GetRealValue(tree.Field("R1_mol.weight"), &weight), 1);
  EXPECT_DOUBLE_EQ(weight, 1.008);
  EXPECT_EQ(c.GetSketchValue(tree.Field("R1_substituent"), &sketch), 0) << "a hydrogen has no sketch";

  // Record 3, ethylbenzene and a fluorine on the same ring atom: the
  // mapping is incomplete, and R1 holds two substituents.
  {
    int32_t mol = NewMol();
    auto ring = Ring(mol);
    int32_t c1 = AddAtom(mol, 6, 5, 5);
    // The ethyl and the fluorine both sit on ring[0], while the core has a single R-group, so R1
    // has to take both.
    AddBond(ring[0], c1);
    AddBond(c1, AddAtom(mol, 6, 6, 6));
    AddBond(ring[0], AddAtom(mol, 9, 5, 4));
    PerceiveRingsOf(mol);
    tree.hit = mol;
  }
  tree.index = 3;
  // An incomplete mapping can still be selected and read; completeness is no condition for values.
  ASSERT_EQ(c.SelectMapping(1), 1);
  EXPECT_EQ(c.HasSeveralSubstituents(tree.Field("R1_substituent")), 1);
  // The formulas of the two substituents are added up: C2H5X and FX give C2H5FX2.
  EXPECT_EQ(Text(c, tree, "R1_fmla"), "C2H5FX2") << "each substituent keeps its attachment atom";

  // Record 4 has no structure: no values, not the last record's.
  tree.hit = 0;
  tree.index = 4;
  // No mapping is selected for this record, so the read itself has to notice the new record and
  // drop the values of record 3.
  EXPECT_EQ(Text(c, tree, "R1_fmla"), "<none>");
  EXPECT_EQ(c.GetIntegerValue(tree.Field("map_number"), &n), 0);
  c.EndRgroupExport();
  // The decomposition object outlives the export, but its prepared core does not.
  EXPECT_EQ(c.decomposition()->core().finalCore, 0) << "the core is prepared again at the next build";
}

}  // namespace
