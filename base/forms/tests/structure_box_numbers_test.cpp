// Atom numbers and map numbers in a structure box are labels like the
// atom symbols: a molecule fitted into a box larger than it keeps them at
// their size, one fitted into a smaller box takes them down with it.
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond_geometry.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/molfile/molfile_reader.h"
#include "vokalib/corelib/structure_display.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Propanal with its atoms mapped, as a reaction's molecule is stored.
constexpr const char* kMappedMolfile =
    "\n  mapped\n\n"
    "  4  3  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  1  0  0\n"
    "    0.8250    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  2  0  0\n"
    "    1.2375    0.7145    0.0000 C   0  0  0  0  0  0  0  0  0  3  0  0\n"
    "    2.0625    0.7145    0.0000 O   0  0  0  0  0  0  0  0  0  4  0  0\n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  2  0\n"
    "M  END\n";

class StructureBoxNumbers : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start("VOKA/Base"), kQELInitOk);
    RECT r{0, 0, 599, 499};
    window_ = QELCreateWindow("Numbers", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
    ASSERT_EQ(QELPushWindow(window_), 1);
    ASSERT_NE(QELSetVirtualOn(), nullptr);
    // Virtual units of 1/720 inch at 96 dots per inch.
    RECT local{0, 0, 599, 499};
    RECT virt{0, 0, 4500, 3750};
    QELSetMapping(&local, &virt);
  }
  void TearDown() override {
    QELSetVirtualOff();
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  static QELGlobalHandle Mapped() {
    FILE* f = fmemopen(const_cast<char*>(kMappedMolfile), std::char_traits<char>::length(kMappedMolfile), "r");
    if (f == nullptr) return 0;
    Sketch* s = ReadMolfileStream(f, 0);
    std::fclose(f);
    if (s == nullptr) return 0;
    GroupSketchFragments(s);
    return UnlockSketch(s);
  }
  // The number sizes of the atoms and the mean bond length.
  static std::vector<int32_t> NumberSizes(QELGlobalHandle h, double* length) {
    std::vector<int32_t> out;
    Sketch* s = LockSketch(h);
    if (length != nullptr) *length = GetAverageBondLength(s, 0);
    SkIterator* it = CreateSkIterator(s, 0, 0);
    Sketch* level = nullptr;
    for (int32_t i = SkIterNextDeep(it, &level); i >= 0; i = SkIterNextDeep(it, &level))
      if (level->items[i].type == kObjAtom && level->items[i].rec) out.push_back(SkRec<SkAtom>(level, i)->numSize);
    FreeSkIterator(it);
    UnlockSketch(s);
    return out;
  }
  QELWindowRecord* window_ = nullptr;
};

TEST_F(StructureBoxNumbers, NumbersKeepTheirSizeWhenTheMoleculeGrowsAndShrinkWithIt) {
  struct Case {
    int32_t side;
    bool grows;
  };
  for (const Case& c : {Case{4000, true}, Case{150, false}}) {
    SCOPED_TRACE(c.side);
    QELGlobalHandle h = Mapped();
    ASSERT_NE(h, 0u);
    double before_length = 0, after_length = 0;
    std::vector<int32_t> before = NumberSizes(h, &before_length);
    ASSERT_EQ(before.size(), 4u);
    RECT box{0, 0, c.side, c.side};
    SetStructureDisplayOptions(4, 0, -1, 0, "", 0, 0);
    ScaleSketch(h, &box);
    std::vector<int32_t> after = NumberSizes(h, &after_length);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after_length > before_length, c.grows) << before_length << " -> " << after_length;
    for (size_t k = 0; k < after.size(); ++k) {
      if (c.grows)
        EXPECT_EQ(after[k], before[k]) << k;
      else
        EXPECT_LT(after[k], before[k]) << k;
    }
    DisposeSketch(LockSketch(h));
  }
}

}  // namespace
