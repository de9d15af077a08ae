// Database > Edit Definition as its user meets it: refused while the
// drawing program holds structures of the window, and after a confirmed
// change the window shows its stored form again, bound to the new
// definition.
#include "base/forms/box_record.h"
#include "base/forms/form_record.h"
#include "base/link/transfer_link.h"
#include "base/shell/tests/form_window_driver.h"
#include "vokalib/ds/ds_fields.h"

#include <string>

namespace {

void PressButton(HWND d, int id) { SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(id), 0); }

// Answers the next message box (any dialog but notThis) with answer.
void NextBox(HWND notThis, int answer, int tries = 50) {
  VokaAgentWhenWindow("#32770", nullptr, [=](HWND box) {
    if (box == notThis) {
      if (tries > 0) NextBox(notThis, answer, tries - 1);
      return;
    }
    SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
  });
}

class DatabaseMenuByHand : public FormWindowDriver {
 protected:
  void TearDown() override {
    ClearLinksForTest();
    FormWindowDriver::TearDown();
  }
};

}  // namespace

TEST_F(DatabaseMenuByHand, EditDefinitionIsRefusedWhileTheDrawingProgramHoldsAStructure) {
  ASSERT_NE(OpenSample("linked.db"), nullptr);
  Mode(kModeBrowse);
  std::string topic = Record().ddeTopic;
  ASSERT_FALSE(topic.empty());
  SendChangeBoxAlias(topic.c_str(), "MOLBOX", "MOL", DSGetFieldNumber("MOL"));
  ASSERT_EQ(IsFormLinked(topic.c_str()), 1);
  int opened = 0;
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    ++opened;
    PressButton(d, IDCANCEL);
  });
  std::string said;
  AnswerBox(IDOK, &said);
  ASSERT_TRUE(Menu(1540));
  EXPECT_EQ(said, "You must close all links to " + std::string(Record().databaseName) +
                      " before choosing Edit Definition");
  EXPECT_EQ(opened, 0) << "the definition stays closed";
}

TEST_F(DatabaseMenuByHand, AConfirmedDefinitionChangeShowsTheStoredFormAgain) {
  ASSERT_NE(OpenSample("edited.db"), nullptr);
  Mode(kModeBrowse);
  QELGlobalHandle before = Record().form;
  ASSERT_NE(std::string(Record().formName), "");
  VokaAgentWhenWindow("#32770", "Edit Database Definition", [&](HWND d) {
    // A new text field TAG under the root.
    PressButton(d, 8192 + 1);
    SetDlgItemTextA(d, 17, "TAG");
    SetDlgItemTextA(d, 18, "8");
    PressButton(d, 24);
    NextBox(d, IDYES);
    VokaAgentWhenWindow("#32770", "Modifying the Database Definition", [](HWND w) { PressButton(w, IDOK); });
    PressButton(d, IDOK);
  });
  ASSERT_TRUE(Menu(1540));
  ASSERT_GE(DSGetFieldNumber("TAG"), 0) << "the definition changed";
  FormWindowRecord after = Record();
  EXPECT_NE(after.form, before) << "the stored form was loaded again";
  EXPECT_EQ(after.mode, kModeBrowse);
  int32_t mol = DSGetFieldNumber("MOL");
  int32_t bound = 0;
  WithForm([&](FormRecord* form) {
    for (int32_t i = 0; i < form->count; ++i)
      if (FormObjAt(form, i)->kind == kObjBox && GetBoxField(FormObjAt(form, i)) == mol) ++bound;
  });
  EXPECT_EQ(bound, 1) << "its structure box is bound to MOL";
}
