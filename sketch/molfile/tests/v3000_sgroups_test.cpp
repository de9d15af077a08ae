// V3000 S-groups: a file RDKit wrote, read field by field, written with
// every keyword the sketch can fill and read again; and tables whose
// S-groups and atom numbers pass what V2000 columns can hold.
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/data_sgroup.h"
#include "sketch/chem/records/data_sgroup_ops.h"
#include "sketch/chem/records/data_value_text.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/sketch.h"
#include "sketch/residues/residue_output.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/mul_sgroups.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/molfile/tests/v3000_sketch_compare.h"
#include "sketch/molfile/v3000_sketch.h"
#include "sketch/residues/residue_record.h"
#include "sketch/model/item_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using molfile_test::ReadText;

std::string Fixture() {
  std::ifstream in(std::string(VOKA_SOURCE_ROOT) + "/sketch/molfile/tests/data/rdkit_sgroups.mol");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Found {
  std::map<int32_t, int32_t> types;  // S-group type -> item
  int32_t data = -1;
  int32_t atoms = 0;
};

Found Survey(Sketch* s) {
  Found f;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemDeleted) continue;
    if (s->items[i].type == kObjSgroup) f.types[SkGetSgroupType(s, i)] = i;
    if (s->items[i].type == kObjDataSgroup) f.data = i;
    if (s->items[i].type == kObjAtom) ++f.atoms;
  }
  return f;
}

std::string ValueOf(Sketch* s, int32_t d) {
  char buffer[256] = {};
  auto text = static_cast<EditTextHandle>(SkRec<SkDataSgroup>(s, d)->hdr.typeWords[0]);
  if (text) EditTextToStr(text, buffer, sizeof buffer);
  return buffer;
}

// What the RDKit file says, as the sketch holds it.
void ExpectTheFixture(Sketch* s, const char* when) {
  Found f = Survey(s);
  // The multiple group is kept contracted: its two copies are gone.
  EXPECT_EQ(f.atoms, 13) << when;
  ASSERT_EQ(f.types.count(3), 1u) << when;
  int32_t sru = f.types[3];
  EXPECT_EQ(SkGetSgroupBracketCount(s, sru), 2) << when;
  EXPECT_EQ(SkRec<SkSgroup>(s, sru)->stateWord & 3, 1u) << when;  // head to head
  EXPECT_EQ(SkHasSgroupCorrespondence(s, sru), 1) << when;
  ASSERT_EQ(f.types.count(2), 1u) << when;
  int32_t sup = f.types[2];
  char label[16] = {}, klass[16] = {};
  SkGetSgroupLabel(s, sup, label, sizeof label);
  GetSgroupClassName(s, sup, klass, sizeof klass);
  EXPECT_STREQ(label, "OH") << when;
  EXPECT_STREQ(klass, "SUGAR") << when;
  EXPECT_EQ(SkSgroupSlots(SkRec<SkSgroup>(s, sup))[0].attachLabel, '1') << when;
  ASSERT_EQ(f.types.count(kSgroupMultiple), 1u) << when;
  EXPECT_EQ(SkRec<SkSgroup>(s, f.types[kSgroupMultiple])->repeatCount, 3) << when;
  ASSERT_EQ(f.types.count(13), 1u) << when;
  EXPECT_EQ(SkRec<SkSgroup>(s, f.types[13])->componentOrder, 2) << when;
  ASSERT_GE(f.data, 0) << when;
  EXPECT_EQ(SkGetDataSgroupQueryOp(s, f.data), 1) << when;
  EXPECT_EQ(ValueOf(s, f.data), "> 4.5") << when;
}

// The superatom stays an S-group: its lines are what these tests look at.
struct KeepSuperatoms {
  KeepSuperatoms() { SetSuppressRecontraction(1); }
  ~KeepSuperatoms() { SetSuppressRecontraction(0); }
};

TEST(V3000Sgroups, AFileRdkitWroteReadsEveryGroup) {
  KeepSuperatoms keep;
  std::string text = Fixture();
  ASSERT_FALSE(text.empty());
  Sketch* s = ReadText(text);
  ASSERT_NE(s, nullptr);
  ExpectTheFixture(s, "read");
  DisposeSketch(s);
}

TEST(V3000Sgroups, WrittenWithEveryKeywordAndReadBack) {
  KeepSuperatoms keep;
  Sketch* s = ReadText(Fixture());
  ASSERT_NE(s, nullptr);
  // As the molfile writer does: multiple groups go out expanded.
  ExpandMulSgroups(s, 0);
  std::string body = WriteToText(s);
  DisposeSketch(s);
  ASSERT_FALSE(body.empty());
  for (const char* keyword : {"XBHEAD=(2 ", "XBCORR=(4 ", "CONNECT=HH", "CSTATE=(4 ", "SAP=(3 ", "CLASS=SUGAR",
                              "PATOMS=(1 ", "MULT=3", "COMPNO=2", "QUERYTYPE=IQ", "QUERYOP=>", "FIELDDISP=",
                              "FIELDDATA="})
    EXPECT_NE(body.find(keyword), std::string::npos) << keyword << "\n" << body;
  // The multiple group names its two outer bonds, not the link to its
  // first copy.
  EXPECT_NE(body.find("MUL 0 ATOMS=(3 "), std::string::npos) << body;
  Sketch* back = ReadText("back\n  -VOKA-\n\n" + body);
  ASSERT_NE(back, nullptr) << body;
  ExpectTheFixture(back, "written and read");
  DisposeSketch(back);
}

// A table of `atoms` single atoms with a data S-group on each of the last
// `groups` atoms.
std::string ManyGroups(int atoms, int groups) {
  std::string text = "many\n  -VOKA-\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n";
  text += "M  V30 COUNTS " + std::to_string(atoms) + " 0 " + std::to_string(groups) + " 0 0\n";
  text += "M  V30 BEGIN ATOM\n";
  for (int a = 1; a <= atoms; ++a) text += "M  V30 " + std::to_string(a) + " C " + std::to_string(a % 50) + " 0 0 0\n";
  text += "M  V30 END ATOM\nM  V30 BEGIN SGROUP\n";
  for (int g = 1; g <= groups; ++g)
    text += "M  V30 " + std::to_string(g) + " DAT 0 ATOMS=(1 " + std::to_string(atoms - groups + g) +
            ") FIELDNAME=n FIELDDATA=" + std::to_string(g) + "\n";
  return text + "M  V30 END SGROUP\nM  V30 END CTAB\nM  END\n";
}

int32_t CountData(Sketch* s, int32_t* last) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == kObjDataSgroup) {
      ++n;
      *last = i;
    }
  return n;
}

TEST(V3000Sgroups, MoreThanTheV2000ColumnsHold) {
  // 1,200 S-groups, beyond the three digits of V2000 numbers.
  Sketch* s = ReadText(ManyGroups(1200, 1200));
  ASSERT_NE(s, nullptr);
  int32_t last = -1;
  EXPECT_EQ(CountData(s, &last), 1200);
  ASSERT_GE(last, 0);
  EXPECT_EQ(ValueOf(s, last), "1200");
  DisposeSketch(s);
}

TEST(V3000Sgroups, AtomNumbersBeyondFourDigits) {
  // An S-group on atom 10,001, beyond the four digits of V2000 lists.
  Sketch* s = ReadText(ManyGroups(10001, 1));
  int32_t last = -1;
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(CountData(s, &last), 1);
  int32_t members[4];
  ASSERT_EQ(GetDataSgroupMembers(s, last, members, 4), 1);
  EXPECT_EQ(members[0], 10000);
  DisposeSketch(s);
}


// A chain of three atoms whose middle atom is a repeating unit, with the
// connectivity given as `connect` (none when empty).
std::string RepeatingUnit(const std::string& connect) {
  std::string text = "sru\n  -VOKA-\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
                     "M  V30 COUNTS 3 2 1 0 0\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 2 C 1.5 0 0 0\n"
                     "M  V30 3 C 3 0 0 0\nM  V30 END ATOM\nM  V30 BEGIN BOND\nM  V30 1 1 1 2\nM  V30 2 1 2 3\n"
                     "M  V30 END BOND\nM  V30 BEGIN SGROUP\nM  V30 1 SRU 0 ATOMS=(1 2) XBONDS=(2 1 2)";
  if (!connect.empty()) text += " CONNECT=" + connect;
  return text + "\nM  V30 END SGROUP\nM  V30 END CTAB\nM  END\n";
}

// The same chain with the middle atom in a copolymer of the given subtype.
std::string Copolymer(const std::string& subtype) {
  std::string text = RepeatingUnit("");
  text.replace(text.find(" SRU "), 5, " COP ");
  return text.replace(text.find(" XBONDS="), 0, " SUBTYPE=" + subtype);
}

uint32_t ConnectivityOf(Sketch* s) {
  Found f = Survey(s);
  return f.types.count(3) ? SkRec<SkSgroup>(s, f.types[3])->stateWord & 3 : 99u;
}

TEST(V3000Sgroups, ConnectivityOutlivesWritingAndReadingBack) {
  struct Case {
    const char* given;
    uint32_t held;  // 0 head to tail, 1 head to head, 2 either or unknown
    const char* written;
  };
  // A missing connectivity reads as either-unknown, so head-to-tail must
  // be written to come back.
  const Case cases[] = {{"HT", 0, "CONNECT=HT"}, {"HH", 1, "CONNECT=HH"}, {"EU", 2, "CONNECT=EU"},
                        {"", 2, "CONNECT=EU"},
                        // A repeating unit's own letter travels as its label.
                        {"HT LABEL=x", 0, "LABEL=x"}};
  for (const Case& c : cases) {
    Sketch* s = ReadText(RepeatingUnit(c.given));
    ASSERT_NE(s, nullptr) << c.given;
    EXPECT_EQ(ConnectivityOf(s), c.held) << c.given;
    std::string body = WriteToText(s);
    DisposeSketch(s);
    EXPECT_NE(body.find(c.written), std::string::npos) << c.given << "\n" << body;
    Sketch* back = ReadText("back\n  -VOKA-\n\n" + body);
    ASSERT_NE(back, nullptr) << body;
    EXPECT_EQ(ConnectivityOf(back), c.held) << c.given << "\n" << body;
    DisposeSketch(back);
  }
}

TEST(V3000Sgroups, ACopolymersSubtypeIsReadIntoItsType) {
  const struct {
    const char* subtype;
    int32_t type;
  } cases[] = {{"ALT", 7}, {"RAN", 8}, {"BLO", 9}};
  for (const auto& c : cases) {
    Sketch* s = ReadText(Copolymer(c.subtype));
    ASSERT_NE(s, nullptr) << c.subtype;
    EXPECT_EQ(Survey(s).types.count(c.type), 1u) << c.subtype;
    DisposeSketch(s);
  }
}

}  // namespace
