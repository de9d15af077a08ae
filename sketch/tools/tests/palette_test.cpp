// The tool palette of a window and choosing tools through it: the first
// pressed button, the top bar's places, popup alternatives, dialogs that
// stay open, template tools, the rotate switch and the modal tool.
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/palette.h"

#include "platform/test_agent.h"

#include "core/controls/palettes.h"
#include "core/files/directories.h"
#include "sketch/residues/sequence_types.h"
#include "sketch/model/obj_factory.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/tools/template_windows.h"
#include "sketch/tools/text_tool_press.h"
#include "sketch/tools/rotate_tools.h"
#include "sketch/tools/rotation_centre.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tests/canvas_fixture.h"
#include "sketch/tools/tool_choice.h"
#include "sketch/view/window_data_access.h"

namespace {

// "Reset to Select tool after using another tool" as the settings leave it.
void SetResetToolMode(int on) {
  SkDrawSettings s = *GetDrawSettings();
  s.resetMode = on;
  StoreDrawSettings(&s);
}

class Palette : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    BuildPaletteTable();
    LayoutTopButtonBar(window.record(), window.data(), 0);
    CreatePaletteButtons(window.record(), window.data());
  }
  void TearDown() override {
    DestroyPaletteButtons();
    SetResetToolMode(0);
    SetModalTool(0);
    SetPickedTemplate(nullptr, nullptr);
    CloseAttachDataDialog(0, 0);
    CanvasTest::TearDown();
  }
  int32_t Tool() { return window.data()->toolId; }
  int Pushed(int32_t index) {
    int32_t pushed = 0;
    QELGetPaletteButtonState(GetPaletteButtonWindow(index), kQELPalettePushedLook, &pushed);
    return pushed;
  }
};

TEST_F(Palette, NewWindowHasLassoSelectPushed) {
  EXPECT_EQ(GetPressedPaletteButton(), 15);
  EXPECT_EQ(GetPressedPaletteTool(), 1128);
  EXPECT_EQ(Tool(), 1000);
  EXPECT_EQ(window.data()->lassoMode, 1);
  // The column: 25-pixel buttons from (2, 33).
  RECT r{};
  GetPaletteButtonRect(GetPaletteButtonWindow(29), &r);
  EXPECT_EQ(r.top, 33 + 14 * 25);
  EXPECT_EQ(GetPaletteWidth(), 29);
}

TEST_F(Palette, TopBarKeepsTheHiddenTransferPlace) {
  RECT r{};
  GetPaletteButtonRect(GetPaletteButtonWindow(2), &r);
  EXPECT_EQ(r.left, 33);
  EXPECT_EQ(r.right, 58);
  EXPECT_EQ(GetPaletteButtonWindow(1), HWND(0));
  EXPECT_FALSE(IsWindowVisible(GetPaletteButtonWindow(0)));
  EXPECT_EQ(GetTopBarHeight(), 29);
}

TEST_F(Palette, PopupAlternativeIsShownButNotSearched) {
  SelectTool(window.record(), 1015, 19);
  EXPECT_EQ(Tool(), 1015);
  EXPECT_EQ(GetPaletteButtonTool(19), 1015);
  EXPECT_EQ(FindPaletteButtonByTool(1015), -1);
  EXPECT_EQ(FindPaletteButtonByTool(1014), 19);
  EXPECT_EQ(GetPressedPaletteButton(), 19);
  EXPECT_FALSE(Pushed(15));
  EXPECT_EQ(window.data()->previousButton, 15);
}

TEST_F(Palette, QueriesWithoutTableAnswerNone) {
  DestroyPaletteButtons();
  EXPECT_EQ(GetPressedPaletteButton(), -1);
  EXPECT_EQ(GetPaletteButtonTool(19), 0);
  EXPECT_EQ(FindPaletteButtonByTool(1014), -1);
  // A window without palette still takes its tool.
  SelectTool(window.record(), 1003, 29);
  EXPECT_EQ(Tool(), 1003);
}

TEST_F(Palette, TextLeavesAttachDataOpenOtherToolsCloseIt) {
  window.data()->toolId = 1010;
  ASSERT_EQ(AttachDataToolChanged(1010, 1), 1);
  ASSERT_NE(GetAttachDataState(), nullptr);
  SelectTool(window.record(), 1010, 27);
  EXPECT_NE(GetAttachDataState(), nullptr);
  SelectTool(window.record(), 1003, 29);
  EXPECT_EQ(GetAttachDataState(), nullptr);
}

// Attach Data from the Object menu hands the window to the Text tool and
// pushes its button: the Text tool's presses pick what the data goes on.
TEST_F(Palette, AttachDataFromTheMenuChoosesTheTextTool) {
  SelectTool(window.record(), 1003, 29);
  ASSERT_EQ(Tool(), 1003);
  AttachDataToObjects(sketch());
  EXPECT_EQ(Tool(), 1010);
  EXPECT_TRUE(Pushed(27));
  EXPECT_FALSE(Pushed(29));
}

TEST_F(Palette, AButtonReportTakesItsToolWhenNoDialogStaysOpen) {
  // The refusal while the data dialog keeps an invalid name is tested with
  // the Attach Data dialog itself.
  HWND rect = GetPaletteButtonWindow(29);
  HandlePaletteChoice(window.record(), 1003, rect);
  EXPECT_EQ(Tool(), 1003);
  EXPECT_EQ(window.data()->paletteTool, 1003);
}

TEST_F(Palette, LassoAndRotateChoicesSetTheirFlags) {
  SelectTool(window.record(), 1000, 15);
  EXPECT_EQ(window.data()->lassoMode, 0);
  SelectTool(window.record(), 1129, 16);
  EXPECT_EQ(Tool(), 1001);
  EXPECT_EQ(window.data()->rotate3D, 1);
  SelectTool(window.record(), 1001, 16);
  EXPECT_EQ(window.data()->rotate3D, 0);
  EXPECT_EQ(IsRotationCentreShownForTest(), 1);
}

TEST_F(Palette, ThreeDRotateDeselectsAndHidesTheMark) {
  int32_t r = AddRectObj(sketch(), {100, 100, 300, 300});
  SelectTool(window.record(), 1001, 16);
  SelectSketchObject(sketch(), r);
  Set3DRotateFlag(1);
  EXPECT_FALSE(sketch()->items[r].flags & kItemSelected);
  EXPECT_EQ(IsRotationCentreShownForTest(), 0);
  EXPECT_EQ(GetEffectiveTool(), 1004);
  // With another tool only the flag changes.
  SelectTool(window.record(), 1003, 29);
  SelectSketchObject(sketch(), r);
  Set3DRotateFlag(0);
  EXPECT_TRUE(sketch()->items[r].flags & kItemSelected);
}

TEST_F(Palette, DrawPreviousTemplateTakesThePickedTemplate) {
  SelectToolById(1026);
  EXPECT_EQ(Tool(), 1000);
  SetPickedTemplate(NewSketch(2), NewSketch(2));
  SelectToolById(1026);
  EXPECT_EQ(Tool(), 1026);
  EXPECT_EQ(GetToolTemplateNumber(), -2);
  EXPECT_EQ(GetPickedTemplate(), nullptr);
  EXPECT_EQ(IsPickedTemplateUsed(), 1);
  EXPECT_TRUE(Pushed(4));
}

TEST_F(Palette, MissingTemplateDeclinedKeepsTheToolAndItsButton) {
  int before = VokaMessageBoxHeadlessCount();
  SelectTool(window.record(), 1003, 29);
  // The template directory chooser is offered once and declined.
  VokaTestAgentEnable(true);
  VokaAgentReset();
  VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { VokaAgentCommand(box, IDCANCEL); });
  SelectTool(window.record(), 1027, 5);
  EXPECT_EQ(VokaAgentPendingSteps(), 0u);
  EXPECT_EQ(VokaAgentFailures(), 0);
  VokaAgentReset();
  VokaTestAgentEnable(false);
  EXPECT_EQ(Tool(), 1003);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before);
  // The palette shows the button of the tool that is current.
  EXPECT_EQ(GetPressedPaletteButton(), 29);
}

TEST_F(Palette, MissingTemplateFromSelectEndsWithSelect) {
  SelectTool(window.record(), 1027, 5);
  EXPECT_EQ(Tool(), 1000);
  EXPECT_EQ(GetPressedPaletteButton(), 15);
}

TEST_F(Palette, OpenLastTemplatePageWithoutWindowShowsTheHint) {
  int before = VokaMessageBoxHeadlessCount();
  SelectToolById(1025);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before + 1);
  EXPECT_EQ(Tool(), 1000);
}

TEST_F(Palette, SequenceShapeNeedsASequence) {
  // The Sequence tool it falls back to needs the current type's map.
  QELSetDirStr(VOKA_SOURCE_ROOT "/sketch/residues/templates/", kQELDirTemplate);
  InitSequenceTypes();
  int before = VokaMessageBoxHeadlessCount();
  SelectToolById(1113);
  EXPECT_EQ(VokaMessageBoxHeadlessCount(), before + 1);
  EXPECT_EQ(Tool(), 1110);
  EXPECT_EQ(GetPressedPaletteButton(), 25);
  FreeSequenceTypes();
}

TEST_F(Palette, ResetModeReturnsToTheDefaultButtonAfterDrawingTools) {
  SetResetToolMode(1);
  const struct {
    int32_t tool, button, after;
  } rows[] = {{1003, 29, 1000}, {1010, 27, 1010}, {1001, 16, 1001}, {1014, 19, 1000}};
  for (const auto& row : rows) {
    SelectTool(window.record(), row.tool, row.button);
    ResetToolAfterAction();
    EXPECT_EQ(Tool(), row.after) << row.tool;
  }
  SelectTool(window.record(), 1003, 29);
  SetModalTool(1130);
  ResetToolAfterAction();
  EXPECT_EQ(Tool(), 1003);
}

TEST_F(Palette, ActiveToolIsTheModalOne) {
  SelectTool(window.record(), 1003, 29);
  SetModalTool(1130);
  EXPECT_EQ(GetActiveTool(), 1130);
  SetModalTool(0);
  EXPECT_EQ(GetActiveTool(), 1003);
}

}  // namespace
