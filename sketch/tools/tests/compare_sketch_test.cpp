// The Compare Sketch test: the window's sketch against a saved reference,
// object by object, differences written to "a1.log".
#include "sketch/tools/compare_sketch.h"

#include "core/files/directories.h"
#include "core/files/tests/temp_home.h"
#include "platform/test_agent.h"
#include "sketch/chem/dialogs/tests/agent_messages.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class CompareSketch : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    for (int32_t i = 0; i < 3; ++i) atoms_[i] = AddAtomObj(sketch(), SkPoint{1000 + 200 * i, 1000 + 50 * i});
    AddBondObj(sketch(), 1, atoms_[0], atoms_[1]);
    AddBondObj(sketch(), 2, atoms_[1], atoms_[2]);
    AddRectObj(sketch(), SkRect{500, 500, 900, 700});
    // As in a window: the molecule in its group, as the file reads it back.
    GroupSketchFragments(sketch());
    Bounds();
    SetCompareToleranceForTest(5);
    QELGetDirStr(temp_dir_, kQELDirTemp);
    QELGetDirStr(document_dir_, kQELDirDocument);
    // The log goes to the document folder, which an earlier file choice
    // may have left anywhere (a folder of the checkout among them): this
    // test's own home holds it.
    ASSERT_EQ(QELSetDirStr((home_.path() + "/").c_str(), kQELDirDocument), 1);
    std::remove(LogPath().c_str());
  }
  void TearDown() override {
    // The folders a test chose go with its home: the next test writes
    // where it did before.
    QELSetDirStr(temp_dir_, kQELDirTemp);
    QELSetDirStr(document_dir_, kQELDirDocument);
    CanvasTest::TearDown();
  }
  void Bounds() {
    BeginSketchDrawing();
    CalcSketchBounds(sketch());
    EndSketchDrawing();
  }
  std::string Save(const std::string& name) {
    std::string path = home_.path() + "/" + name;
    EXPECT_EQ(SaveSketchFile(sketch(), path.c_str()), 1);
    return path;
  }
  static std::string LogPath() {
    char dir[600] = "";
    QELGetDirStr(dir, kQELDirDocument);
    return std::string(dir) + kTestLogName;
  }
  std::string Log() {
    std::ifstream in(LogPath());
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<no log>");
  }
  TempHome home_;
  int32_t atoms_[3]{};
  char temp_dir_[600] = "";
  char document_dir_[600] = "";
};

TEST_F(CompareSketch, ASketchMatchesItsOwnFileAndLogsNothing) {
  std::string reference = Save("same.skc");
  EXPECT_EQ(CompareWithReferenceFile(reference.c_str()), 1);
  EXPECT_EQ(Log(), "");
}

TEST_F(CompareSketch, AnExtraObjectFailsWithTheCount) {
  std::string reference = Save("more.skc");
  DeleteObj(sketch(), First(kObjRect));
  Bounds();
  EXPECT_EQ(CompareWithReferenceFile(reference.c_str()), 0);
  EXPECT_EQ(Log(), " Differ in object number 2\n") << "the molecule and the rectangle";
}

TEST_F(CompareSketch, AnAtomMovedBeyondTheToleranceFailsThere) {
  std::string reference = Save("moved.skc");
  // The middle atom, inside the molecule's group.
  Sketch* level = nullptr;
  int32_t atom = -1;
  for (int32_t i = 0; i < sketch()->itemCount && atom < 0; ++i) {
    Sketch* c = GetObjChildSketch(sketch(), i);
    for (int32_t k = 0, seen = 0; c != nullptr && k < c->itemCount; ++k)
      if (c->items[k].type == kObjAtom && seen++ == 1) {
        level = c;
        atom = k;
        break;
      }
  }
  ASSERT_GE(atom, 0);
  SkRealPoint p = SkGetAtomXY(level, atom);
  SkSetAtomXY(level, atom, SkRealPoint{p.x + 4, p.y});
  EXPECT_EQ(CompareWithReferenceFile(reference.c_str()), 1) << "within 5 units";
  SkSetAtomXY(level, atom, SkRealPoint{p.x + 40, p.y});
  EXPECT_EQ(CompareWithReferenceFile(reference.c_str()), 0);
}

// With a tolerance t of 5 units an atom may stand t away from its place
// and a box edge one and a half t; a unit more fails, with the box's own
// line.
TEST_F(CompareSketch, AtomsKeepWithinTheToleranceAndBoxesWithinOneAndAHalf) {
  std::string reference = Save("edges.skc");
  const int32_t rect = First(kObjRect);
  const SkRect box{500, 500, 900, 700};  // as the fixture drew it
  struct Case {
    double atomShift;
    int32_t rightEdgeShift;
    int32_t result;
    const char* log;
  } cases[] = {
      {5, 0, 1, ""},
      {6, 0, 0, ""},
      {0, 7, 1, ""},
      {0, 8, 0, " Differ in object box  ** "},
  };
  Sketch* level = nullptr;
  int32_t atom = -1;
  for (int32_t i = 0; i < sketch()->itemCount && atom < 0; ++i)
    if (Sketch* c = GetObjChildSketch(sketch(), i))
      for (int32_t k = 0, seen = 0; k < c->itemCount && atom < 0; ++k)
        if (c->items[k].type == kObjAtom && seen++ == 1) level = c, atom = k;
  ASSERT_GE(atom, 0);
  const SkRealPoint place = SkGetAtomXY(level, atom);
  for (const Case& c : cases) {
    SkSetAtomXY(level, atom, SkRealPoint{place.x + c.atomShift, place.y});
    SetObjBounds(sketch(), rect, SkRect{box.left, box.top, box.right + c.rightEdgeShift, box.bottom});
    EXPECT_EQ(CompareWithReferenceFile(reference.c_str()), c.result) << c.atomShift << " " << c.rightEdgeShift << ": " << Log();
    EXPECT_EQ(Log().rfind(c.log, 0), 0u) << c.atomShift << " " << c.rightEdgeShift << ": " << Log();
  }
}

TEST_F(CompareSketch, AnUnreadableReferenceEndsTheTestSilently) {
  EXPECT_EQ(CompareWithReferenceFile((home_.path() + "/none.skc").c_str()), -1);
  EXPECT_EQ(Log(), "<no log>");
}

TEST_F(CompareSketch, TheAtomTypeSelfTestComparesTypedAndLabelledAtomsInTheTemporaryFolder) {
  char temp[600] = "", documents[600] = "";
  QELSetDirStr(home_.Folder("private-temp").append("/").c_str(), kQELDirTemp);
  QELSetDirStr(home_.Folder("documents").append("/").c_str(), kQELDirDocument);
  QELGetDirStr(temp, kQELDirTemp);
  QELGetDirStr(documents, kQELDirDocument);
  const int32_t before = sketch()->itemCount;
  ASSERT_STRNE(temp, documents);
  int32_t result = RunAtomTypeSelfTest();
  EXPECT_EQ(result, 1) << Log();
  for (const char* name : {kSelfTestTypes, kSelfTestLabels}) {
    EXPECT_TRUE(std::ifstream(std::string(temp) + name).good()) << name;
    EXPECT_FALSE(std::ifstream(std::string(documents) + name).good()) << name;
  }
  // The window now holds what was read back: the old objects and the
  // labelled atoms, all selected.
  EXPECT_EQ(CountAtomsInTree(sketch(), 0, 1), kSelfTestAtomTypes + 3);
  int32_t selected = 0;
  for (int32_t i = 0; i < sketch()->itemCount; ++i) selected += (sketch()->items[i].flags & kItemSelected) ? 1 : 0;
  EXPECT_GE(sketch()->itemCount, before);
  EXPECT_EQ(selected, sketch()->itemCount);
  // Alias differences are logged, never failed.
  EXPECT_EQ(Log().find("Differ in Atom type"), std::string::npos) << Log();
}

// A temporary folder that cannot take the two files: nothing is compared,
// and the user is told.
TEST_F(CompareSketch, TheAtomTypeSelfTestThatCannotSaveItsFilesSaysSo) {
  // A folder that was there when it was chosen and is gone now: a folder
  // that does not exist is never taken, so the setting would stay on
  // whatever folder an earlier test chose.
  const std::string gone = home_.Folder("gone-temp");
  ASSERT_EQ(QELSetDirStr((gone + "/").c_str(), kQELDirTemp), 1);
  ASSERT_TRUE(std::filesystem::remove(gone));
  VokaTestAgentEnable(true);
  VokaAgentReset();
  AgentMessages().clear();
  AnswerMessages(1);
  EXPECT_EQ(RunAtomTypeSelfTest(), -1);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Not enough memory. Close one or more windows and try again.");
}

}  // namespace
