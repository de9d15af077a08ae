// Typed labels applied to atoms: parts, substituents, bond and ring forms,
// attachment codes, aliases, and fragments of a fixture template directory.
#include "sketch/chem/records/label_application.h"
#include "platform/test_agent.h"

#include "core/files/directories.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/fragment_lookup.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Deleted items stay in the item array with a flag, so they are skipped here. The result follows
// item order, which lets tests take atoms[1] as the atom added after the starting one. A null
// sketch gives an empty list.
std::vector<int32_t> LiveAtoms(Sketch* s) {
  std::vector<int32_t> out;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].type == kObjAtom && !(s->items[i].flags & kItemDeleted)) out.push_back(i);
  return out;
}
// Applies the same filter to bonds: marked as deleted means not counted, and a null sketch gives
// 0.
int32_t CountBonds(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; s && i < s->itemCount; ++i)
    if (s->items[i].type == kObjBond && !(s->items[i].flags & kItemDeleted)) ++n;
  return n;
}

// A template directory of its own, holding OMe as "ome.skc"; a drawing
// "x.skc" lies in its parent, outside it. The file dialog moves the process
// into the folder it opened from, which TearDown removes: the current folder
// is put back first.
class Labels : public ::testing::Test {
 protected:
  // The old template directory is read before it is replaced, so that TearDown can put it back.
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  void SetUp() override {
    std::error_code ignored;
    cwd_ = fs::current_path(ignored);
    char old[300];
    QELGetDirStr(old, kQELDirTemplate);
    saved_ = old;
    root_ = fs::path(::testing::TempDir()) / ("labels_" + std::to_string(::getpid()));
    dir_ = root_ / "templates";
    fs::create_directories(dir_);
    // Oxygen first, then carbon: read forwards the file is OMe, so "MeO" can only match it
    // backwards.
    WriteChain((dir_ / "ome.skc").string(), {8, 6});
    // Two nitrogens, an element pair that the template lacks. The refused names in the fragment
    // test would reach this file if a lookup left the template directory.
    WriteChain((root_ / "x.skc").string(), {7, 7});
    ASSERT_EQ(QELSetDirStr((dir_.string() + "/").c_str(), kQELDirTemplate), 1);
  }
  // The error_code overloads keep a failed removal or folder change from throwing out of the
  // teardown. An empty cwd_ means that SetUp could not read the current folder, and then there is
  // nothing to go back to.
  void TearDown() override {
    std::error_code ec;
    if (!cwd_.empty()) fs::current_path(cwd_, ec);
    QELSetDirStr(saved_.c_str(), kQELDirTemplate);
    fs::remove_all(root_, ec);
  }
  // Builds a chain with one atom per entry, overwrites the elements by atomic number and saves it.
  // A failed ASSERT leaves only this helper; the caller runs on with the failure recorded.
  static void WriteChain(const std::string& path, const std::vector<int32_t>& elements) {
    SketchHolder s(NewSketch(8));
    auto atoms = AddChain(s, static_cast<int32_t>(elements.size()));
    for (size_t i = 0; i < atoms.size(); ++i) SkRec<SkAtom>(s, atoms[i])->element = elements[i];
    ASSERT_EQ(SaveSketchFile(s, path.c_str()), 1) << path;
  }
  std::string saved_;
  fs::path root_, dir_, cwd_;
};

// The single mol group's sketch of a top sketch.
Sketch* OnlyGroup(Sketch* top) {
  // The first item with a child sketch wins, so a test must draw just one group for the answer to
  // be clear. Null means no group was made.
  for (int32_t i = 0; i < top->itemCount; ++i)
    if (Sketch* c = GetObjChildSketch(top, i)) return c;
  return nullptr;
}

TEST_F(Labels, PartsBuildAChainOfSubstituents) {
  SketchHolder top(NewSketch(8));
  char text[] = "C;+O;+N";
  // With atom -1 and no atom sketch there is nothing to relabel: the label starts a new structure
  // at (500, 500), which lands in a group of its own inside top. That is why the atoms are looked
  // for in the group and not in top.
  ApplyLabelToAtom(top, -1, nullptr, 500, 500, text);
  Sketch* g = OnlyGroup(top);
  ASSERT_NE(g, nullptr);
  auto atoms = LiveAtoms(g);
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(CountBonds(g), 2);
  // Elements are compared in item order, which must be the typed order: C is 6, O is 8, N is 7.
  std::vector<int32_t> elements;
  for (int32_t a : atoms) elements.push_back(SkRec<SkAtom>(g, a)->element);
  EXPECT_EQ(elements, (std::vector<int32_t>{6, 8, 7}));
  // The oxygen carries both bonds: C-O-N.
  EXPECT_EQ(SkRec<SkAtom>(g, atoms[1])->bondCount, 2);
  // The remembered label is the whole typed text, not just the part before the first semicolon.
  EXPECT_STREQ(GetLastTextToolLabel(), "C;+O;+N");
}

TEST_F(Labels, BracketFormsDrawRingsAndBonds) {
  int32_t L = GetStdBondLengthInt();
  {
    SketchHolder s(NewSketch(16));
    int32_t a = AddAtomObj(s, {1000, 1000});
    // A six-membered ring through the atom: it serves as one corner, so five atoms and six bonds
    // are added.
    char text[] = "[6R]";
    ApplyLabelToAtom(s, a, s, 0, 0, text);
    EXPECT_EQ(LiveAtoms(s).size(), 6u);
    EXPECT_EQ(CountBonds(s), 6);
  }
  struct Case {
    const char* text;
    double angle;
  } cases[] = {{"[120]", 120}, {"[-30]", -30}, {"[90]", 90}};
  // The number is an angle in degrees, counter-clockwise from the x axis, and the new bond has the
  // standard length. Sketch y grows downwards, hence the minus before the sine: "[90]" ends at
  // (1000, 1000 - L). The tolerance of 1 allows for rounding to whole coordinates.
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(8));
    int32_t a = AddAtomObj(s, {1000, 1000});
    char text[16];
    std::strcpy(text, c.text);
    ApplyLabelToAtom(s, a, s, 0, 0, text);
    auto atoms = LiveAtoms(s);
    ASSERT_EQ(atoms.size(), 2u) << c.text;
    SkPoint p = SkGetAtomPoint(s, atoms[1]);
    EXPECT_NEAR(p.x, 1000 + L * std::cos(c.angle * M_PI / 180), 1) << c.text;
    EXPECT_NEAR(p.y, 1000 - L * std::sin(c.angle * M_PI / 180), 1) << c.text;
  }
}

TEST_F(Labels, RefusedBracketFormsDrawNothing) {
  // In turn: a number far out of range, one that is not a number, text after the closing bracket,
  // a ring size far too large, and a bracket left open.
  const char* forms[] = {"[1e300]", "[nanR]", "[6]x", "[200000R]", "[6"};
  for (const char* f : forms) {
    SketchHolder s(NewSketch(8));
    int32_t a = AddAtomObj(s, {1000, 1000});
    AddBondObj(s, 1, a, AddAtomObj(s, {1200, 1000}));
    char text[32];
    std::strcpy(text, f);
    ApplyLabelToAtom(s, a, s, 0, 0, text);
    // The sketch starts with two atoms, and a refused form must not add to them. An upper bound is
    // enough for that, whatever the label does to the atom itself.
    EXPECT_LE(LiveAtoms(s).size(), 2u) << f;
  }
  // Near the end of the 32-bit range few steps fit.
  SketchHolder s(NewSketch(8));
  // The x value is 647 below the largest 32-bit integer, 2147483647, so a twelve-membered ring
  // cannot be laid out from here without overflow.
  int32_t far = AddAtomObj(s, {2147483000, 0});
  // This function takes the text behind the opening bracket. Its answer of -1 must come before
  // anything is drawn, so the sketch still holds its one atom.
  EXPECT_EQ(DrawBondsFromLabel(s, far, "12R]", {2147483000, 0}), -1);
  EXPECT_EQ(LiveAtoms(s).size(), 1u);
}

TEST_F(Labels, AttachmentCodesTakeThePointsFromOtherAtoms) {
  // Attachment point 1 is bit 0 and point 2 is bit 1, so "*1,2" and "*12" both give 1 + 2 = 3, and
  // "*0" gives none.
  struct Case {
    const char* text;
    uint32_t bits;
  } cases[] = {{"*1", 1}, {"*2", 2}, {"*1,2", 3}, {"*12", 3}, {"*0", 0}};
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(8));
    int32_t a = AddAtomObj(s, {0, 0});
    int32_t other = AddAtomObj(s, {500, 0});
    // The other atom starts with both points. A point belongs to one atom at a time, so it must
    // lose just those the label hands out: after "*1" it keeps 3 & ~1 = 2, after "*0" it keeps 3.
    SkAtomSetField(&SkRec<SkAtom>(s, other)->flags, kAtomShiftRGroupAtch, 3, 3);
    char text[8];
    std::strcpy(text, c.text);
    ApplyLabelToAtom(s, a, s, 0, 0, text);
    EXPECT_EQ(SkAtomField(SkRec<SkAtom>(s, a)->flags, kAtomShiftRGroupAtch, 3), c.bits) << c.text;
    EXPECT_EQ(SkAtomField(SkRec<SkAtom>(s, other)->flags, kAtomShiftRGroupAtch, 3), 3u & ~c.bits) << c.text;
  }
}

TEST_F(Labels, UnknownNamesBecomeAliasesAndEmptyLabelsClear) {
  SketchHolder s(NewSketch(8));
  int32_t a = AddAtomObj(s, {0, 0});
  int32_t b = AddAtomObj(s, {200, 0});
  // The bond decides what an empty label does: a bonded atom goes back to carbon, while the lone
  // atom further down is deleted.
  AddBondObj(s, 1, a, b);
  char oh[] = "OH";
  ApplyLabelToAtom(s, a, s, 0, 0, oh);
  char alias[16] = "";
  SkGetAtomAlias(s, a, alias, sizeof alias);
  EXPECT_STREQ(alias, "OH");
  char empty[] = "";
  // Nitrogen is set first so that the return to carbon, element 6, can be seen.
  SkRec<SkAtom>(s, b)->element = 7;
  ApplyLabelToAtom(s, b, s, 0, 0, empty);
  EXPECT_EQ(SkRec<SkAtom>(s, b)->element, 6);
  SketchHolder lone(NewSketch(4));
  int32_t c = AddAtomObj(lone, {0, 0});
  ApplyLabelToAtom(lone, c, lone, 0, 0, empty);
  EXPECT_TRUE(LiveAtoms(lone).empty());
}

TEST_F(Labels, FormulaNamesAreRecapitalised) {
  // The last member is the expected return value: 1 if the text was read as a formula, 0 if not,
  // in which case it is copied unchanged. "co" becomes carbon and oxygen and not cobalt, while
  // "cl" stays one element.
  struct Case {
    const char* in;
    const char* out;
    int formula;
  } cases[] = {{"ch3", "CH3", 1}, {"cooh", "COOH", 1}, {"co", "CO", 1}, {"cl", "Cl", 1},
               {"MeO", "MeO", 1}, {"xyz", "xyz", 0}, {"c-o", "c-o", 0}, {"he", "he", 0}};
  for (const Case& c : cases) {
    char out[32];
    EXPECT_EQ(NormalizeFormulaName(out, c.in, sizeof out), c.formula) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
  char out[32];
  // Two replacements in one pass: CH3 becomes Me and CO2H becomes COOH.
  EXPECT_EQ(SubstituteAbbreviations(out, "CH3CO2H", sizeof out), 1);
  EXPECT_STREQ(out, "MeCOOH");
  // A count stays with its element when the order is turned round: the groups C, O2, H come out as
  // H, O2, C.
  ReverseFormulaGroups(out, "CO2H", sizeof out);
  EXPECT_STREQ(out, "HO2C");
}

TEST_F(Labels, FragmentsAreFoundBackwardsAndNeverOutsideTheTemplateDirectory) {
  // One more than the name size, for the terminating zero.
  char name[kFragmentNameSize + 1];
  int formula = 0, reversed = 0;
  // No file is called MeO, so the lookup turns the formula round to OMe and finds ome.skc. The
  // reversed flag tells the caller so, while name keeps the typed form. The returned sketch
  // belongs to the caller, who must dispose of it.
  Sketch* f = LoadFragmentForLabel("MeO", name, &formula, &reversed);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(formula, 1);
  EXPECT_EQ(reversed, 1);
  EXPECT_STREQ(name, "MeO");
  EXPECT_EQ(CountAtomsInTree(f, 0, 1), 2);
  DisposeSketch(f);
  // "ome" in lower case reads the same file forwards.
  f = LoadFragmentForLabel("ome", name, &formula, &reversed);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(reversed, 0);
  DisposeSketch(f);
  // Refused are steps to the parent with either slash, a drive prefix, device names in any case
  // and with an extension, an empty name, a bare extension and a control character. Plain "x"
  // fails because that drawing exists only in the parent. The formula and reversed outputs are
  // optional and may be null.
  const char* refused[] = {"../x", "..\\x", "c:x", "x", "con", "CON", "Con.skc", "", ".skc", "o\x01me"};
  for (const char* r : refused) EXPECT_EQ(LoadFragmentForLabel(r, name, nullptr, nullptr), nullptr) << r;
  // A path to the template's own file is cut to its bare name: still found
  // inside the directory.
  f = LoadFragmentForLabel("/etc/ome.txt", name, nullptr, nullptr);
  EXPECT_NE(f, nullptr);
  DisposeSketch(f);
}

// A typed fragment name holds up to 20 characters: a drawing of a longer
// name is never looked up and the label stays the atom's alias.
TEST_F(Labels, FragmentNamesHoldTwentyCharacters) {
  // The names are 19, 20 and 21 characters long, one on each side of the limit and one on it.
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"abcdefghijklmnopqrs", true}, {"abcdefghijklmnopqrst", true}, {"abcdefghijklmnopqrstu", false}};
  // All three drawings are on disk, so the last name fails by its length and not for want of a
  // file.
  for (const Case& c : cases) WriteChain((dir_ / (std::string(c.name) + ".skc")).string(), {7, 7});
  for (const Case& c : cases) {
    SketchHolder s(NewSketch(16));
    auto chain = AddChain(s, 2);
    char text[32];
    std::snprintf(text, sizeof text, "%s", c.name);
    ApplyLabelToAtom(s, chain[1], s, 0, 0, text);
    int32_t nitrogens = 0;
    for (int32_t a : LiveAtoms(s)) nitrogens += SkRec<SkAtom>(s, a)->element == 7;
    // The fragment's two nitrogens take the place of the labelled chain atom. Without a fragment
    // the chain has no nitrogen at all.
    EXPECT_EQ(nitrogens, c.found ? 2 : 0) << c.name;
    char alias[32] = "";
    SkGetAtomAlias(s, chain[1], alias, sizeof alias);
    EXPECT_STREQ(alias, c.found ? "" : c.name) << c.name;
  }
}

// "?" asks for any drawing: the one chosen is the fragment, named after
// its file; Cancel or an unreadable drawing give none, the latter with
// message 1007.
TEST_F(Labels, QuestionMarkOpensTheChooser) {
  // The agent answers windows for the test. Resetting it drops steps left from before, so the
  // counts checked at the end belong to this test.
  VokaTestAgentEnable(true);
  VokaAgentReset();
  // The file type the chooser offers first.
  std::string offered;
  // The step has to be registered before the load call, because the dialog is modal and the call
  // returns only once it is closed. The step runs after choose has returned, so it holds its own
  // copy of the file name; offered outlives it and is captured by reference.
  auto choose = [&offered](const std::string& file) {
    VokaAgentWhenWindow("#32770", nullptr, [file, &offered](HWND dialog) {
      // CB_GETLBTEXT is given no buffer size, so the array must be large enough for the longest
      // file type text.
      char type[100] = {};
      LRESULT at = SendDlgItemMessageA(dialog, 1136, CB_GETCURSEL, 0, 0);
      SendDlgItemMessageA(dialog, 1136, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(type));
      offered = type;
      SetDlgItemTextA(dialog, 1152, file.c_str());
      VokaAgentCommand(dialog, IDOK);
    });
  };
  char name[kFragmentNameSize + 1];
  choose((root_ / "x.skc").string());
  Sketch* f = LoadFragmentForLabel("?", name, nullptr, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(CountAtomsInTree(f, 0, 1), 2);
  // The name comes from the file the user picked, with its extension taken off.
  EXPECT_EQ(std::string(name).find(".skc"), std::string::npos) << name;
  EXPECT_EQ(offered, "Sketch Files (*.skc)");
  DisposeSketch(f);
  // Cancel is not an error: the load answers null and no message step is queued for it.
  VokaAgentWhenWindow("#32770", nullptr, [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  EXPECT_EQ(LoadFragmentForLabel("?", name, nullptr, nullptr), nullptr);
  std::string message;
  {
    std::FILE* bad = std::fopen((root_ / "bad.skc").string().c_str(), "w");
    ASSERT_NE(bad, nullptr);
    std::fputs("not a drawing\n", bad);
    // Closing writes the text out before the dialog is asked to open the file.
    std::fclose(bad);
  }
  choose((root_ / "bad.skc").string());
  // A second step for the message box that follows the file dialog. Both windows have the same
  // class name, so the order of registration matters: the chooser's step comes first.
  VokaAgentWhenWindow("#32770", nullptr, [&message](HWND box) {
    char text[300] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    message = text;
    VokaAgentCommand(box, IDOK);
  });
  EXPECT_EQ(LoadFragmentForLabel("?", name, nullptr, nullptr), nullptr);
  EXPECT_EQ(message.rfind("Unable to read drawing: ", 0), 0u) << message;
  // No failures and no steps left over together show that every expected window did appear and was
  // answered.
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  VokaAgentReset();
  VokaTestAgentEnable(false);
}


// "*" keeps the fragment contracted: one abbreviation atom in place of the
// relabelled atom, named after the fragment; a formula found backwards on
// an atom with one bond reads the other way round.
TEST_F(Labels, AStarKeepsTheFragmentAsOneAbbreviationAtom) {
  SketchHolder s(NewSketch(16));
  auto chain = AddChain(s, 2);
  char text[] = "*MeO";
  ApplyLabelToAtom(s, chain[1], s, 0, 0, text);
  auto atoms = LiveAtoms(s);
  // The atom is found by its residue element and not by chain[1], since the abbreviation may be a
  // different item from the one relabelled.
  int32_t residues = 0, abbreviation = -1;
  for (int32_t a : atoms)
    if (SkRec<SkAtom>(s, a)->element == kElemResidue) {
      ++residues;
      abbreviation = a;
    }
  ASSERT_EQ(residues, 1);
  SkAtom* r = SkRec<SkAtom>(s, abbreviation);
  // The bond to the rest of the chain is carried over to the abbreviation.
  EXPECT_EQ(r->bondCount, 1);
  EXPECT_NE(r->flags & kAtomCanReverse, 0u);
  char alias[32] = {};
  SkGetAtomAlias(s, abbreviation, alias, sizeof alias);
  // Typed as MeO but found backwards as OMe: with its one bond, the atom shows the oxygen next to
  // the chain.
  EXPECT_STREQ(alias, "OMe");
}

}  // namespace
