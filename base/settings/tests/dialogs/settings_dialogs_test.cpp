// The Settings, Form Defaults and Ruler Settings dialogs driven in the
// running program as a user would: lengths in ruler units, refused values
// that keep the page, the file buttons and what reaches the program.
#include "base/shell/form_window_events.h"
#include "base/shell/menu_commands.h"
#include "base/shell/menu_states.h"
#include "base/shell/zoom_window.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/formedit/focus_frame.h"
#include "base/formedit/form_rulers.h"
#include "base/formedit/object_commands.h"
#include "base/formedit/table_editing.h"
#include "base/forms/box_display.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "vokalib/corelib/structure_display.h"
#include "base/print/header_footer.h"
#include "base/settings/settings_dialogs.h"
#include "base/settings/settings_store.h"
#include "base/settings/window_preferences.h"
#include "base/settings/window_settings.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/menus/popup_control.h"
#include "core/menus/popup_control_calls.h"
#include "core/styledtext/edit_text.h"
#include "platform/test_agent.h"
#include "core/dialogs/tests/tab_dialog_driver.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Starts the program on a database and drives a dialog through messages. dialog_ is set when a
// queued step begins, so Press, Type, Text and the other helpers that use it belong inside a step.
class SettingsDialogs : public BaseProgramTest {
 protected:
  void SetUp() override {
    BaseProgramTest::SetUp();
    ASSERT_EQ(Start(Database("a.db")), 1);
    ASSERT_FALSE(Windows().empty());
    window_ = Windows()[0];
    SetCurFormWindow(window_);
    // Both dialogs reopen on the page last used; the reset makes the tests independent of their
    // order.
    SetLastSettingsDialogPageForTest(0);
    SetLastFormDefaultsPageForTest(0);
    VokaTestAgentEnable(true);
  }
  // Sets the ruler units of the form window.
  void Units(int32_t units) {
    // The push gives access to the window's record and the pop ends it, so r is not touched after
    // the pop.
    FormWindowRecord* r = PushFormWindow(window_);
    ASSERT_NE(r, nullptr);
    r->rulers.units = units;
    PopFormWindow(r);
  }
  // Queues a step that finds the open dialog whose title starts with the
  // prefix and works on it.
  void When(const std::string& prefix, std::function<void()> step) {
    // The prefix and the step are captured by value, since When has returned by the time they are
    // used.
    VokaAgentAddStep([this, prefix, step] {
      HWND found = 0;
      for (const VokaWindowInfo& w : VokaAgentListWindows(0)) {
        // A match at position 0 means that the title starts with the prefix; the rest of a title
        // may be a file name, which the tests change.
        if (w.text.rfind(prefix, 0) == 0) found = w.hwnd;
      }
      ASSERT_NE(found, 0u) << prefix << " is open";
      dialog_ = found;
      step();
    });
  }
  // OK of the Form Defaults dialog with the information dialog answered.
  void OkWithInformation(int answer) {
    // The answer is queued before OK is pressed: SendMessageA returns only after the dialog has
    // handled OK, and by then the information dialog must have been answered.
    VokaAgentWhenWindow(nullptr, "Form Defaults Information", [answer](HWND info) {
      SendMessageA(info, WM_COMMAND, static_cast<WPARAM>(answer), 0);
    });
    Press(IDOK);
  }
  // False when the current page refuses to be left, as it does with an invalid value.
  bool GoTo(int32_t page) { return GoToTabPage(dialog_, page); }
  void Type(int32_t id, const char* text) { TypeIntoItem(dialog_, id, text); }
  void Notify(int32_t id, int32_t code) { SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, code), 0); }
  void Choose(int32_t popup, int32_t entry) {
    // The chosen entry is added to the popup's id, so entry 4 of popup 13824 arrives as 13828; the
    // event code travels in the last parameter.
    SendMessageA(dialog_, WM_COMMAND, static_cast<WPARAM>(popup + entry), kPopupChoiceEvent);
  }
  void Press(int32_t id) { SendMessageA(dialog_, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  std::string Text(int32_t id) {
    char t[64] = {};
    GetDlgItemTextA(dialog_, id, t, sizeof t);
    return t;
  }
  std::string Title() {
    char t[300] = {};
    GetWindowTextA(dialog_, t, sizeof t);
    return t;
  }
  QELWindowRecord* Dialog() { return qelRecordOfWindow(dialog_); }

  QELWindowRecord* window_ = nullptr;
  HWND dialog_ = 0;
};

// Pages count from 0.
constexpr int32_t kPrintPage = 2;
constexpr int32_t kHeaderFooterPage = 3;
constexpr int32_t kChemPage = 4;

TEST_F(SettingsDialogs, AMarginShowsInCentimetresAndATypedValueIsStoredInVirtualUnits) {
  Units(1);
  // 540 units are 1.905 cm and show as 1.91. The typed 2 cm is 566.9 units and is stored as 566.
  GetFormDefaults()->leftMargin = 540;
  std::string shown;
  When("Form Defaults - ", [&] {
    ASSERT_TRUE(GoTo(kPrintPage));
    // Read before typing, as the typed text replaces it; the comparison waits until the dialog has
    // closed.
    shown = Text(10008);
    Type(10008, "2");
    OkWithInformation(IDOK);
  });
  EXPECT_EQ(DoFormDefaultsDialog(window_), 1);
  EXPECT_EQ(shown, "1.91");
  EXPECT_EQ(GetFormDefaults()->leftMargin, 566);
}

TEST_F(SettingsDialogs, ABondLengthOfATenthOfAnInchIsRefusedAndElevenHundredthsAccepted) {
  Units(2);
  std::string first;
  When("Form Defaults - ", [&] {
    ASSERT_TRUE(GoTo(kChemPage));
    // Entry 4 of this popup stands for the stored value 1, which is checked at the end.
    Choose(13824, 4);  // "Defaults (scaled)": the bond length counts
    // 0.1 inch is 72 units and is refused; 0.11 inch is 79.2 units, cut to 79, and passes.
    Type(323, "0.1");
    OkWithInformation(IDOK);
    // The messages are taken now, so that they belong to the first OK and not to the second.
    first = Messages();
    ASSERT_NE(qelRecordOfWindow(dialog_), nullptr) << "the dialog stays open";
    Type(323, "0.11");
    OkWithInformation(IDOK);
  });
  EXPECT_EQ(DoFormDefaultsDialog(window_), 1);
  EXPECT_NE(first.find("Invalid bond length"), std::string::npos) << first;
  EXPECT_EQ(GetFormDefaults()->bondLen, 79);
  EXPECT_EQ(GetFormDefaults()->bondScale, 1);
}

TEST_F(SettingsDialogs, CancelInTheInformationDialogKeepsTheFormDefaultsDialogAndItsChanges) {
  Units(2);
  int32_t before = GetFormDefaults()->topMargin;
  std::string kept;
  When("Form Defaults - ", [&] {
    ASSERT_TRUE(GoTo(kPrintPage));
    Type(10010, "1.5");
    // This Cancel closes just the information dialog. The typed text must survive it, and the
    // second Cancel then discards the change and makes the dialog return 0.
    OkWithInformation(IDCANCEL);
    kept = Text(10010);
    Press(IDCANCEL);
  });
  EXPECT_EQ(DoFormDefaultsDialog(window_), 0);
  EXPECT_EQ(kept, "1.5");
  EXPECT_EQ(GetFormDefaults()->topMargin, before) << "Cancel discards";
}

TEST_F(SettingsDialogs, DecimalPlacesStepNeitherBelowAutoNorAboveTwenty) {
  GetFormDefaults()->decimalPlaces = -1;
  std::string down, up;
  When("Form Defaults - ", [&] {
    EXPECT_EQ(Text(10018), "Auto");
    // 1542 steps the number down and 1541 steps it up. Down from -1, shown as Auto, must stay at
    // Auto, and up from 20 must stay at 20.
    Notify(10018, 1542);
    down = Text(10018);
    Type(10018, "20");
    Notify(10018, 1541);
    up = Text(10018);
    OkWithInformation(IDOK);
  });
  EXPECT_EQ(DoFormDefaultsDialog(window_), 1);
  EXPECT_EQ(down, "Auto");
  EXPECT_EQ(up, "20");
  EXPECT_EQ(GetFormDefaults()->decimalPlaces, 20);
}

TEST_F(SettingsDialogs, ReadingAFileThatDoesNotOpenChangesNothing) {
  // 999 is a marker: had the failed read first filled in the defaults, it would be gone.
  GetFormDefaults()->leftMargin = 999;
  std::string file = GetCurrentFormDefaultsFileName();
  // Starts at -1 so that a step that did not run is not taken for the expected 0.
  int read = -1;
  When("Form Defaults - ", [&] {
    read = ReadFormDefaultsFrom(Dialog(), 0, Doc("missing.cfg").c_str());
    Press(IDCANCEL);
  });
  DoFormDefaultsDialog(window_);
  EXPECT_EQ(read, 0);
  EXPECT_EQ(GetFormDefaults()->leftMargin, 999) << "the defaults were not put in";
  EXPECT_EQ(GetCurrentFormDefaultsFileName(), file);
}

TEST_F(SettingsDialogs, SaveAsThenReadBringsTheFormDefaultsBack) {
  std::string saved = Doc("mine.cfg");
  When("Form Defaults - ", [&] {
    ASSERT_TRUE(GoTo(kPrintPage));
    Type(10009, "1");
    // Leaving the page moves the typed text into the dialog's values; the save that follows works
    // from those.
    ASSERT_TRUE(GoTo(0)) << "the page is stored when it is left";
    ASSERT_EQ(SaveFormDefaultsAs(Dialog(), saved.c_str()), 1);
    Press(IDCANCEL);
  });
  DoFormDefaultsDialog(window_);
  EXPECT_EQ(GetFormDefaults()->rightMargin, 720) << "Save As also replaces the form defaults";
  // Spoils the value in memory, so the 720 at the end can only have come from the file. It also
  // shows that Cancel does not undo a read.
  GetFormDefaults()->rightMargin = 5;
  When("Form Defaults - ", [&] {
    ASSERT_EQ(ReadFormDefaultsFrom(Dialog(), 0, saved.c_str()), 1);
    EXPECT_EQ(Title(), "Form Defaults - " + saved);
    Press(IDCANCEL);
  });
  DoFormDefaultsDialog(window_);
  EXPECT_EQ(GetFormDefaults()->rightMargin, 720);
}

TEST_F(SettingsDialogs, TheSettingsTitleFollowsSaveAsAndCancelKeepsWhatWasSaved) {
  std::string saved = Doc("settings.cfg");
  std::string before, after;
  // The button flips the flag, so the expected result is worked out from the starting value and
  // not assumed.
  int32_t showErrors = GetSessionSettings()->showHostErrors;
  When("Settings - ", [&] {
    before = Title();
    Press(125);  // "Show host errors"
    // Saving also takes the dialog's values into the program settings. That is why the flag is
    // changed below although Cancel makes the dialog return 0.
    ASSERT_EQ(SaveSettingsAs(Dialog(), saved.c_str()), 1);
    after = Title();
    Press(IDCANCEL);
  });
  EXPECT_EQ(DoSettingsDialog(window_), 0);
  EXPECT_EQ(before, std::string("Settings - ") + "vokabase.cfg");
  EXPECT_EQ(after, "Settings - " + saved);
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(GetSessionSettings()->showHostErrors, showErrors ? 0 : 1);
}

TEST_F(SettingsDialogs, AnInvalidDisplacementKeepsTheSearchPage) {
  // Switches the use of the displacement value on, so that the field counts when the page is
  // checked.
  GetSessionSettings()->maxAtomDisplace = 1;
  std::string said;
  // Starts as true so that the check below fails if the step does not run.
  bool left = true;
  When("Settings - ", [&] {
    ASSERT_TRUE(GoTo(1));
    Type(227, "-2");
    // Queued before the page change, because the message box holds up GoTo until it is answered.
    AnswerBox(IDOK, &said);
    left = GoTo(0);
    Type(227, "0.25");
    Press(IDOK);
  });
  EXPECT_EQ(DoSettingsDialog(window_), 1);
  EXPECT_FALSE(left);
  EXPECT_EQ(said, "Invalid Max. atomic displacement");
  EXPECT_DOUBLE_EQ(GetSessionSettings()->atomDisplaceVal, 0.25);
}

TEST_F(SettingsDialogs, AtomMapChoicesReachTheFormWindowOfTheirMode) {
  When("Settings - ", [&] {
    // Entries count from 1 and the stored values from 0, so entry 2 means on, entry 3 of the
    // centres is stored as 2 and entry 1 means off.
    ASSERT_TRUE(GoTo(2));
    Choose(18176, 2);  // Query maps on
    Choose(18944, 3);  // Query centres thickened
    Choose(19712, 1);  // Query inversion off
    Press(IDOK);
  });
  ASSERT_EQ(DoSettingsDialog(window_), 1);
  EXPECT_EQ(GetSessionSettings()->qReactingCenters, 2);
  FormWindowRecord* r = PushFormWindow(window_);
  ASSERT_NE(r, nullptr);
  // Copied before the pop, which ends the use of the record.
  int32_t mode = r->mode;
  PopFormWindow(r);
  // The query settings concern a window in mode 1. In another mode the check of the stored record
  // above is all that this test proves.
  if (mode == 1) {
    EXPECT_EQ(GetFormWindowShowAtomMapsForTest(), 1);
    EXPECT_EQ(GetFormWindowReactingCentresForTest(), 2);
    EXPECT_EQ(GetFormWindowShowInversionForTest(), 0);
    EXPECT_EQ(GetPreferenceRxnCenterDisplayForTest(), 2) << "the callback handed them on";
  }
}

TEST_F(SettingsDialogs, WindowFlagsFollowTheModeInTheRecord) {
  ProgramSettings* s = GetSessionSettings();
  // The two groups differ in maps and centres, so taking the wrong one would show.
  s->qAtomAtomMaps = 1, s->qReactingCenters = 3, s->qInversion = 1;
  s->uAtomAtomMaps = 0, s->uReactingCenters = 1, s->uInversion = 1;
  struct Case {
    int32_t mode, maps, centres, inversion;
  };
  // Mode 1 takes the q values and mode 3 the u values; mode 0 takes neither and switches all three
  // off.
  const Case cases[] = {{1, 1, 3, 1}, {3, 0, 1, 1}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    FormWindowRecord* r = PushFormWindow(window_);
    ASSERT_NE(r, nullptr);
    // The mode is set and the record popped before SetWindowAtomMapFlags, which has no argument
    // and finds the window by itself.
    r->mode = c.mode;
    PopFormWindow(r);
    SetWindowAtomMapFlags();
    EXPECT_EQ(GetFormWindowShowAtomMapsForTest(), c.maps) << c.mode;
    EXPECT_EQ(GetFormWindowReactingCentresForTest(), c.centres) << c.mode;
    EXPECT_EQ(GetFormWindowShowInversionForTest(), c.inversion) << c.mode;
  }
  // The last case left the window flags at 0, and the callback must pass those on to the
  // preferences.
  WindowSettingsCallback();
  EXPECT_EQ(GetPreferenceShowMapsForTest(), 0);
  EXPECT_EQ(GetPreferenceShowMarksForTest(), 0);
}

// Clearly red pixels where the page's frame control was placed, after a
// full repaint.
int RedPixelsAt(HWND dialog, int32_t frame) {
  // RDW_UPDATENOW paints before the call returns; otherwise the pixels read below could be old
  // ones.
  RedrawWindow(dialog, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, frame), &r);
  // GetWindowRect gives screen coordinates, while GetPixel on the dialog's context needs client
  // ones. The rectangle is converted as its two corner points.
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(dialog);
  int red = 0;
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // The limits let slightly blended edge pixels count. A pixel that cannot be read comes back
      // as CLR_INVALID, whose green and blue parts are 255, so it is not counted.
      red += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
    }
  ReleaseDC(dialog, dc);
  return red;
}

// Gives an empty string for no text, and leaves the handle with its owner.
std::string PlainText(EditTextHandle text) {
  if (text == 0) return "";
  char buffer[256] = "";
  QELEditTextToStr(text, buffer, sizeof buffer);
  return buffer;
}

TEST_F(SettingsDialogs, TheHeaderFooterPageOffersItsFieldsAndColoursAndEditsTheDefaultsTexts) {
  // Red, as the low byte is the red part. Item 1 is the centre header, and the red pixels searched
  // for later come from this X.
  HeaderFooterEntry centre{QELEditTextFromStr("X", nullptr, 0, 0), 0x0000FF};
  SetHeaderFooterItem(GetFormDefaults()->headerFooter, 1, &centre);
  int32_t fields = 0, colours = 0;
  int redCentre = 0;
  When("Form Defaults - ", [&] {
    ASSERT_TRUE(GoTo(kHeaderFooterPage));
    fields = static_cast<int32_t>(SendDlgItemMessageA(dialog_, 29184, QELM_POPUPCOUNT, 0, 0));
    colours = static_cast<int32_t>(SendDlgItemMessageA(dialog_, 16128, QELM_POPUPCOUNT, 0, 0));
    // Counted before the areas are changed, while the centre header is still the only text this
    // test has coloured.
    redCentre = RedPixelsAt(dialog_, 31);
    // Tab edits the next area: the right header. The fifth field goes in
    // by Apply, then the colour popup makes it blue.
    SendMessageA(dialog_, 1168, 0, 0);
    SendMessageA(dialog_, 1168, 0, 0);
    SendDlgItemMessageA(dialog_, 29184, QELM_POPUPSELECT, 5, 0);
    Press(36);
    SendDlgItemMessageA(dialog_, 16128, QELM_POPUPSELECT, 5, 0);
    OkWithInformation(IDOK);
  });
  EXPECT_EQ(DoFormDefaultsDialog(window_), 1);
  EXPECT_EQ(fields, 8);
  EXPECT_EQ(colours, 9);
  EXPECT_GT(redCentre, 0) << "the centre header's X is drawn in its colour";
  const HeaderFooterEntry* texts = GetFormDefaults()->headerFooter;
  EXPECT_EQ(PlainText(texts[1].text), "X");
  EXPECT_EQ(PlainText(texts[2].text), "&[Starting Context]");
  EXPECT_EQ(texts[2].color, 0xFF0000u);
  // After OK the working copy must hold no handles: the texts now belong to the form defaults, and
  // a handle kept in both places could be deleted twice.
  for (int32_t i = 0; i < kHeaderFooterCount; ++i) EXPECT_EQ(HeaderFooterWorkCopyForTest()[i].text, 0u) << i;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(SettingsDialogs, RulerSettingsGoToTheRulerAndTheProgramSettings) {
  // The record stays pushed while the dialog runs, since the dialog is given both the record and
  // its work rectangle.
  FormWindowRecord* r = PushFormWindow(window_);
  ASSERT_NE(r, nullptr);
  When("Ruler Settings", [&] {
    Press(10);           // centimetres
    Press(8);            // show
    // The entries run 1, 2, 4, 5, so the fourth is 5 divisions.
    Choose(9472, 4);     // 5 divisions
    Press(IDOK);
  });
  // Still the old value: When has only queued the step, and the button is pressed once the dialog
  // opens in the next call.
  int32_t show = CurrentRulerState()->show;
  EXPECT_EQ(DoRulerSettingsDialog(window_, r, &r->workRect), 1);
  EXPECT_EQ(CurrentRulerState()->units, 1);
  EXPECT_EQ(CurrentRulerState()->divisions, 5);
  EXPECT_EQ(CurrentRulerState()->show, show ? 0 : 1);
  // The ruler state is checked before this pop and the stored settings after it, as the latter do
  // not depend on the window.
  PopFormWindow(r);
  EXPECT_EQ(GetSessionSettings()->rulerUnits, 1);
  EXPECT_EQ(GetSessionSettings()->rulerDivisions, 5);
  EXPECT_EQ(GetSessionSettings()->rulerShow, show ? 0 : 1);
}

}  // namespace
