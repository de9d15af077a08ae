// File > Print Setup as its user meets it: the dialog starts from the
// shown form's own paper settings, a confirmed change is written into the
// form and marks it changed, and a cancelled dialog leaves the form alone.
#include "base/forms/form_record.h"
#include "base/shell/tests/form_window_driver.h"
#include "core/printing/printing.h"

#include <cstring>

namespace {

constexpr int kPortrait = 0x420;   // rad1
constexpr int kLandscape = 0x421;  // rad2

class PrintSetupByHand : public FormWindowDriver {
 protected:
  // The form's page code and whether it counts as changed.
  void FormPaper(uint8_t code[4], bool* modified) {
    WithForm([&](FormRecord* form) {
      std::memcpy(code, form->printSettings, 4);
      *modified = (form->flags & kFormModified) != 0;
    });
  }
  // Answers the next Print Setup dialog: notes which orientation it shows,
  // picks one (0 for none) and presses OK or Cancel.
  void AnswerPrintSetup(int pick, int button, int* shown) {
    VokaAgentWhenWindow("#32770", "Print Setup", [=](HWND dialog) {
      *shown = IsDlgButtonChecked(dialog, kLandscape) ? kLandscape : kPortrait;
      if (pick != 0) CheckRadioButton(dialog, kPortrait, kLandscape, pick);
      SendMessageA(dialog, WM_COMMAND, button, 0);
    });
  }
};

}  // namespace

TEST_F(PrintSetupByHand, TheDialogStartsFromTheFormAndOnlyAConfirmedChangeReachesIt) {
  ASSERT_NE(OpenSample(), nullptr);
  Mode(0);
  // The form was laid out for landscape paper; the printer last served
  // something else.
  uint8_t landscape[4];
  qelPageCode(9, 2, landscape);
  uint8_t portrait[4];
  qelPageCode(9, 1, portrait);
  QELSetPrintSettingsFromStruct(portrait);
  WithForm([&](FormRecord* form) {
    std::memcpy(form->printSettings, landscape, 4);
    form->useSysDefault = 0;
    form->flags &= ~kFormModified;
  });

  int shown = 0;
  AnswerPrintSetup(kPortrait, IDCANCEL, &shown);
  ASSERT_TRUE(Menu(527));
  EXPECT_EQ(shown, kLandscape) << "the form's own paper is offered";
  uint8_t code[4];
  bool modified = true;
  FormPaper(code, &modified);
  EXPECT_EQ(std::memcmp(code, landscape, 4), 0) << "Cancel keeps the form's paper";
  EXPECT_FALSE(modified) << "Cancel changes nothing";

  AnswerPrintSetup(kPortrait, IDOK, &shown);
  ASSERT_TRUE(Menu(527));
  EXPECT_EQ(shown, kLandscape);
  FormPaper(code, &modified);
  EXPECT_EQ(std::memcmp(code, portrait, 4), 0) << "OK writes the new paper into the form";
  EXPECT_TRUE(modified);
}
