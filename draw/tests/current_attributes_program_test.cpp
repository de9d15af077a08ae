// The current drawing attributes in the drawing program: the settings'
// pen reaches the objects drawn after Apply Settings, after a settings
// file was read and after the Settings dialog changed a part of it, while
// Edit Objects restyles only the selection and leaves what new objects
// get.
#include "core/dialogs/tests/tab_dialog_driver.h"
#include "core/framework/window_table.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "draw/draw_settings.h"
#include "draw/settings_dialog.h"
#include "draw/tests/canvas_program.h"
#include "platform/test_agent.h"
#include "sketch/tools/settings_services.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/tools/length_fields.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSelectTool = 1000, kRectangleTool = 1003, kApplySettings = 1038, kEditObject = 1281;
constexpr int32_t kSettings = 1036, kReadSettings = 1037;
constexpr int32_t kUnitPopup = 0x7100;
constexpr int32_t kSettingsLineColour = 11008, kRed = 3;
constexpr LPARAM kPopupChoiceEvent = 1192;

class CurrentAttributesProgram : public EmptyCanvasProgramTest {
 protected:
  struct Pen {
    int32_t width;
    COLORREF colour;
  };
  // The pens of the rectangles, in drawing order.
  std::vector<Pen> Pens() {
    std::vector<Pen> out;
    WithSketchWindow(window_, [&](SketchWindowData* d) {
      for (int32_t i = 0; i < d->sketch->itemCount; ++i)
        if (d->sketch->items[i].type == kObjRect && d->sketch->items[i].rec &&
            !(d->sketch->items[i].flags & kItemDeleted))
          out.push_back(Pen{SkHeader(d->sketch, i)->penWidth, SkHeader(d->sketch, i)->penColor});
    });
    return out;
  }
  void Rectangle(int dx) {
    Tool(kRectangleTool);
    Drag(At(dx - 40, -30), At(dx + 40, 30));
  }
  // Answers the next message box with the button.
  void Answer(int button) {
    VokaAgentWhenWindow(nullptr, BoxTitle().c_str(),
                        [button](HWND box) { SendMessageA(box, WM_COMMAND, button, 0); });
  }
};

TEST_F(CurrentAttributesProgram, SettingsReachNewObjectsAndEditObjectsOnlyTheSelection) {
  GetDrawProgramSettings()->line.thickness.value = 30;
  GetDrawProgramSettings()->line.lineColour = RGB(255, 0, 0);
  Menu(kApplySettings);
  Rectangle(-120);
  std::vector<Pen> pens = Pens();
  ASSERT_EQ(pens.size(), 1u);
  EXPECT_EQ(pens[0].width, 30);
  EXPECT_EQ(pens[0].colour, RGB(255, 0, 0));
  // 1 pt for the selected rectangle only.
  Tool(kSelectTool);
  Menu(776);
  VokaAgentWhenWindow("#32770", nullptr, [](HWND d) {
    SendMessageA(GetDlgItem(d, kUnitPopup), QELM_POPUPSELECT, 3, 0);
    SetDlgItemTextA(d, kThicknessField, "1");
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Menu(kEditObject);
  EXPECT_EQ(VokaAgentFailures(), 0);
  Rectangle(60);
  pens = Pens();
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens[0].width, 10) << "the edited rectangle";
  EXPECT_EQ(pens[1].width, 30) << "a new one still takes the settings' pen";
  EXPECT_EQ(pens[1].colour, RGB(255, 0, 0));
}

// Options > Read Settings on an empty window: the file's pen is the pen
// of what is drawn next, not only after Apply Settings.
TEST_F(CurrentAttributesProgram, AReadSettingsFileGivesNewObjectsItsPen) {
  std::filesystem::create_directories(Doc("custom"));
  std::string path = Doc("custom/pen.cfg");
  DrawSettings saved = *GetDrawProgramSettings();
  GetDrawProgramSettings()->line.thickness.value = 30;
  GetDrawProgramSettings()->line.lineColour = RGB(255, 0, 0);
  ASSERT_EQ(WriteSettingsFile(path.c_str()), 1);
  *GetDrawProgramSettings() = saved;
  VokaAgentWhenWindow(nullptr, nullptr, [path](HWND d) {
    SetDlgItemTextA(d, edt1, path.c_str());
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Answer(IDOK);  // "... are now active."
  Menu(kReadSettings);
  EXPECT_EQ(VokaAgentFailures(), 0);
  Rectangle(0);
  std::vector<Pen> pens = Pens();
  ASSERT_EQ(pens.size(), 1u);
  EXPECT_EQ(pens[0].width, 30);
  EXPECT_EQ(pens[0].colour, RGB(255, 0, 0));
}

// The Settings dialog with only the line colour changed: new objects take
// the new colour and keep the settings' thickness.
TEST_F(CurrentAttributesProgram, ANewColourInTheSettingsKeepsTheirThickness) {
  GetDrawProgramSettings()->line.thickness.value = 30;
  Menu(kApplySettings);
  VokaAgentWhenWindow(nullptr, nullptr, [](HWND d) {
    ASSERT_TRUE(GoToTabPage(d, kSettingsPageLineFill));
    QELPopupSetCurrent(qelRecordOfWindow(d), kSettingsLineColour, kRed);
    SendMessageA(d, WM_COMMAND, static_cast<WPARAM>(kSettingsLineColour + kRed), kPopupChoiceEvent);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  Answer(IDNO);  // "Apply changes to sketch?"
  Menu(kSettings);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(GetDrawProgramSettings()->line.lineColour, RGB(255, 0, 0)) << "the dialog took the colour";
  Rectangle(0);
  std::vector<Pen> pens = Pens();
  ASSERT_EQ(pens.size(), 1u);
  EXPECT_EQ(pens[0].colour, RGB(255, 0, 0));
  EXPECT_EQ(pens[0].width, 30);
}

}  // namespace
