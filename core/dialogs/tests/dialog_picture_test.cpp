// A picture of a dialog holding every kind of control, over a frame with
// its menu bar. Set VOKA_PNG_DIR to keep the pictures.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr uint16_t kShowcase = 740;

class DialogPictureTest : public FrameworkTest {
 protected:
  // Built with the fixture and destroyed with it, so the template is registered before the test
  // body runs and stays so until after it ends. The two last numbers are the dialog's width and
  // height. The tab control reaches 6 + 166 = 172 across and 114 + 30 = 144 down, so it fits in
  // 180 by 150; a control added below it needs a larger height.
  TestDialogResource template_{
      kShowcase,
      "Every control",
      {{"Button", "Push", 401, BS_PUSHBUTTON | WS_TABSTOP, 6, 6, 50, 14},
       {"Button", "Check", 402, BS_AUTOCHECKBOX, 6, 24, 60, 10},
       {"Button", "Radio", 403, BS_AUTORADIOBUTTON, 6, 36, 60, 10},
       {"Button", "Group", 404, BS_GROUPBOX, 70, 4, 90, 44},
       {"Static", "Static text", 405, 0, 76, 16, 80, 8},
       {"Edit", "Edit field", 406, ES_AUTOHSCROLL | WS_BORDER, 6, 52, 80, 12},
       {"ListBox", "", 407, WS_BORDER | WS_VSCROLL, 6, 68, 80, 40},
       {"ComboBox", "", 408, CBS_DROPDOWNLIST | WS_VSCROLL, 92, 52, 80, 60},
       {"ScrollBar", "", 409, SBS_HORZ, 92, 70, 80, 10},
       {"HSpin", "%nI|1;200;1|", 410, WS_TABSTOP, 92, 84, 50, 12},
       {"POPUP", "", 0x6100, WS_TABSTOP, 92, 100, 80, 12},
       {"HTabs", "One|Two|Three", 998, WS_TABSTOP, 6, 114, 166, 30}},
      180,
      150};
};

TEST_F(DialogPictureTest, EveryControlKindAndTheMenuBar) {
  ASSERT_EQ(Start(), kQELInitOk);
  HMENU bar = CreateMenu();
  for (const char* name : {"&File", "&Edit", "&Options", "&Object", "&Help"}) {
    HMENU popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 1, "Item");
    // With MF_POPUP the id argument carries the popup's handle, hence the cast.
    AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(popup), name);
  }
  SetMenu(QELGetFrameHandle(), bar);
  // The dialog is modeless, so the call returns while it is open and the test can fill its
  // controls and take pictures.
  QELWindowRecord* record = QELModelessDialogBox(nullptr, kShowcase, RecordingCallback);
  ASSERT_NE(record, nullptr);
  SendDlgItemMessageA(record->window, 407, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("First"));
  SendDlgItemMessageA(record->window, 407, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Second"));
  SendDlgItemMessageA(record->window, 408, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Choice"));
  SendDlgItemMessageA(record->window, 408, CB_SETCURSEL, 0, 0);
  SetDlgItemTextA(record->window, 410, "12");
  // These are the ids of the template above. A control class the engine could not create would
  // show up here as a missing window, named by its id.
  for (int id : {401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 0x6100, 998}) {
    EXPECT_NE(GetDlgItem(record->window, id), 0u) << id;
  }
  // Messages still waiting, paints among them, are handled before the pictures are taken.
  PumpMessages();
  const char* keep = std::getenv("VOKA_PNG_DIR");
  // Without the variable the pictures are still written, into the fixture's home folder, because
  // the size checks below need them.
  std::string folder = keep != nullptr ? keep : home_.path();
  std::string dialog_png = folder + "/dialog_controls.png";
  std::string screen_png = folder + "/dialog_over_frame.png";
  ASSERT_TRUE(VokaWriteWindowPng(record->window, dialog_png.c_str()));
  ASSERT_TRUE(VokaWriteWindowPng(0, screen_png.c_str()));
  // The size only tells a real picture from an empty or broken file; what it shows is not
  // compared.
  EXPECT_GT(std::filesystem::file_size(dialog_png), 100u);
  EXPECT_GT(std::filesystem::file_size(screen_png), 100u);
  QELEndModelessDialog(record);
}

}  // namespace
