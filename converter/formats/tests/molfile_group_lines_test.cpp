// A group record is written as "G" with the group's atom and the atom at the
// other end of its bond, whichever end of the bond that is, then its label
// without control characters.
#include <string>

#include "converter/formats/molfile.h"
#include "converter/formats/smiles.h"
#include "test_env.h"

namespace {

class MolfileGroupLinesTest : public FormatsTest {};

TEST_F(MolfileGroupLinesTest, OtherAtomAndCleanLabel) {
  ASSERT_EQ(QvxReadSmiles("CCO", 1), 1);
  BondRec* b = QvxBond(1, 2);
  b->atom1 = 2;
  b->atom2 = 3;
  ASSERT_TRUE(QvxGroupGrow(1, 2));
  MolHeader* h = QvxHeader(1);
  struct {
    uint16_t atom;
    const char* label;
  } groups[] = {{2, "CO\tOH"}, {3, "O\x01H\x02"}};
  for (const auto& g : groups) {
    GroupRec* rec = QvxGroup(1, ++h->group_count);
    *rec = GroupRec{};
    rec->atom = g.atom;
    rec->bond = 2;
    std::snprintf(rec->label, sizeof rec->label, "%s", g.label);
  }
  std::string path = File("g.mol");
  ASSERT_EQ(QvxWriteMolfile(1, path.c_str()), 0);
  std::string text = Read(path);
  EXPECT_NE(text.find("\nG    2  3\nCOOH\nG    3  2\nOH\n"), std::string::npos) << text;
}

}  // namespace
