/*
 * Checks how a residue gets a new attachment: the working copy behind the preview, the dialog in
 * which the atom is chosen, the record after the attachment is added, and an open attachment
 * turned into a real one. The choosing call returns after its dialog has closed, so a test
 * registers a callback with the test agent first, and the callback clicks and closes the dialog
 * from inside that call. The agent is shared by the tests, so both fixtures reset it before and
 * after.
 */
#include "core/files/resource_strings.h"
#include "core/framework/startup.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/dialogs.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/chem/records/sgroup_access.h"
#include "sketch/model/obj_factory.h"
#include "sketch/residues/residue_attachment_choice.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/tests/residue_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ResidueAttachment : ::testing::Test {
  void SetUp() override {
    VokaTestAgentEnable(true);
    VokaAgentReset();
    // The refusal test counts the messages, so those of earlier tests must be gone.
    AgentMessages().clear();
    s = NewSketch(8);
    // X - Ala, Ala with a used left and an open right attachment.
    x = AddAtomObj(s, {760, 1000});
    r = AddFixtureResidue(s, {1000, 1000}, "Ala", 2, {{-1, 'l', true}, {1, 'r', false}});
    AddBondObj(s, 1, x, r);
  }
  void TearDown() override {
    DisposeSketch(s);
    VokaAgentReset();
  }
  // Counts inside the residue's own fragment, not in the sketch around it; 0 when the fragment
  // cannot be locked.
  int32_t FragmentCount(int32_t type) {
    Sketch* f = SkLockAtomSubSketch(s, r);
    int32_t n = 0;
    for (int32_t i = 0; f && i < f->itemCount; ++i) n += f->items[i].type == type;
    SkUnlockAtomSubSketch(s, r, f);
    return n;
  }
  Sketch* s = nullptr;
  int32_t x = -1, r = -1;
};

// The same in a running program, where dialogs can be drawn in.
struct ResidueAttachmentDrawn : FrameworkTest {
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    VokaTestAgentEnable(true);
    VokaAgentReset();
    s = NewSketch(8);
    int32_t x = AddAtomObj(s, {760, 1000});
    r = AddFixtureResidue(s, {1000, 1000}, "Ala", 2, {{-1, 'l', true}, {1, 'r', false}});
    AddBondObj(s, 1, x, r);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, so the sketch goes while the program is still
    // running.
    DisposeSketch(s);
    VokaAgentReset();
    FrameworkTest::TearDown();
  }
  Sketch* s = nullptr;
  int32_t r = -1;
};

}  // namespace

TEST_F(ResidueAttachment, TheWorkingCopyShowsTheStubTowardsTheNeighbour) {
  SkRect view;
  Sketch* copy = MakeResidueWorkingCopy(s, r, &view);
  ASSERT_NE(copy, nullptr);
  int32_t g = FindEditedResidueSgroup(copy);
  ASSERT_GE(g, 0);
  int32_t inner = SkGetSgroupEntryAtom(copy, g, 0), stub = SkGetSgroupEntryOuterAtom(copy, g, 0);
  int32_t bond = SkGetSgroupEntryBond(copy, g, 0);
  // The neighbour lies to the left: the stub 3000 units that way.
  EXPECT_EQ(SkGetAtomPoint(copy, stub).x, SkGetAtomPoint(copy, inner).x - 3000);
  EXPECT_EQ(SkGetAtomPoint(copy, stub).y, SkGetAtomPoint(copy, inner).y);
  EXPECT_TRUE(SkBondIsStub(SkRec<SkBond>(copy, bond)));
  // The selection singles out the residue's atom; the stub and the sgroup stay unselected.
  EXPECT_EQ(copy->items[inner].flags & kItemSelected, kItemSelected);
  EXPECT_EQ(copy->items[stub].flags & kItemSelected, 0u);
  EXPECT_EQ(copy->items[g].flags & kItemSelected, 0u);
  // The view ends 200 units to the left of the atom although the stub stands 3000 units out, so
  // the bond runs out of the picture.
  EXPECT_EQ(view.left, SkGetAtomPoint(copy, inner).x - 200);
  EXPECT_EQ(view.right, SkGetAtomPoint(copy, inner).x);
  DisposeSketch(copy);
  // A plain atom has no residue record to copy.
  EXPECT_EQ(MakeResidueWorkingCopy(s, x, &view), nullptr);
}

// The user clicks the inner atom in the preview and confirms; the new
// attachment then leaves it towards the bond's other end.
TEST_F(ResidueAttachment, AnAtomClickedInThePreviewTakesTheNewBond) {
  SkRect view;
  // This copy just supplies the atom's index and position. It can go before the dialog opens, as
  // the callback keeps the numbers by value.
  Sketch* copy = MakeResidueWorkingCopy(s, r, &view);
  ASSERT_NE(copy, nullptr);
  int32_t inner = SkGetSgroupEntryAtom(copy, FindEditedResidueSgroup(copy), 0);
  SkPoint p = SkGetAtomPoint(copy, inner);
  DisposeSketch(copy);
  VokaAgentWhenWindow("#32770", "Click on Attachment Atom", [view, p](HWND dialog) {
    // OK becomes available once an atom has been picked.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    RECT box;
    GetWindowRect(GetDlgItem(dialog, 1355), &box);
    // Mouse messages carry client coordinates of the dialog, so the frame's screen rectangle is
    // converted first.
    MapWindowPoints(HWND{}, dialog, reinterpret_cast<LPPOINT>(&box), 2);
    // The centre of the view lies on the centre of the frame, one unit to a pixel. With the view
    // from p.x - 200 to p.x, the offset is (2 * p.x - (2 * p.x - 200)) / 2 = 100, so the click
    // goes 100 pixels to the right of the centre.
    int cx = (box.left + box.right) / 2 + (2 * p.x - view.left - view.right) / 2;
    int cy = (box.top + box.bottom) / 2 + (2 * p.y - view.top - view.bottom) / 2;
    SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    VokaAgentCommand(dialog, IDOK);
  });
  // Starts at 0 so that the -1 expected below shows that the call has set it.
  int32_t existing = 0;
  int32_t chosen = ChooseResidueAttachmentAtom(s, r, {1000, 1000}, {1000, 1300}, &existing, 1);
  EXPECT_EQ(chosen, inner);
  EXPECT_EQ(existing, -1);
  ASSERT_EQ(AddResidueAttachment(s, r, chosen, {1000, 1000}, {1000, 1300}), 1);
  // The open right attachment point stays.
  EXPECT_EQ(GetResidueEntryCount(s, r), 3);
  ResidueRecordRef ref;
  SkSgroup* g = LockResidueRecord(s, r, &ref);
  ASSERT_NE(g, nullptr);
  // The open point is an entry without a bond: of the 3 entries, the used left one and the new one
  // have bonds, which makes 2.
  ASSERT_EQ(SkGetSgroupXBondCount(ref.sketch, ref.sgroup), 2);
  // The new attachment is expected at index 1, where the open right point stood before.
  int32_t stub = SkGetSgroupEntryOuterAtom(ref.sketch, ref.sgroup, 1);
  SkPoint sp = SkGetAtomPoint(ref.sketch, stub), ip = SkGetAtomPoint(ref.sketch, inner);
  // 300 units straight down (y grows downwards).
  EXPECT_EQ(sp.x, ip.x);
  EXPECT_EQ(sp.y, ip.y + 300);
  UnlockResidueRecord(s, &ref);
}

// The preview draws the residue; the atom under the pointer carries a grey
// mark that goes again, pixel for pixel, when the pointer leaves it.
TEST_F(ResidueAttachmentDrawn, ThePreviewShowsTheResidueAndMarksTheAtomUnderThePointer) {
  SkRect view;
  Sketch* copy = MakeResidueWorkingCopy(s, r, &view);
  ASSERT_NE(copy, nullptr);
  int32_t inner = SkGetSgroupEntryAtom(copy, FindEditedResidueSgroup(copy), 0);
  SkPoint p = SkGetAtomPoint(copy, inner);
  DisposeSketch(copy);
  std::vector<COLORREF> blank, painted, marked, left;
  // Neither an atom index nor the -1 for no atom, so a callback that did not run is noticed.
  int32_t hovered = -2, afterLeaving = -2;
  // Capturing by reference is sound here because the callback runs during the choosing call below,
  // while these locals still exist.
  VokaAgentWhenWindow("#32770", "Click on Attachment Atom", [&](HWND dialog) {
    RECT box;
    GetWindowRect(GetDlgItem(dialog, 1355), &box);
    MapWindowPoints(HWND{}, dialog, reinterpret_cast<LPPOINT>(&box), 2);
    // What shows is the frame control's own picture: it lies above the
    // dialog.
    HWND frame = GetDlgItem(dialog, 1355);
    RECT inside;
    GetClientRect(frame, &inside);
    auto pixels = [&] {
      std::vector<COLORREF> out;
      HDC dc = GetDC(frame);
      // Two pixels at each edge are left out, which keeps the frame's border out of the
      // comparison.
      for (int y = inside.top + 2; y < inside.bottom - 2; ++y)
        for (int x = inside.left + 2; x < inside.right - 2; ++x) out.push_back(GetPixel(dc, x, y));
      ReleaseDC(frame, dc);
      return out;
    };
    HDC dc = GetDC(frame);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // Whitening the frame first gives a known picture, so that the painting below can be told from
    // what was there before.
    FillRect(dc, &inside, white);
    ReleaseDC(frame, dc);
    blank = pixels();
    SendMessageA(dialog, WM_PAINT, 0, 0);
    painted = pixels();
    int cx = (box.left + box.right) / 2 + (2 * p.x - view.left - view.right) / 2;
    int cy = (box.top + box.bottom) / 2 + (2 * p.y - view.top - view.bottom) / 2;
    SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy));
    hovered = GetAttachmentHoverAtomForTest();
    marked = pixels();
    // The lower left corner is still inside the frame but far from the atom, which lies to the
    // right of the centre.
    SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(box.left + 3, box.bottom - 3));
    afterLeaving = GetAttachmentHoverAtomForTest();
    left = pixels();
    VokaAgentCommand(dialog, IDCANCEL);
  });
  int32_t existing = 0;
  EXPECT_EQ(ChooseResidueAttachmentAtom(s, r, {1000, 1000}, {1000, 1300}, &existing, 1), -1);
  EXPECT_NE(painted, blank);
  EXPECT_EQ(hovered, inner);
  EXPECT_NE(marked, painted);
  EXPECT_EQ(afterLeaving, -1);
  EXPECT_EQ(left, painted);
}

TEST_F(ResidueAttachment, CancelChangesNothing) {
  // Counted before the dialog opens, so that an atom left behind by the cancelled choice would
  // show.
  int32_t atoms = FragmentCount(kObjAtom);
  VokaAgentWhenWindow("#32770", "Click on Attachment Atom", [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  int32_t existing = 0;
  EXPECT_EQ(ChooseResidueAttachmentAtom(s, r, {1000, 1000}, {1300, 1000}, &existing, 0), -1);
  EXPECT_EQ(FragmentCount(kObjAtom), atoms);
  EXPECT_EQ(GetResidueAttachCount(s, r), 1);
}

TEST_F(ResidueAttachment, AResidueOpenInAWindowIsRefused) {
  ResidueRecordRef ref;
  SkSgroup* g = LockResidueRecord(s, r, &ref);
  ASSERT_NE(g, nullptr);
  g->stateWord |= kResidueOpenInWindow;
  // The record is given back before the choosing call, which has to find the flag set in the
  // residue itself.
  UnlockResidueRecord(s, &ref);
  // No dialog callback is registered: the refusal is to come as one message, before an atom can be
  // picked.
  AnswerMessages(1);
  int32_t existing = 0;
  EXPECT_EQ(ChooseResidueAttachmentAtom(s, r, {1000, 1000}, {1300, 1000}, &existing, 1), -1);
  ASSERT_EQ(AgentMessages().size(), 1u);
  char text[256] = {};
  // Compared with the program's own string, so the test does not depend on its wording.
  QELLoadString(2057, text, sizeof text);
  EXPECT_EQ(AgentMessages()[0], text);
}

// An open attachment made real gets its stub 300 units from the residue,
// along the attachment's angle, joined to the residue by a single bond.
TEST(MaterializedAttachment, TheStubStands300UnitsOutAlongTheAngle) {
  Sketch* s = NewSketch(8);
  int32_t r = AddFixtureResidue(s, {1000, 1000}, "Xx", 2, {{1, 'r', false}});
  ASSERT_GE(r, 0);
  int32_t bond = -1;
  int32_t stub = MaterializeAttachment(s, r, 0, &bond);
  ASSERT_GE(stub, 0);
  ASSERT_GE(bond, 0);
  SkPoint p = SkGetAtomPoint(s, stub);
  // The stub's coordinates are whole units, so its distance can differ slightly from 300 at a
  // slanted angle.
  EXPECT_NEAR(std::hypot(p.x - 1000.0, p.y - 1000.0), 300.0, 1.5);
  // An open point is not counted here; the 1 shows that the attachment is now in use.
  EXPECT_EQ(GetResidueAttachCount(s, r), 1);
  EXPECT_EQ(GetResidueAttachAtom(s, r, 0), stub);
  DisposeSketch(s);
}
