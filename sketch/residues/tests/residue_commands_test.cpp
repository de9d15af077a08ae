/*
 * Runs the residue, link node and flip commands on small sketches built by hand and checks the
 * items they leave behind. A test marks its items with the selected flag, calls a command, then
 * counts items, reads labels and compares message texts. Dialogs and message boxes are scripted
 * through the test agent before the command that opens them, since the command returns only once
 * they are closed. Commands may renumber the items, so residues, groups and atoms are looked up
 * again afterwards where their index matters.
 */
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "sketch/chem/perception/tests/drawn_molecules.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tree_utils.h"
#include "sketch/molfile/tests/molfile_test_support.h"
#include "sketch/residues/residue_commands.h"
#include "sketch/residues/residue_contract.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/selection_gather.h"
#include "sketch/residues/tests/residue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The repeat count field of the shell's Link Node dialog.
constexpr int kRepeatCountField = 1367;

// Disposes of whatever sketch s points to when the scope ends, also when an ASSERT leaves the test
// early. Once the held sketch becomes the child of another, s has to be pointed at the parent.
struct Holder {
  explicit Holder(Sketch* p) : s(p) {}
  ~Holder() { DisposeSketch(s); }
  Sketch* s;
};

// Looks only at the sketch's own items, not into fragments or child sketches, so atoms inside a
// contracted residue are not counted.
int32_t Count(Sketch* s, int32_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i) n += SkType(s, i) == type;
  return n;
}

int32_t First(Sketch* s, int32_t type) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == type) return i;
  return -1;
}

// Sorted by x, then y, so that two lists compare equal whatever the item order is.
std::vector<std::pair<int32_t, int32_t>> AtomPoints(Sketch* s) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjAtom) out.push_back({SkGetAtomPoint(s, i).x, SkGetAtomPoint(s, i).y});
  std::sort(out.begin(), out.end());
  return out;
}

// Clears the flag everywhere first, so the selection is exactly the list and an empty list
// deselects everything. The indices must be valid items of s.
void Select(Sketch* s, std::initializer_list<int32_t> items) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  for (int32_t i : items) s->items[i].flags |= kItemSelected;
}

// A chain of five carbons 0-1-2-3-4 with a branch 5 on atom 3; bonds are
// items 6 (0-1), 7 (1-2), 8 (2-3), 9 (3-4), 10 (3-5).
Sketch* Chain() {
  // Atoms are added before bonds, so the six atoms take items 0 to 5 and the first bond is 6. Item
  // 2 is the nitrogen, which can be found by its element after a renumbering.
  return drawn::Build({{"C", 0, 0}, {"C", 240, 0}, {"N", 480, 0}, {"C", 720, 0}, {"O", 960, 0}, {"S", 720, 240}},
                      {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {3, 5}});
}

class ResidueCommands : public ::testing::Test {
 protected:
  // The message list outlives a test, so it is emptied here; checks for exactly one message would
  // otherwise count earlier ones.
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    AgentMessages().clear();
    SetKeepSequenceLayout(1);
  }
  void TearDown() override { VokaAgentReset(); }
};

}  // namespace

TEST_F(ResidueCommands, CreateThenExpandGivesBackTheAtomsWhereTheyWere) {
  Holder h(Chain());
  Sketch* s = h.s;
  auto before = AtomPoints(s);
  // Bond 7 (1-2) is left out while its atom 2 is in, which makes it the one crossing bond.
  Select(s, {2, 3, 4, 5, 8, 9, 10});
  int32_t r = CreateResidue(s, "Res", 1);
  ASSERT_GE(r, 0);
  EXPECT_TRUE(IsResidueAtom(s, r));
  // Six atoms less the four selected, plus the residue atom, make 3.
  EXPECT_EQ(Count(s, kObjAtom), 3);
  EXPECT_EQ(Count(s, kObjSgroup), 0);
  char alias[16] = "";
  SkGetAtomAlias(s, r, alias, sizeof alias);
  EXPECT_STREQ(alias, "Res");
  // One crossing bond: the residue atom sits on its inner atom.
  EXPECT_EQ(SkGetAtomPoint(s, r).x, 480);
  EXPECT_EQ(SkGetAtomPoint(s, r).y, 0);
  // Atoms 0 and 1 come before the replaced ones, so atom 1 still has its index.
  EXPECT_GE(SkGetBondBetweenAtoms(s, 1, r), 0);

  Select(s, {r});
  ASSERT_EQ(ExpandSelectedResidues(s), 1);
  EXPECT_EQ(AtomPoints(s), before);
  // All five bonds are back: the three inside the group, the crossing one and 0-1.
  EXPECT_EQ(Count(s, kObjBond), 5);
  int32_t g = First(s, kObjSgroup);
  ASSERT_GE(g, 0);
  char label[16] = "";
  SkGetSgroupLabel(s, g, label, sizeof label);
  EXPECT_STREQ(label, "Res");
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupSuperatom);
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 1);
  // The restored group is left selected, so a contract command can follow without a new selection.
  EXPECT_EQ(s->items[g].flags & kItemSelected, kItemSelected);
  // The crossing bond is the outside bond again, ending at the nitrogen.
  int32_t n = -1;
  // The nitrogen need not be item 2 any more, so it is found by its atomic number, 7.
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (SkType(s, i) == kObjAtom && SkAtomItem(s, i)->element == 7) n = i;
  EXPECT_EQ(SkGetSgroupEntryAtom(s, g, 0), n);
  EXPECT_EQ(SkGetSgroupEntryBond(s, g, 0), SkGetBondBetweenAtoms(s, 1, n));
}

TEST_F(ResidueCommands, ContractingAgainAfterExpandKeepsTheResidue) {
  Holder h(Chain());
  Sketch* s = h.s;
  Select(s, {2, 3, 4, 5, 8, 9, 10});
  ASSERT_GE(CreateResidue(s, "Res", 0), 0);
  // Nothing is selected between the commands: each one works on the selection that the one before
  // it left.
  ASSERT_EQ(ExpandResidueCommand(s), 1);
  ASSERT_EQ(ContractResidueCommand(s), 1);
  EXPECT_TRUE(AgentMessages().empty());
  ASSERT_EQ(Count(s, kObjAtom), 3);
  // The command answers 1 for success, not an index, so the residue atom has to be searched for.
  int32_t r = -1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsResidueAtom(s, i)) r = i;
  ASSERT_GE(r, 0);
  EXPECT_EQ(s->items[r].flags & kItemSelected, kItemSelected);
  // The lock is paired with the unlock at the end of the test, which takes the same pointer back.
  Sketch* f = SkLockAtomSubSketch(s, r);
  ASSERT_NE(f, nullptr);
  // The group's four atoms and a stub for the outside end.
  EXPECT_EQ(Count(f, kObjAtom), 5);
  EXPECT_EQ(Count(f, kObjSgroup), 1);
  SkUnlockAtomSubSketch(s, r, f);
}

TEST_F(ResidueCommands, IllegalObjectsRefuseTheResidue) {
  Holder h(Chain());
  Sketch* s = h.s;
  SkRect box = {0, 400, 200, 500};
  int32_t rect = AddRectObj(s, box);
  ASSERT_GE(rect, 0);
  // Atoms 3 and 4 with their bond 9 are chemistry; the rectangle is the item that brings the
  // refusal.
  Select(s, {3, 4, 9, rect});
  int32_t items = s->itemCount;
  AnswerMessages(1);
  EXPECT_EQ(CreateResidue(s, "Res", 1), -1);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], MessageText(1085));
  // The refusal comes without a trace in the sketch: no item is added or removed and no S-group is
  // left behind.
  EXPECT_EQ(s->itemCount, items);
  EXPECT_EQ(Count(s, kObjSgroup), 0);
}

TEST_F(ResidueCommands, AnAskedNameIsUsedAndCancelGivesNothing) {
  Holder h(Chain());
  Sketch* s = h.s;
  Select(s, {4, 9});
  std::string prompt;
  // Registered before CreateResidue, which waits for its dialog. "#32770" is the Windows class of
  // dialog boxes; the prompt is read from control 101 before the dialog is cancelled.
  VokaAgentWhenWindow("#32770", nullptr, [&prompt](HWND dialog) {
    char text[64] = "";
    GetDlgItemTextA(dialog, 101, text, sizeof text);
    prompt = text;
    VokaAgentCommand(dialog, IDCANCEL);
  });
  // A null name makes the command ask for one; cancelling gives -1, like a refusal.
  EXPECT_EQ(CreateResidue(s, nullptr, 1), -1);
  EXPECT_EQ(prompt, "Enter residue name:");
  EXPECT_EQ(Count(s, kObjSgroup), 0);
  EXPECT_EQ(Count(s, kObjAtom), 6);
  // The answer names the residue; a longer one keeps its first 80
  // characters.
  std::string eighty;
  // The letters repeat every 26, so the 80 characters end in 'b' (79 % 26 = 1). The capital "Z"
  // typed as the 81st must not appear in the alias.
  for (int k = 0; k < 80; ++k) eighty += static_cast<char>('a' + k % 26);
  const struct {
    std::string typed, kept;
  } cases[] = {{"OMe", "OMe"}, {eighty + "Z", eighty}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case needs its own chain, because a successful creation replaces the selected atom.
    Holder fresh(Chain());
    Select(fresh.s, {4, 9});
    VokaAgentWhenWindow("#32770", nullptr, [&c](HWND dialog) {
      // The name goes into control 102, and command 99 accepts the dialog.
      SetDlgItemTextA(dialog, 102, c.typed.c_str());
      VokaAgentCommand(dialog, 99);
    });
    int32_t r = CreateResidue(fresh.s, nullptr, 1);
    ASSERT_GE(r, 0);
    // Holds more than 80 characters and the terminator, so a shortened alias comes from the
    // command and not from this buffer.
    char alias[128] = "";
    SkGetAtomAlias(fresh.s, r, alias, sizeof alias);
    EXPECT_EQ(alias, c.kept);
  }
}

// A superatom whose crossing bonds start in two separate fragments cannot
// be contracted: it stays expanded and the command says why.
TEST_F(ResidueCommands, CrossingBondsInTwoFragmentsRefuseTheContraction) {
  // Atoms are items 0 to 3 and the bonds are 4 (0-1) and 5 (2-3), with nothing joining the two
  // pairs.
  Holder h(drawn::Build({{"C", 0, 0}, {"N", 240, 0}, {"C", 0, 480}, {"O", 240, 480}}, {{0, 1}, {2, 3}}));
  Sketch* s = h.s;
  int32_t g = AddSgroupObj(s);
  ASSERT_GE(g, 0);
  SkSetSgroupType(s, g, kSgroupSuperatom);
  // Each entry pairs a crossing bond with its inner atom: bond 4 with atom 1, bond 5 with atom 3.
  SkAddSgroupEntry(s, g, 4, 1);
  SkAddSgroupEntry(s, g, 5, 3);
  Select(s, {g});
  AnswerMessages(1);
  // The command answers 1 although the group stays expanded; the failure shows in the message and
  // in the -2 of ContractResidue below.
  EXPECT_EQ(ContractResidueCommand(s), 1);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], MessageText(1096));
  EXPECT_EQ(Count(s, kObjSgroup), 1);
  EXPECT_EQ(Count(s, kObjAtom), 4);
  EXPECT_EQ(ContractResidue(s, First(s, kObjSgroup)), -2);
}

TEST_F(ResidueCommands, GatheringJoinsAtomsOfTwoGroupsIntoOneSketch) {
  Holder h(NewSketch(4));
  Sketch* s = h.s;
  int32_t a = AddChildSketchObj(s, drawn::Build({{"C", 0, 0}, {"C", 240, 0}}, {{0, 1}}));
  int32_t b = AddChildSketchObj(s, drawn::Build({{"O", 0, 480}, {"N", 240, 480}}, {{0, 1}}));
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  // The marks sit on atoms inside the two children, one carbon and one oxygen, and not on the
  // group items of the root.
  GetObjChildSketch(s, a)->items[1].flags |= kItemSelected;
  GetObjChildSketch(s, b)->items[0].flags |= kItemSelected;
  Sketch* out = nullptr;
  int32_t error = 0;
  // The index answered belongs to the sketch handed back in out, so the checks below use out and
  // not s.
  int32_t g = NewSgroup(s, kItemSelected, 3, &out, &error);
  ASSERT_GE(g, 0) << error;
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Count(out, kObjAtom), 4);
  // Entries that are not crossing bonds are the member atoms, here the two selected ones.
  EXPECT_EQ(SkGetSgroupEntryCount(out, g) - SkGetSgroupXBondCount(out, g), 2);
}

TEST_F(ResidueCommands, LinkNodeAsksUntilTheCountIsInRange) {
  Holder h(Chain());
  Sketch* s = h.s;
  Select(s, {1});
  // The three answers are set up in the order they are needed: a count of 1, below the minimum of
  // 2, then OK for the message, then 4 when the dialog asks again.
  VokaAgentWhenWindow("#32770", "Link Node", [](HWND dialog) {
    SetDlgItemTextA(dialog, kRepeatCountField, "1");
    VokaAgentCommand(dialog, IDOK);
  });
  AnswerMessages(1);
  VokaAgentWhenWindow("#32770", "Link Node", [](HWND dialog) {
    SetDlgItemTextA(dialog, kRepeatCountField, "4");
    VokaAgentCommand(dialog, IDOK);
  });
  ASSERT_EQ(LinkNodeCommand(s), 1);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], "Please enter a number between 2 and 32000.");
  int32_t g = First(s, kObjSgroup);
  ASSERT_GE(g, 0);
  EXPECT_EQ(SkGetSgroupType(s, g), kSgroupLinkNode);
  EXPECT_EQ(SkGetSgroupLinkValue(s, g), 4);
  // Atom 1 has two bonds, 6 and 7, and both leave the group.
  EXPECT_EQ(SkGetSgroupXBondCount(s, g), 2);
}

TEST_F(ResidueCommands, CancelledLinkNodeLeavesNoSgroup) {
  Holder h(Chain());
  Sketch* s = h.s;
  Select(s, {1});
  VokaAgentWhenWindow("#32770", "Link Node", [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  // Cancelling answers 0, where a finished link node answers 1.
  EXPECT_EQ(LinkNodeCommand(s), 0);
  EXPECT_EQ(Count(s, kObjSgroup), 0);
}

TEST_F(ResidueCommands, FlipChemGroupMirrorsTheGroupBeyondTheSelectedBond) {
  Holder h(Chain());
  Sketch* s = h.s;
  // Bond 2-3 and the branch atom: atoms 3, 4 and 5 flip about the bond's
  // line (y = 0), the rest stays.
  Select(s, {8, 5});
  ASSERT_EQ(FlipChemGroupCommand(s), 1);
  // Mirroring about y = 0 turns (720, 240) into (720, -240). Atoms 3 and 4 lie on the line and
  // keep their places.
  EXPECT_EQ(SkGetAtomPoint(s, 5).y, -240);
  EXPECT_EQ(SkGetAtomPoint(s, 5).x, 720);
  EXPECT_EQ(SkGetAtomPoint(s, 0).y, 0);
  EXPECT_TRUE(AgentMessages().empty());
}

TEST_F(ResidueCommands, FlipChemGroupWithOnlyAnAtomFindsNoBoundary) {
  Holder h(Chain());
  Sketch* s = h.s;
  // Without a selected bond there is no line to flip about, so the atom must stay at y = 240.
  Select(s, {5});
  AnswerMessages(1);
  EXPECT_EQ(FlipChemGroupCommand(s), 0);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], MessageText(1089));
  EXPECT_EQ(SkGetAtomPoint(s, 5).y, 240);
}

// Residue atoms go out atom by atom as superatom S-groups and come back
// contracted.
TEST_F(ResidueCommands, MolfilesCarryResiduesAtomByAtom) {
  Holder h(NewSketch(8));
  Sketch* s = h.s;
  int32_t x = AddAtomObj(s, {0, 0});
  int32_t r1 = AddFixtureResidue(s, {240, 0}, "Ala", 2, {{-1, 'l', true}, {1, 'r', true}});
  int32_t r2 = AddFixtureResidue(s, {480, 0}, "Gly", 2, {{-1, 'l', true}, {1, 'r', true}});
  int32_t y = AddAtomObj(s, {720, 0});
  // The bonds follow the order of the attachments: r1 gets its left bond from x before its right
  // one to r2, and r2 gets its left one before y. Another order would swap the left and right
  // ends.
  ASSERT_GE(AddBondObj(s, 1, x, r1), 0);
  ASSERT_GE(AddBondObj(s, 1, r1, r2), 0);
  ASSERT_GE(AddBondObj(s, 1, r2, y), 0);
  Select(s, {});
  int ok = 0;
  std::string text = molfile_test::WriteText(s, &ok);
  ASSERT_EQ(ok, 1);
  auto lines = molfile_test::SplitLines(text);
  // The fourth line of a molfile is the counts line, with atoms and bonds in three columns each.
  // The four atoms are x, y and the single inner atom of each residue.
  ASSERT_GE(lines.size(), 4u);
  // Four real atoms and three bonds; no residue atom is written.
  EXPECT_EQ(lines[3].substr(0, 6), "  4  3");
  EXPECT_NE(text.find("SUP"), std::string::npos);
  EXPECT_NE(text.find("Ala"), std::string::npos);
  Holder back(molfile_test::ReadText(text));
  ASSERT_NE(back.s, nullptr);
  Sketch* t = back.s;
  std::vector<std::string> codes;
  for (int32_t i = 0; i < t->itemCount; ++i)
    if (IsResidueAtom(t, i)) {
      char alias[16] = "";
      SkGetAtomAlias(t, i, alias, sizeof alias);
      codes.push_back(alias);
    }
  // The reader may order the items differently, so the codes are compared sorted.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"Ala", "Gly"}));
  // Contracted again, the sketch holds x, y and two residue atoms.
  EXPECT_EQ(Count(t, kObjAtom), 4);
}

// A residue open in its own window stays contracted: Expand says why, also
// when the residue is selected only through its molecule group.
TEST_F(ResidueCommands, ExpandRefusesAResidueOpenInAWindow) {
  Holder h(Chain());
  Sketch* s = h.s;
  Select(s, {2, 3, 4, 5, 8, 9, 10});
  int32_t r = CreateResidue(s, "Res", 0);
  ASSERT_GE(r, 0);
  r = -1;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (IsResidueAtom(s, i)) r = i;
  ASSERT_GE(r, 0);
  int marker = 0;
  // A non-null editWindow is what marks the residue as open; the pointer is only compared here, so
  // a local's address will do.
  SkAtomItem(s, r)->editWindow = &marker;
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags &= ~kItemSelected;
  Sketch* root = NewSketch(2);
  int32_t group = AddChildSketchObj(root, s);
  // The root now holds s as its child, so the holder has to dispose of the root instead.
  h.s = root;
  ASSERT_GE(group, 0);
  root->items[group].flags |= kItemSelected;
  AnswerMessages(1);
  EXPECT_EQ(ExpandResidueCommand(root), 0);
  ASSERT_EQ(AgentMessages().size(), 1u);
  EXPECT_EQ(AgentMessages()[0], MessageText(2057));
  EXPECT_TRUE(IsResidueAtom(s, r));
  // marker goes out of scope before h disposes of the tree, so the pointer is cleared first.
  SkAtomItem(s, r)->editWindow = nullptr;
}
