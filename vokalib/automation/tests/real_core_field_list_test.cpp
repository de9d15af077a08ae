// The form box's General page against the real core "vokabase32": the page
// connects by itself, finds the box's database control by name and lists
// the fields of a database the layer made (Root; ID, Name and the cursor
// field Samples with Yield and Solvent under it).
#include "controls/qelbox/box_general_page.h"
#include "controls/qelbox/box_property_pages.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "vokalib/automation/tests/real_core_form.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class RealCoreFieldList : public RealCoreForm {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    MakeDatabase();
    PlaceDatabaseControl(path_);
    box_ = PlaceBox("Box1", "Samples>Yield");
    qelbox::SetPropertyPagesBox(box_);
    holder_ = CreateWindowExA(0, "STATIC", "General", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 220, 0, 0, 0, nullptr);
    pages_ = qelbox::BoxPropertyPages();
  }
  void TearDown() override {
    if (holder_ != 0) DestroyWindow(holder_);
    if (box_ != nullptr) box_->Release();
    RealCoreForm::TearDown();
  }

  void MakeDatabase() {
    path_ = Scratch("samples.db");
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path_.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), 2);
    ASSERT_EQ(WSCreateAddField(h, "Samples", 8, 0, 0, -1), 3);
    ASSERT_EQ(WSCreateAddField(h, "Yield", 4, 0, 3, -1), 4);
    ASSERT_EQ(WSCreateAddField(h, "Solvent", 1, 20, 3, -1), 5);
    ASSERT_EQ(WSCreateClose(h), 1);
    DSEnd();
  }

  HWND OpenGeneral() { return VokaCreatePropertyPage(holder_, &pages_[0], box_, 0, 0); }
  static std::vector<std::string> Items(HWND page) {
    HWND combo = GetDlgItem(page, qelbox::kGeneralFieldCombo);
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
  static std::string Text(HWND page, int id) {
    char text[256] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
  }
  static void Notify(HWND page, int id, int code) {
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(GetDlgItem(page, id)));
  }

  std::string path_;
  CVOKACtrl* box_ = nullptr;
  HWND holder_ = 0;
  std::vector<VokaPropertyPage> pages_;
};

const std::vector<std::string> kIndented = {"Root",        "   ID",          "   Name", "   Samples",
                                            "      Yield", "      Solvent"};

TEST_F(RealCoreFieldList, TheListShowsTheFieldsByLevelAndAChosenFieldIsAppliedByItsPath) {
  HWND page = OpenGeneral();
  ASSERT_NE(page, HWND(0));
  HWND combo = GetDlgItem(page, qelbox::kGeneralFieldCombo);
  EXPECT_EQ(Items(page), kIndented);
  EXPECT_EQ(Text(page, qelbox::kGeneralFieldCombo), "Samples>Yield");
  // Opening the list selects the box's field at its place.
  Notify(page, qelbox::kGeneralFieldCombo, CBN_DROPDOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4);
  if (const char* dir = std::getenv("VOKA_PNG_DIR")) {
    RedrawWindow(holder_, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(VokaWriteWindowPng(holder_, (std::string(dir) + "/box-page-general-fields.png").c_str()));
    // The dropped list is a window of its own.
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND dropped = FindWindowA("ComboLBox", nullptr);
    if (dropped != 0) {
      RedrawWindow(dropped, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      EXPECT_TRUE(VokaWriteWindowPng(dropped, (std::string(dir) + "/box-page-general-list.png").c_str()));
    }
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  }

  // Choosing Solvent: the combo and the applied name are its short path.
  Notify(page, qelbox::kGeneralFieldCombo, CBN_DROPDOWN);
  SendMessageA(combo, CB_SETCURSEL, 5, 0);
  Notify(page, qelbox::kGeneralFieldCombo, CBN_CLOSEUP);
  EXPECT_EQ(Text(page, qelbox::kGeneralFieldCombo), "Solvent");
  EXPECT_EQ(Text(page, qelbox::kGeneralFieldNameEdit), "Solvent");
  EXPECT_EQ(Items(page)[5], "Solvent");
  EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 5, 0), 5);
  // Opening the list again shows it indented at its place.
  Notify(page, qelbox::kGeneralFieldCombo, CBN_DROPDOWN);
  EXPECT_EQ(Items(page), kIndented);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 5);
  Notify(page, qelbox::kGeneralFieldCombo, CBN_CLOSEUP);

  pages_[0].applying(page);
  EXPECT_TRUE(VokaPropertyPageApply(page, box_, pages_[0].bindings));
  EXPECT_EQ(box_->state().fieldName, "Solvent");
  DestroyWindow(page);
}

TEST_F(RealCoreFieldList, AnUnknownControlLeavesTheListEmptyUntilItsNameIsCorrectedOnce) {
  box_->state().dbControlName = "Nope";
  HWND page = OpenGeneral();
  ASSERT_NE(page, HWND(0));
  EXPECT_TRUE(Items(page).empty());
  EXPECT_EQ(Text(page, qelbox::kGeneralFieldCombo), "Samples>Yield");  // still typed in
  // A path typed by hand is what the page applies.
  SetDlgItemTextA(page, qelbox::kGeneralFieldCombo, "Samples>Solvent");
  Notify(page, qelbox::kGeneralFieldCombo, CBN_KILLFOCUS);
  EXPECT_EQ(Text(page, qelbox::kGeneralFieldNameEdit), "Samples>Solvent");

  SetDlgItemTextA(page, qelbox::kGeneralDbControlEdit, "DB1");
  Notify(page, qelbox::kGeneralDbControlEdit, EN_KILLFOCUS);
  EXPECT_EQ(Items(page), kIndented);
  // Once filled, another name does not fill it again.
  SendMessageA(GetDlgItem(page, qelbox::kGeneralFieldCombo), CB_DELETESTRING, 0, 0);
  SetDlgItemTextA(page, qelbox::kGeneralDbControlEdit, "Nope");
  Notify(page, qelbox::kGeneralDbControlEdit, EN_KILLFOCUS);
  EXPECT_EQ(Items(page).size(), kIndented.size() - 1);
  DestroyWindow(page);
}

}  // namespace
