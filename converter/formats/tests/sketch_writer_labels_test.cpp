// How the sketch writer gives an atom's label: "^" before the last character
// of a label drawn to the left of its neighbours, and a hydrogen set above
// or below the symbol ("H" CR ... or ... CR "H") as placement records in
// each version's own codes instead of text.
#include <string>

#include "converter/formats/rosdal.h"
#include "converter/formats/sketch_file.h"
#include "test_env.h"

namespace {

class SketchWriterLabelsTest : public FormatsTest {
 protected:
  // Atom 1, left of atom 2, carries `label` as an alias.
  std::string Written(const char* label, int version, int first_x = 0) {
    QvxMemFree(1);
    EXPECT_EQ(QvxReadRosdal("1(X0,Y0),2(X20,Y0),1-2.", 1), 1);
    AtomRec* a = QvxAtom(1, 1);
    a->x = first_x;
    std::snprintf(a->label, sizeof a->label, "%s", label);
    a->atom_flags |= kAtomAlias;
    std::string path = File("l.skc");
    EXPECT_EQ(QvxWriteSketch(1, path.c_str(), version), 0);
    return Read(path);
  }
  static std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v) s.push_back(static_cast<char>(b));
    return s;
  }
};

TEST_F(SketchWriterLabelsTest, LeftLabelsGetACaretBeforeTheirLastCharacter) {
  EXPECT_NE(Written("OH", 4).find(Bytes({25, 6, 0, 3, 'O', '^', 'H'})), std::string::npos);
  // To the right of its neighbour the label stays as it is.
  EXPECT_NE(Written("OH", 4, 3200).find(Bytes({25, 5, 0, 2, 'O', 'H'})), std::string::npos);
}

TEST_F(SketchWriterLabelsTest, HydrogenAboveOrBelowIsPlacementRecords) {
  struct {
    const char* label;
    int version;
    std::string records;
  } cases[] = {
      {"H\rN", 1, Bytes({37, 4, 0, 1, 0, 38, 3, 0, 3})},
      {"H\rN", 4, Bytes({98, 3, 0, 3, 38, 3, 0, 4})},
      {"N\rH", 1, Bytes({37, 4, 0, 1, 0, 38, 3, 0, 4})},
      {"N\rH", 4, Bytes({98, 3, 0, 3, 38, 3, 0, 5})},
  };
  for (const auto& c : cases) {
    std::string s = Written(c.label, c.version);
    EXPECT_NE(s.find(c.records), std::string::npos) << c.version;
    EXPECT_EQ(s.find(c.label), std::string::npos) << c.version << ": no label text";
  }
}

}  // namespace
