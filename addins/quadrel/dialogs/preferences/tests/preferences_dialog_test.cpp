// The preference dialogs answered through the test agent: a fresh
// profile, what OK writes, the toolbar key of the add-in manager's file,
// the Excel program's version and the font chosen in the host's Font
// dialog.
#include "addins/quadrel/dialogs/preferences/preferences_dialog.h"
#include "addins/quadrel/dialogs/preferences/profile_keys.h"

#include "addins/common/file_utilities.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/table_definition.h"
#include "addins/quadrel/tests/fake_host.h"
#include "platform/tests/pe_image.h"

#include "core/fontdialog/font_chooser.h"
#include "core/fontdialog/font_dialog.h"
#include "core/fonts/font_list.h"

#include "platform/choose_font.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/profile.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using quadrel::CPreferencesDlg;
using quadrel_test::FakeHost;

// Collects the text of each message box and answers IDOK without a window, so a test can count the
// reports and compare their wording. With realBoxes set the text is still collected, but the base
// class then shows the box, and the test must answer it through the agent or the call waits.
class TestApp : public quadrel::CQuadrelApp {
 public:
  std::vector<std::string> boxes;
  // The boxes are shown as the add-in shows them, for the test to answer.
  bool realBoxes = false;

 protected:
  int ShowMessageBox(const char* text, UINT style) override {
    // Recorded before a real box is shown, so the text is already in the list while that box is
    // up.
    boxes.emplace_back(text);
    if (realBoxes) return quadrel::CQuadrelApp::ShowMessageBox(text, style);
    return IDOK;
  }
};

// Gives each test its own profile file name and an app joined to the scripted host, with the test
// agent on. Tests run a dialog through Run, then compare what the steps saw and what the profile
// holds.
class Preferences : public ::testing::Test {
 protected:
  void SetUp() override {
    quadrel_test::TwoDatabases(host);
    app.SetModule(LoadLibrary("quadrel"));
    app.hostCallback = FakeHost::Callback;
    app.homeDb = app.currentDb = 1;
    // Only the name is made here and no key is written, so a test's first reads find none and fall
    // back on the defaults.
    profile = GetTempFileNameText() + ".ini";
    app.SetProfileName(profile.c_str());
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  void TearDown() override {
    // An agent failure fails the test here even if all the expectations in its body passed.
    EXPECT_EQ(VokaAgentFailures(), 0);
    VokaAgentReset();
    VokaTestAgentEnable(false);
    app.hostCallback = nullptr;
    DeleteFile(profile.c_str());
    // Files that a test creates must be added to this list, or they stay behind in the temporary
    // directory.
    for (const std::string& f : files) DeleteFile(f.c_str());
  }
  // Runs the dialog; the steps run in its loop and the last one ends it.
  INT_PTR Run(bool full, std::vector<std::function<void(HWND)>> steps) {
    CPreferencesDlg d(app, full);
    // The agent finds the dialog by this exact caption. With a wrong one the steps would not be
    // queued and nothing would end DoModal.
    const char* title = full ? "SAR Table Preferences" : "SAR Table 2.1 Preferences";
    // Registered before DoModal, which returns only once the dialog has ended. The handler queues
    // the steps instead of running them, so each runs on its own in the dialog's loop; the steps
    // are captured by copy and so outlive the handler.
    VokaAgentWhenWindow("#32770", title, [steps](HWND dlg) {
      for (const auto& s : steps) VokaAgentAddStep([s, dlg] { s(dlg); });
    });
    return d.DoModal();
  }
  static std::string Text(HWND dlg, int id) {
    // Text beyond 299 characters is cut to leave room for the terminator, so a longer path would
    // not compare equal.
    char text[300] = {0};
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
  }
  // Sends the notification straight to the dialog, not to the button, so a test that needs a radio
  // button or check box in a given state sets that first. SendMessage returns after the handler
  // has run, so the next line already sees its effect.
  static void Click(HWND dlg, int id) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dlg, id)));
  }
  int Profile(const char* section, const char* key) {
    // A missing key gives -99, which tells "never written" from a stored 0.
    return static_cast<int>(GetPrivateProfileInt(section, key, -99, profile.c_str()));
  }
  // Writes a small program image whose version block carries the given major version and returns
  // its path, so a version can be read without a real program.
  std::string Program(const std::string& name, uint16_t major) {
    // Listed before the file is written, so TearDown removes it even if the writing stops halfway.
    files.push_back(GetTempFileNameText() + name);
    std::vector<uint8_t> bytes = petest::PeImage(petest::VersionBlock(major, 0));
    FILE* f = VokaFileOpen(files.back().c_str(), "wb");
    if (f != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return files.back();
  }

  // Declared before app and therefore destroyed after it.
  FakeHost host;
  TestApp app;
  std::string profile;
  std::vector<std::string> files;
};

TEST_F(Preferences, AFreshProfileShowsTheDefaults) {
  // These start with values other than the expected ones, for example "?" where an empty text is
  // expected, so a step that never ran fails the checks below.
  std::string language, maximum, fixed, font;
  bool maximumOn = true, fixedOn = true, variable = false, prompt = false, add = false, footnotes = false;
  bool repeat = false, showQuery = false;
  int ifNoAbbreviation = -1, mappings = -1;
  std::string excel = "?", substituents = "?";
  Run(true, {[&](HWND dlg) {
    language = Text(dlg, 205);
    variable = IsDlgButtonChecked(dlg, 195) == BST_CHECKED;
    maximum = Text(dlg, 198);
    fixed = Text(dlg, 199);
    maximumOn = IsWindowEnabled(GetDlgItem(dlg, 198));
    fixedOn = IsWindowEnabled(GetDlgItem(dlg, 199));
    font = Text(dlg, 151);
    prompt = IsDlgButtonChecked(dlg, 166) == BST_CHECKED;
    add = IsDlgButtonChecked(dlg, 168) == BST_CHECKED;
    footnotes = IsDlgButtonChecked(dlg, 165) == BST_CHECKED;
    repeat = IsDlgButtonChecked(dlg, 206) == BST_CHECKED;
    showQuery = IsDlgButtonChecked(dlg, 242) == BST_CHECKED;
    ifNoAbbreviation = static_cast<int>(SendDlgItemMessageA(dlg, 164, CB_GETCURSEL, 0, 0));
    mappings = static_cast<int>(SendDlgItemMessageA(dlg, 211, CB_GETCURSEL, 0, 0));
    excel = Text(dlg, 244);
    substituents = Text(dlg, 179);
    // With VOKA_PNG_DIR set, a picture of the dialog is kept there for viewing; no expectation
    // depends on it. An existing directory only makes mkdir fail, which is ignored.
    if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
      mkdir(keep, 0755);
      VokaWriteWindowPng(dlg, (std::string(keep) + "/preferences.png").c_str());
    }
    Click(dlg, IDCANCEL);
  }});
  EXPECT_EQ(language, "English");
  EXPECT_TRUE(variable);
  // Heights are stored in tenths of a point and shown in points: the key table's default of 500
  // appears as 50.
  EXPECT_EQ(maximum, "50");
  EXPECT_EQ(fixed, "50");
  // With the variable height chosen, neither height box takes input, though both show a value.
  EXPECT_FALSE(maximumOn);
  EXPECT_FALSE(fixedOn);
  EXPECT_EQ(font, "Arial, 10 point");
  EXPECT_TRUE(prompt && add && footnotes);
  EXPECT_TRUE(repeat);
  EXPECT_TRUE(showQuery);
  EXPECT_EQ(ifNoAbbreviation, 0) << "Prompt for abbreviation";
  EXPECT_EQ(mappings, 0) << "First complete";
  EXPECT_EQ(excel, "");
  EXPECT_EQ(substituents, "");
  EXPECT_EQ(Profile(quadrel::kSarSection1, "MaximumRowHeight"), -99);  // Cancel writes nothing
}

TEST_F(Preferences, FixedHeightAndOkWriteTheModeAndTenthsOfAPoint) {
  // The maximum mode first, in the full dialog.
  EXPECT_EQ(Run(true, {[](HWND dlg) {
                  CheckRadioButton(dlg, 195, 197, 155);
                  Click(dlg, 155);
                  Click(dlg, IDOK);
                }}),
            IDOK);
  // The first dialog leaves 1 in the profile, so the 2 found after the second one proves that OK
  // replaced a stored mode and did not merely fill an empty key.
  EXPECT_EQ(Profile(quadrel::kSarSection1, "MaximumRowHeight"), 1);
  EXPECT_EQ(Run(false, {[](HWND dlg) {
                  CheckRadioButton(dlg, 195, 197, 197);
                  Click(dlg, 197);
                  // Typed in points and stored in tenths, so 30 is expected as 300 below.
                  SetDlgItemTextA(dlg, 198, "30");
                  CheckDlgButton(dlg, 206, BST_UNCHECKED);
                  Click(dlg, IDOK);
                }}),
            IDOK);
  EXPECT_EQ(Profile(quadrel::kSarSection1, "MaximumRowHeight"), 2);
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultRowOrientationRowHeight"), 300);
  // A column added afterwards does not repeat its data.
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultRepeatData"), 0);
  EXPECT_FALSE(quadrel::NewColumn(app.ProfileName()).repeat);
}

// The dialog has no owner; a height refused while the host's frame is the
// add-in's main window is still the dialog's message: the dialog takes no
// input under it, so a click on OK while the box is up neither ends the
// dialog nor writes the profile; Cancel with the height still wrong raises
// no further box while the dialog closes.
TEST_F(Preferences, AHeightMessageHoldsTheDialogSoAClickOnOkUnderItIsLost) {
  // A visible popup plays the host's frame, so that the owner of the message box can be told from
  // it.
  HWND frame = CreateWindow("STATIC", "VOKA/Base", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
  ASSERT_NE(frame, HWND{});
  app.mainWindow = frame;
  // The box has to be a real window here, because its owner, the disabled dialog and the lost
  // click can only be observed while it is up.
  app.realBoxes = true;
  HWND owner = 0;
  // Each of these starts as the opposite of what is expected, and writtenUnderBox starts at 0
  // where -99 is expected, so steps that did not run are noticed.
  BOOL enabledUnderBox = TRUE, clickTaken = TRUE, openAfter = FALSE;
  int writtenUnderBox = 0;
  EXPECT_EQ(Run(true, {[&](HWND dlg) {
              Click(dlg, 197);
              // Registered before the bad height is entered, because the box comes up inside the
              // SendMessage at the end of this step. The queued steps then run in order: click
              // under the box, close the box, look at the profile and cancel the dialog.
              VokaAgentWhenWindow("#32770", "VOKA SAR Table", [&, dlg](HWND box) {
                owner = GetWindow(box, GW_OWNER);
                enabledUnderBox = IsWindowEnabled(dlg);
                VokaAgentAddStep([&, dlg] {
                  RECT r;
                  GetWindowRect(GetDlgItem(dlg, IDOK), &r);
                  // The middle of the OK button, taken in screen coordinates and converted to the
                  // dialog's client area, which is where the click is aimed.
                  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                  ScreenToClient(dlg, &p);
                  clickTaken = VokaAgentClick(dlg, p.x, p.y, VOKA_BUTTON_LEFT);
                });
                // Posted, so the step returns before the box handles the message and closes.
                VokaAgentAddStep([box] { PostMessageA(box, WM_COMMAND, IDOK, 0); });
                VokaAgentAddStep([&, dlg] {
                  writtenUnderBox = Profile(quadrel::kSarSection1, "MaximumRowHeight");
                  // Read once the box is gone: had the click on OK been kept and delivered late,
                  // the dialog would be closed or the mode written by now.
                  openAfter = IsWindowVisible(dlg);
                  Click(dlg, IDCANCEL);
                });
              });
              // 500 points lies above the limit of 409 that the message names.
              SetDlgItemTextA(dlg, 199, "500");
              // Setting the text does not move the focus, so the notification that starts the
              // height check is sent by hand.
              SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(199, EN_KILLFOCUS),
                           static_cast<LPARAM>(GetDlgItem(dlg, 199)));
            }}),
            IDCANCEL);
  // Cleared before the window is destroyed, so the app does not keep a handle to a window that is
  // gone.
  app.mainWindow = 0;
  DestroyWindow(frame);
  EXPECT_NE(owner, frame);
  EXPECT_FALSE(enabledUnderBox);
  EXPECT_FALSE(clickTaken);
  EXPECT_TRUE(openAfter);
  EXPECT_EQ(writtenUnderBox, -99);
  // Exactly one entry: a second one would mean that Cancel had checked the height again.
  EXPECT_EQ(app.boxes, std::vector<std::string>{"Row height must be an integer value between 1 and 409 points."});
}

// Both dialogs belong to the host's frame: in front of it, with the frame
// taking no input while they are up.
TEST_F(Preferences, BothDialogsBelongToTheHostsFrame) {
  HWND frame = CreateWindow("STATIC", "VOKA/Base", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, 0, 0, 0, nullptr);
  ASSERT_NE(frame, HWND{});
  app.mainWindow = frame;
  for (bool full : {true, false}) {
    // Names the variant, full or short, in a failure message.
    SCOPED_TRACE(full);
    HWND owner = 0;
    BOOL frameEnabled = TRUE;
    Run(full, {[&](HWND dlg) {
      owner = GetWindow(dlg, GW_OWNER);
      frameEnabled = IsWindowEnabled(frame);
      Click(dlg, IDCANCEL);
    }});
    EXPECT_EQ(owner, frame);
    EXPECT_FALSE(frameEnabled);
    // The frame has to take input again once DoModal has returned, or the host would stay locked
    // after the dialog.
    EXPECT_TRUE(IsWindowEnabled(frame));
  }
  app.mainWindow = 0;
  DestroyWindow(frame);
}

TEST_F(Preferences, UncheckingTheToolbarButtonWritesZeroToTheAddInManagersFile) {
  Run(true, {[](HWND dlg) {
    CheckDlgButton(dlg, 241, BST_UNCHECKED);
    Click(dlg, IDOK);
  }});
  char value[8] = {0};
  // Read from the add-in manager's file and not from the test's profile. The empty default tells a
  // missing key from a written "0".
  GetPrivateProfileString("VOKAQuadrel", "DisplayToolbarButton", "", value, sizeof value, "vokaaim.ini");
  EXPECT_STREQ(value, "0");
  // Checking it again writes "1".
  bool shownUnchecked = true;
  Run(true, {[&](HWND dlg) {
    shownUnchecked = IsDlgButtonChecked(dlg, 241) == BST_UNCHECKED;
    CheckDlgButton(dlg, 241, BST_CHECKED);
    Click(dlg, IDOK);
  }});
  EXPECT_TRUE(shownUnchecked) << "the dialog shows the file's 0";
  GetPrivateProfileString("VOKAQuadrel", "DisplayToolbarButton", "", value, sizeof value, "vokaaim.ini");
  EXPECT_STREQ(value, "1");
  // A null value deletes the key. TearDown removes only the test's own files, so a key left in
  // this file would reach the tests that run later.
  WritePrivateProfileString("VOKAQuadrel", "DisplayToolbarButton", nullptr, "vokaaim.ini");
  // No Excel program named: the version of a fresh profile is written as it was.
  EXPECT_EQ(Profile(quadrel::kSarSection2, "ExcelVersion"), 0);
  // And the font the dialog showed, in tenths of a point: the columns added
  // afterwards take it.
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultFontSize"), 100);
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultFontStyle"), 0);
  EXPECT_EQ(quadrel::NewColumn(app.ProfileName()).fontSize, 100);
}

// Help opens the add-in's help at the preferences topic.
TEST_F(Preferences, HelpOpensThePreferencesTopic) {
  // Forgets earlier requests, so that one left by another test is not taken for this one's.
  VokaResetHelpRequests();
  bool helpBeforeClick = true;
  Run(true, {[&](HWND dlg) {
    VokaHelpRequest none;
    // Asked before the click, to show that opening the dialog does not request help by itself.
    helpBeforeClick = VokaLastHelpRequest(&none);
    Click(dlg, 243);
    Click(dlg, IDCANCEL);
  }});
  EXPECT_FALSE(helpBeforeClick) << "only the button asks for help";
  VokaHelpRequest r;
  ASSERT_TRUE(VokaLastHelpRequest(&r));
  EXPECT_EQ(r.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(r.data, 9009u);
}

TEST_F(Preferences, ExcelEightPassesAndNineIsReported) {
  // Checks the reading of the version by itself; the dialog below is given only the program of
  // version 9.
  EXPECT_EQ(quadrel::ProgramMajorVersion(Program("excel.exe", 8).c_str()), 8);
  std::string nine = Program("excel9.exe", 9);
  Run(true, {[&](HWND dlg) {
    SetDlgItemTextA(dlg, 244, nine.c_str());
    // Registered before the click on 245, since the box opens while that click is being handled
    // and has to be cancelled before the step can go on.
    VokaAgentWhenWindow("#32770", nullptr, [](HWND box) { PostMessageA(box, WM_COMMAND, IDCANCEL, 0); });
    Click(dlg, 245);  // the box is cancelled: the typed path is read
    Click(dlg, IDOK);
  }});
  // TestApp answers the report with IDOK and shows no window, so no agent step is needed for it.
  ASSERT_EQ(app.boxes.size(), 1u);
  // Compares only the first 40 characters, which leaves the rest of the wording free to change.
  EXPECT_EQ(app.boxes[0].compare(0, 40, "The version of Excel you selected is not"), 0);
  EXPECT_EQ(app.lastCategory, 1) << "a general error";
  // The report does not hold up OK: the version found is written all the same.
  EXPECT_EQ(Profile(quadrel::kSarSection2, "ExcelVersion"), 9);
}

// The host program's Font dialog answers ChooseFont, as the core's
// start-up arranges in the programs that load the add-in.
class PreferencesFont : public Preferences {
 protected:
  void SetUp() override {
    // The base comes first; the font list is built before the chooser that may need it is
    // installed.
    Preferences::SetUp();
    QELBuildFontList();
    // The chooser installed until now is kept, so TearDown can put it back for the tests that
    // follow.
    before = VokaSetFontChooser(QELChooseFont);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the chooser goes before the lists are freed, so no font request can
    // reach it without them.
    VokaSetFontChooser(before);
    QELFreeFontLists();
    Preferences::TearDown();
  }
  // Clicks "Fo&nt..." with the Font dialog answered by the step; returns
  // when it is closed (so what follows in the same step sees the result).
  static void PickFont(HWND dlg, std::function<void(HWND)> step) {
    // Registered before the click, which does not return until the Font dialog has closed.
    VokaAgentWhenWindow("#32770", "Font", step);
    Click(dlg, 150);
  }
  std::string ProfileText(const char* key) {
    char value[64] = {0};
    // A "-" comes back for a missing key, so it cannot be mistaken for a stored empty text.
    GetPrivateProfileString(quadrel::kSarSection1, key, "-", value, sizeof value, profile.c_str());
    return value;
  }
  VokaFontChooser before = nullptr;
};

TEST_F(PreferencesFont, TheChosenFaceSizeAndStyleAreShownAndStored) {
  std::string shownFace, shownSize, description;
  Run(true, {[&](HWND dlg) {
               PickFont(dlg, [&](HWND font) {
                 // Read before anything is changed, to show that the Font dialog opens with the
                 // font the preferences currently hold.
                 shownFace = Text(font, kQELFontFace);
                 shownSize = Text(font, kQELFontSize);
                 if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
                   mkdir(keep, 0755);
                   VokaWriteWindowPng(font, (std::string(keep) + "/preferences_font.png").c_str());
                 }
                 SetDlgItemTextA(font, kQELFontFace, "Times New Roman");
                 SetDlgItemTextA(font, kQELFontSize, "14");
                 Click(font, kQELFontBold);
                 VokaAgentCommand(font, IDOK);
               });
               // PickFont has returned, so the description already shows the new choice, though OK
               // has yet to write it to the profile.
               description = Text(dlg, 151);
               Click(dlg, IDOK);
             }});
  EXPECT_EQ(shownFace, "Arial");
  EXPECT_EQ(shownSize, "10");
  EXPECT_EQ(description, "Times New Roman, 14 point, bold");
  EXPECT_EQ(ProfileText("DefaultFontFace"), "Times New Roman");
  // The size goes from 14 points to 140 tenths, and bold is stored as style 1.
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultFontSize"), 140);
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultFontStyle"), 1);
  // A column added afterwards takes the font.
  quadrel::CColumn column = quadrel::NewColumn(app.ProfileName());
  EXPECT_EQ(column.fontFace, "Times New Roman");
  EXPECT_EQ(column.fontSize, 140);
  EXPECT_EQ(column.fontStyle, 1);
}

TEST_F(PreferencesFont, CancellingTheFontDialogChangesNothing) {
  // The stored font differs from the defaults in face, size and style, so a cancelled choice that
  // fell back to Arial, 10 point would be noticed.
  WritePrivateProfileString(quadrel::kSarSection1, "DefaultFontFace", "Courier New", profile.c_str());
  WritePrivateProfileString(quadrel::kSarSection1, "DefaultFontSize", "120", profile.c_str());
  WritePrivateProfileString(quadrel::kSarSection1, "DefaultFontStyle", "2", profile.c_str());
  std::string description;
  Run(false, {[&](HWND dlg) {
                PickFont(dlg, [](HWND font) {
                  SetDlgItemTextA(font, kQELFontFace, "Arial");
                  SetDlgItemTextA(font, kQELFontSize, "20");
                  Click(font, kQELFontBold);
                  VokaAgentCommand(font, IDCANCEL);
                });
                description = Text(dlg, 151);
                // OK still writes the font, so the values below must come out as they went in: 120
                // is shown as 12 point and stored as 120 again.
                Click(dlg, IDOK);
              }});
  EXPECT_EQ(description, "Courier New, 12 point, italic");
  EXPECT_EQ(ProfileText("DefaultFontFace"), "Courier New");
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultFontSize"), 120);
  EXPECT_EQ(Profile(quadrel::kSarSection1, "DefaultFontStyle"), 2);
}

TEST_F(Preferences, TheKeyTableGivesTheDefaultsOfAnEmptyProfile) {
  struct Case {
    const char* key;
    int number;
  } cases[] = {{"DefaultRowOrientationRowHeight", 500}, {"DisplayModifiedQuery", 1}, {"SubstituentSpacing", 15},
               {"DefaultDateFormat", 11}, {"SubstWithGeneratedAbbreviations", 0},
               // The keys the definition, the worksheet and the substituents
               // read: a table made without a profile takes these.
               {"DefaultRangeFormat", 3}, {"DefaultStdBondLength", 180}, {"DisplayHierarchy", 0}, {"Orientation", 0},
               {"WriteLabels", 1}, {"WriteQuery", 1}, {"SaveTempSubstDbPrompt", 1}, {"ColsDeletedPrompt", 1},
               {"DefaultColOrientationColWidth", 25}, {"DisplayColLabels", 0}, {"LabelFontSize", 100},
               {"LabelFontStyle", 0}, {"RgroupCoreFontSize", 80}, {"RgroupCoreFontStyle", 0}, {"RgroupCoreFormat", 2},
               {"RgroupCoreStdBondLength", 180}, {"SubstFootnoteFontSize", 80}, {"SubstFootnoteFontStyle", 0},
               {"SubstFootnoteFormat", 2}, {"SubstFootnoteStdBondLength", 180}, {"MapHighlightPenWidth", 8},
               {"StripXFromFormulae", 0}};
  // The profile holds no keys, so each value read is the table's default. A default changed in the
  // table has to be changed here too.
  for (const Case& c : cases) EXPECT_EQ(quadrel::ReadProfileInteger(profile.c_str(), c.key), c.number) << c.key;
  const struct {
    const char* key;
    const char* text;
  } texts[] = {{"GeneratedAbbreviationTemplate", "AB%li"}, {"Language", "English"}, {"LabelFont", "Arial"},
               {"RgroupCoreFont", "Arial"}, {"SubstFootnoteFont", "Arial"}, {"MapHighlightColor", "0 0 255"},
               {"VariableAtomTemplate", "A%li"}, {"SubstituentSeparator", ";"}};
  for (const auto& t : texts) EXPECT_EQ(quadrel::ReadProfileText(profile.c_str(), t.key), t.text) << t.key;
  // An unknown name gives null, which a caller has to test before using the result.
  EXPECT_EQ(quadrel::FindProfileKey("NoSuchKey"), nullptr);
}

TEST_F(Preferences, AnEmptySubstituentPathPasses) {
  std::string path;
  // An empty path means that no database is named: it is accepted and left empty.
  EXPECT_TRUE(quadrel::CheckSubstituentDbPath(app, &path, 0));
  EXPECT_TRUE(path.empty());
}

// A substituent database the scripted host opens as database 3: its fields
// (top level under field 0), every file in `existing` present.
class SubstituentPath : public Preferences {
 protected:
  void SetUp() override {
    Preferences::SetUp();
    // Answers the host calls that the path check makes, by their number. Returning true marks a
    // call as answered here, and other numbers return false.
    host.extra = [this](XILArgs* r, int32_t n) {
      switch (n) {
        // The names are compared exactly with the list, so a test can use a path such as
        // "/data/subst.db" that is not on the disk.
        case 40: {
          std::string name = static_cast<const char*>(r->args[0]);
          bool found = false;
          for (const std::string& e : existing) found |= e == name;
          *static_cast<uint8_t*>(r->result) = found ? 1 : 0;
          return true;
        }
        case 9000:
          // Each name opened is kept in order, so a test can tell which file was opened and how
          // often.
          opened.emplace_back(static_cast<const char*>(r->args[0]));
          *static_cast<int32_t*>(r->result) = 3;
          return true;
        case 9001: return true;
        case 9009: {
          // A field directly under field 0 gives 1 and a deeper one 2; for an unknown field the
          // result is left as it was.
          auto& f = host.databases[3].fields;
          auto it = f.find(*static_cast<int32_t*>(r->args[0]));
          if (it != f.end()) *static_cast<int32_t*>(r->result) = it->second.parent == 0 ? 1 : 2;
          return true;
        }
        case 9059: *static_cast<int32_t*>(r->result) = key; return true;
        default: return false;
      }
    };
    host.databases[3].name = "subst.db";
  }
  // Fields 1.. at the top level, in sibling order.
  void Fields(std::vector<std::pair<std::string, int32_t>> fields) {
    auto& f = host.databases[3].fields;
    // The root points to field 1 as its first child, so the list given must hold at least one
    // field.
    f[0] = quadrel_test::FakeField{"Record", 8, 0, -1, -1, 1};
    for (size_t i = 0; i < fields.size(); ++i) {
      // Numbers start at 1 because 0 is the root, and each field names the next one: three fields
      // are chained 1, 2, 3 and then -1 for the end.
      int32_t n = static_cast<int32_t>(i) + 1;
      f[n] = quadrel_test::FakeField{fields[i].first, fields[i].second, 10, 0,
                                     i + 1 < fields.size() ? n + 1 : -1, -1};
    }
  }
  std::vector<std::string> existing;
  std::vector<std::string> opened;
  int32_t key = 1;
};

TEST_F(SubstituentPath, ADatabaseWithoutFootnoteIsRefusedAndThePathEmptied) {
  Fields({{"Abbreviation", 1}, {"Substituent", 9}});
  existing = {"/data/subst.db"};
  std::string path = "/data/subst.db";
  EXPECT_FALSE(quadrel::CheckSubstituentDbPath(app, &path, 0));
  // A refusal also empties the caller's string, so a caller that needs the rejected path must copy
  // it first.
  EXPECT_EQ(path, "");
  ASSERT_EQ(app.boxes.size(), 1u);
  EXPECT_NE(app.boxes[0].find("top level text field named \"Footnote\""), std::string::npos);
  EXPECT_EQ(app.lastCategory, 7) << "a substituent database error";
}

TEST_F(SubstituentPath, AMissingFileIsTakenFromTheDefaultDirectory) {
  Fields({{"Abbreviation", 1}, {"Substituent", 9}, {"Footnote", 1}});
  WritePrivateProfileString("VOKA SAR Table 2.0", "DefaultSubstituentDbPath", "/shared/", profile.c_str());
  existing = {"/shared/subst.db"};
  std::string path = "/gone/subst.db";
  EXPECT_TRUE(quadrel::CheckSubstituentDbPath(app, &path, 0));
  // Only the file name survives from the missing path: "/gone/subst.db" becomes "/shared/subst.db"
  // under the default directory, and the caller's string is changed to match.
  EXPECT_EQ(path, "/shared/subst.db");
  EXPECT_EQ(opened, (std::vector<std::string>{"/shared/subst.db"}));
  EXPECT_TRUE(app.boxes.empty());
}

// Browse in the dialog: the database chosen in the Open box is checked
// (opened), shown in the path box and written by OK.
TEST_F(SubstituentPath, BrowseTakesTheChosenDatabaseAndOkWritesIt) {
  Fields({{"Abbreviation", 1}, {"Substituent", 9}, {"Footnote", 1}});
  files.push_back(GetTempFileNameText() + ".db");
  const std::string chosen = files.back();
  std::fclose(VokaFileOpen(chosen.c_str(), "wb"));
  // The file is created on the disk for the Open box and listed here for the scripted host, which
  // answers from this list alone.
  existing = {chosen};
  std::string shown;
  EXPECT_EQ(Run(true, {[&](HWND dlg) {
                  // Has to be in place before the click on Browse, which returns only after the
                  // Open box has closed and the path has been dealt with.
                  VokaAgentWhenWindow("#32770", "Open", [&](HWND box) {
                    SetDlgItemTextA(box, edt1, chosen.c_str());
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                  });
                  Click(dlg, 167);
                  shown = Text(dlg, 179);
                  Click(dlg, IDOK);
                }}),
            IDOK);
  EXPECT_EQ(shown, chosen);
  // A single entry shows that Browse opened the database for its check and that OK did not open it
  // again.
  EXPECT_EQ(opened, (std::vector<std::string>{chosen}));
  char written[300] = "";
  GetPrivateProfileString(quadrel::kSarSection1, "DefaultSubstDb", "", written, sizeof written, profile.c_str());
  EXPECT_EQ(std::string(written), chosen);
}

TEST_F(SubstituentPath, EachTopLevelParentFieldIsReportedAndTheDatabasePasses) {
  // Assays and Notes have type 8, as the root record does, and each brings one of the two boxes
  // expected below. Footnote passes here with type 2, where the other tests give it 1.
  Fields({{"Abbreviation", 1}, {"Substituent", 9}, {"Footnote", 2}, {"Assays", 8}, {"Notes", 8}});
  existing = {"/data/subst.db"};
  std::string path = "/data/subst.db";
  EXPECT_TRUE(quadrel::CheckSubstituentDbPath(app, &path, 0));
  // Unlike a missing field, these reports leave the path as it was.
  EXPECT_EQ(path, "/data/subst.db");
  ASSERT_EQ(app.boxes.size(), 2u);
  EXPECT_EQ(app.boxes[0].compare(0, 38, "The substituent database is hierarchic"), 0);
}

}  // namespace
