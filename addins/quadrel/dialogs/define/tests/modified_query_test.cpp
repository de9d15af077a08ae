// The query command 13004 with the Modified Query Structure dialog over
// the PL's chemistry host: queries without R atoms, the dialog's answer,
// its "do not display" switch and the hydrogens shown as labels.
#include "addins/quadrel/dialogs/define/modified_query_dialog.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/query/query_transforms.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"
#include "addins/quadrel/structure/structure_utilities.h"

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/profile.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool g_local = false;

// The chemistry host with a database that is local or remote.
void Host(XILArgs* r, int32_t number) {
  if (number == 8075) {
    *static_cast<uint8_t*>(r->result) = g_local ? 1 : 0;
    return;
  }
  // The database program's default molecule font; the drawing core has
  // none.
  if (number == 8067) return;
  XILCallbackFunction(r, number);
}

class ModifiedQuery : public quadrel_test::QuadrelHostTest {
 protected:
  void SetUp() override {
    QuadrelHostTest::SetUp();
    quadrel::SetPendingHostCallback(Host);
    app.SetModule(LoadLibrary("quadrel"));
    app.hostCallback = Host;
    profile = GetTempFileNameText() + ".ini";
    app.SetProfileName(profile.c_str());
    g_local = false;
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    for (const std::string& f : VokaAgentFailureLog()) ADD_FAILURE() << f;
    VokaAgentReset();
    VokaTestAgentEnable(false);
    app.hostCallback = nullptr;
    DeleteFile(profile.c_str());
    QuadrelHostTest::TearDown();
  }
  // Benzene with an undefined R1 on a single bond (and a hydrogen drawn on
  // the R atom where the rewrite puts the hydrogens it adds).
  int32_t Query(bool hydrogenOnR = false) {
    int32_t mol = NewMol();
    std::vector<int32_t> ring;
    for (int i = 0; i < 6; ++i) ring.push_back(AddAtom(mol, 6, 2 + std::cos(i * 1.047), 2 + std::sin(i * 1.047)));
    for (int i = 0; i < 6; ++i) AddBond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1);
    int32_t r = AddAtom(mol, 275, 4, 2);
    quadrel::AddRGroupToLabel(r, 1);
    AddBond(r, ring[0]);
    if (hydrogenOnR) AddBond(r, AddAtom(mol, 1, 1.0, 1.0));
    return InSketch(mol);
  }
  int DisplayModifiedQuery() {
    return static_cast<int>(GetPrivateProfileInt("VOKA SAR Table 2.0", "DisplayModifiedQuery", -1, profile.c_str()));
  }
  static int Hydrogens(int32_t sketch) {
    int n = 0;
    for (int32_t o = 1; o <= quadrel::GetTotalSkObjs(sketch); ++o) {
      int32_t mol = quadrel::GetMolIdOfSkObj(quadrel::GetSkObjId(sketch, o));
      for (int32_t a = 1; a <= quadrel::GetTotalAtoms(mol); ++a)
        if (quadrel::GetAtomType(quadrel::GetAtomId(mol, a)) == 1) ++n;
    }
    return n;
  }

  quadrel::CQuadrelApp app;
  std::string profile;
};

TEST_F(ModifiedQuery, AQueryWithoutRAtomsComesBackItself) {
  int32_t mol = NewMol();
  AddAtom(mol, 6);
  int32_t query = InSketch(mol);
  EXPECT_EQ(quadrel::ModifyQueryWithConfirmation(app, query, false, false), query);
  EXPECT_EQ(quadrel::ModifyQueryWithConfirmation(app, 0, false, false), 0);
}

TEST_F(ModifiedQuery, CancellingAfterDoNotDisplayStillWritesZero) {
  g_local = true;
  int32_t query = Query();
  std::string reasons;
  VokaAgentWhenWindow("#32770", "Modified Query Structure", [&](HWND dlg) {
    char text[1024] = {0};
    GetDlgItemTextA(dlg, 236, text, sizeof text);
    reasons = text;
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      mkdir(keep, 0755);
      VokaWriteWindowPng(dlg, (std::string(keep) + "/modified_query.png").c_str());
    }
    CheckDlgButton(dlg, 238, BST_CHECKED);
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(238, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dlg, 238)));
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(quadrel::ModifyQueryWithConfirmation(app, query, false, true), -1);
  EXPECT_EQ(DisplayModifiedQuery(), 0);
  // Explicit hydrogens (local), then the R atom replaced, one per line.
  EXPECT_EQ(reasons.find("* the Search menu option \"Only Allow Substitution"), 0u) << reasons;
  EXPECT_NE(reasons.find("text.\r* the Search menu option \"Allow H"), std::string::npos) << reasons;
}

// The dark and the white pixels inside a frame control of the dialog, its
// border left out.
struct Ink {
  int dark = 0, white = 0, all = 0;
};
Ink InkInside(HWND dlg, int id) {
  HWND frame = GetDlgItem(dlg, id);
  RECT r{};
  GetClientRect(frame, &r);
  HDC dc = GetDC(frame);
  Ink ink;
  for (int y = r.top + 3; y < r.bottom - 3; ++y)
    for (int x = r.left + 3; x < r.right - 3; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      ++ink.all;
      if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96) ++ink.dark;
      if (c == RGB(255, 255, 255)) ++ink.white;
    }
  ReleaseDC(frame, dc);
  return ink;
}

TEST_F(ModifiedQuery, BothQueriesAreDrawnInsideTheirFrames) {
  g_local = true;
  int32_t query = Query();
  Ink original, modified;
  VokaAgentWhenWindow("#32770", "Modified Query Structure", [&](HWND dlg) {
    // A full paint, the frames as invalid as the dialog, as when it is
    // shown or uncovered: the frames' own paint must not cover the
    // pictures.
    RedrawWindow(dlg, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    original = InkInside(dlg, 237);
    modified = InkInside(dlg, 239);
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      mkdir(keep, 0755);
      VokaWriteWindowPng(dlg, (std::string(keep) + "/modified_query_previews.png").c_str());
    }
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(quadrel::ModifyQueryWithConfirmation(app, query, false, true), -1);
  // Ring bonds and labels on the preview's white ground, in both frames.
  for (const Ink& ink : {original, modified}) {
    EXPECT_GT(ink.dark, 50);
    EXPECT_GT(ink.white, ink.all / 2);
  }
}

TEST_F(ModifiedQuery, WithoutTheDialogTheModifiedCopyIsReturned) {
  WritePrivateProfileString("VOKA SAR Table 2.0", "DisplayModifiedQuery", "0", profile.c_str());
  int32_t query = Query();
  int32_t copy = quadrel::ModifyQueryWithConfirmation(app, query, false, false);
  EXPECT_GT(copy, 0);
  EXPECT_NE(copy, query);
  EXPECT_EQ(quadrel::HasRgroupAtoms(query), 1);  // the caller's query is left alone
  EXPECT_EQ(quadrel::HasRgroupAtoms(copy), 0);
}

TEST_F(ModifiedQuery, LocallyTheAddedHydrogensShowAsLabels) {
  g_local = true;
  int32_t query = Query();
  ASSERT_EQ(quadrel::AddExplicitHydrogens(query), 1);
  ASSERT_EQ(Hydrogens(query), 5);
  quadrel::FoldAddedHydrogens(query);
  EXPECT_EQ(Hydrogens(query), 0);
  // A hydrogen on an R atom was drawn, not added: it stays an atom.
  query = Query(true);
  ASSERT_EQ(quadrel::AddExplicitHydrogens(query), 1);
  ASSERT_EQ(Hydrogens(query), 6);
  quadrel::FoldAddedHydrogens(query);
  EXPECT_EQ(Hydrogens(query), 1);
}

}  // namespace
