// The Add Rgroups and Enter Value For Rgroup Substituent dialogs answered
// through the test agent, in both dialog sets: the R-groups listed, the
// checks of an entered value by its type, and the options handed back
// only after OK.
#include "addins/quadrel/dialogs/rgroup/add_rgroups_dialog.h"
#include "addins/quadrel/dialogs/rgroup/enter_value_dialog.h"

#include "addins/common/file_utilities.h"
#include "addins/common/host_call.h"
#include "addins/quadrel/quadrel_app.h"
#include "addins/quadrel/rgroup/rgroup_seam.h"
#include "addins/quadrel/structure/host_calls_seam.h"
#include "addins/quadrel/structure/tests/quadrel_host_fixture.h"
#include "addins/quadrel/substituent_questions.h"

#include "core/fonts/font_list.h"
#include "core/framework/window_table.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/modules.h"
#include "platform/test_agent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The application with its message boxes recorded.
class TestApp : public quadrel::CQuadrelApp {
 public:
  // Texts in the order they were shown. A test that runs several dialogs clears this itself before
  // each one.
  std::vector<std::string> boxes;

 protected:
  // Records the text and answers OK at once, so a refused value puts up no second window for the
  // agent to answer.
  int ShowMessageBox(const char* text, UINT) override {
    boxes.emplace_back(text);
    return IDOK;
  }
};

// Passes each call on to the real host except 8067, which returns with its arguments untouched, so
// the caller goes on with what it had put there.
void Host(XILArgs* r, int32_t number) {
  if (number == 8067) return;  // the database program's molecule font
  XILCallbackFunction(r, number);
}

// Does nothing unless VOKA_PNG_DIR is set. The result of mkdir is ignored because the folder
// usually exists from an earlier picture.
void KeepPng(HWND dlg, const std::string& name) {
  if (const char* keep = std::getenv("VOKA_PNG_DIR")) {
    mkdir(keep, 0755);
    VokaWriteWindowPng(dlg, (std::string(keep) + "/" + name + ".png").c_str());
  }
}

// Dark pixels inside a picture control's frame, after the dialog painted.
int Ink(HWND dlg, int id) {
  // Paints the dialog and its children now, without waiting for the message loop. Otherwise the
  // pixels could be read before the picture is drawn.
  RedrawWindow(dlg, nullptr, 0, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SendMessageA(dlg, WM_PAINT, 0, 0);
  HWND picture = GetDlgItem(dlg, id);
  RECT r;
  GetClientRect(picture, &r);
  HDC dc = GetDC(picture);
  int ink = 0;
  // The outer 4 pixels on each side are left out, so the frame's own lines never count as ink and
  // an empty picture gives 0.
  for (int y = 4; y < r.bottom - 4; ++y)
    for (int x = 4; x < r.right - 4; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // The comparison adds 1 or 0. A pixel is dark when its channels sum to less than 384: light
      // grey at 3 * 192 = 576 does not count, while mid grey at 3 * 100 = 300 does.
      ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
    }
  ReleaseDC(picture, dc);
  return ink;
}

// The buffer starts zeroed, so a control without text gives an empty string. Text beyond 511
// characters is cut.
std::string ItemText(HWND dlg, int id) {
  char text[512] = {0};
  GetDlgItemTextA(dlg, id, text, sizeof text);
  return text;
}

// The parameter is the dialog offset that selects the dialog set, so each test body runs once per
// set.
class RgroupQuestions : public quadrel_test::QuadrelHostTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    QuadrelHostTest::SetUp();
    // Host is installed in two places, here for the quadrel functions and below in the app, so
    // that both routes leave out call 8067.
    quadrel::SetPendingHostCallback(Host);
    app.SetModule(LoadLibrary("quadrel"));
    app.hostCallback = Host;
    app.dialogOffset = GetParam();
    VokaTestAgentEnable(true);
    VokaAgentReset();
  }
  // The agent's failures are reported before it is reset, each log line as a failure of its own,
  // so a problem inside a step fails the test even when the body's own checks pass.
  void TearDown() override {
    EXPECT_EQ(VokaAgentFailures(), 0);
    for (const std::string& f : VokaAgentFailureLog()) ADD_FAILURE() << f;
    VokaAgentReset();
    VokaTestAgentEnable(false);
    app.hostCallback = nullptr;
    QuadrelHostTest::TearDown();
  }
  // Suffix for the picture names, so that the run for one dialog set does not overwrite the
  // pictures of the other.
  std::string Set() const { return app.dialogOffset == 0 ? "" : "_japanese"; }
  // Benzene with R1 on a single bond, bonds 0.4 inch long (the
  // fixture's units are 1/720 inch).
  int32_t Query() {
    const double b = 288;
    int32_t mol = NewMol();
    std::vector<int32_t> ring;
    // Six atoms about the centre (576, 576) at radius 288, with 1.047 radians being about 60
    // degrees. A hexagon's side equals its radius, so each ring bond is also 288 units long.
    for (int i = 0; i < 6; ++i) ring.push_back(AddAtom(mol, 6, b * (2 + std::cos(i * 1.047)), b * (2 + std::sin(i * 1.047))));
    for (int i = 0; i < 6; ++i) AddBond(ring[i], ring[(i + 1) % 6], i % 2 == 0 ? 2 : 1);
    // ring[0] lies at angle 0, at (864, 576). This atom at (1152, 576) is therefore 288 units to
    // its right, one bond length away.
    int32_t r = AddAtom(mol, 275, b * 4, b * 2);
    quadrel::AddRGroupToLabel(r, 1);
    AddBond(r, ring[0]);
    return InSketch(mol);
  }
  // Chloromethyl.
  int32_t Substituent() {
    int32_t mol = NewMol();
    int32_t c = AddAtom(mol, 6, 288, 288);
    AddBond(c, AddAtom(mol, 17, 576, 288));
    return InSketch(mol);
  }
  // Runs the Enter Value dialog; step answers it.
  INT_PTR EnterValue(int32_t type, std::string* buffer, const std::function<void(HWND)>& step) {
    // The sketch is made and deleted here because the dialog does not own it. It has to outlive
    // DoModal, which draws it.
    int32_t sketch = Substituent();
    quadrel::CEnterSubstValueDlg dialog(app, sketch, "Substituent Abbreviation", type, buffer, 1, true, true, true, 0);
    // The step is registered before DoModal, which does not return until the dialog has been
    // answered.
    VokaAgentWhenWindow("#32770", "Enter Value For Rgroup Substituent", step);
    INT_PTR result = dialog.DoModal();
    // Copied after OK and Cancel alike, so that a test sees exactly what a caller would read back.
    ifNoAbbreviation = dialog.IfNoAbbreviation();
    prompt = dialog.Prompt();
    include = dialog.Include();
    quadrel::DeleteSketch(sketch);
    return result;
  }

  TestApp app;
  // These starting values differ from the 1, true and true that EnterValue passes in, so a check
  // cannot pass by accident when no dialog has run.
  uint16_t ifNoAbbreviation = 99;
  bool prompt = false;
  bool include = false;
};

TEST_P(RgroupQuestions, AddRgroupsListsTheFlaggedRgroupsAndYesAnswersOk) {
  int32_t query = Query();
  // Index 0 stands for R1, so the flags at 1, 3 and 4 give "R2, R4, R5".
  const uint16_t flags[] = {0, 1, 0, 1, 1};
  for (int answer : {IDOK, IDCANCEL}) {
    std::string listed;
    // Stays at -1 if the step never runs, which then fails the ink check below as well.
    int ink = -1;
    VokaAgentWhenWindow("#32770", "Add Rgroups", [&](HWND dlg) {
      listed = ItemText(dlg, 239);
      ink = Ink(dlg, 237);
      if (answer == IDOK) KeepPng(dlg, "add_rgroups" + Set());
      SendMessageA(dlg, WM_COMMAND, answer, 0);
    });
    quadrel::CAddRgroupsDlg dialog(app, query, flags, 5, 0);
    EXPECT_EQ(dialog.ListText(), "R2, R4, R5");
    EXPECT_EQ(dialog.DoModal(), answer);
    EXPECT_EQ(listed, "R2, R4, R5");
    EXPECT_GT(ink, 0) << "the query is drawn in its frame";
  }
}

TEST_P(RgroupQuestions, TheCorePreparationsQuestionIsTheDialog) {
  int32_t query = Query();
  // A count above zero lists its R-group whatever its size: 2 at index 0 and 1 at index 2 give
  // "R1, R3".
  int32_t counts[32] = {};
  counts[0] = 2;
  counts[2] = 1;
  std::string listed;
  VokaAgentWhenWindow("#32770", "Add Rgroups", [&](HWND dlg) {
    listed = ItemText(dlg, 239);
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(quadrel::AskAddRgroups(0, query, counts));
  EXPECT_EQ(listed, "R1, R3");
}

TEST_P(RgroupQuestions, EnteredValuesAreCheckedByType) {
  struct Case {
    int32_t type;
    const char* text;
    const char* message;  // empty: accepted
  } cases[] = {
      {3, "+12", ""}, {3, " -4", ""}, {3, "x12", "The value must be an integer."},
      {4, ".5", ""},  {4, "e5", "The value must be a real number."},
      {5, "1 - 5", ""}, {99, "Me", ""}, {3, "", ""}, {4, "", ""}, {99, "", ""},
  };
  // Each case starts with an empty box list and a known buffer, so a refused value can be told
  // from one that was copied. Empty text is accepted for types 3, 4 and 99, and accepted text
  // comes back exactly as typed, the leading blank of " -4" included.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " '" + c.text + "'");
    app.boxes.clear();
    std::string buffer = "before";
    bool stayed = false;
    INT_PTR result = EnterValue(c.type, &buffer, [&](HWND dlg) {
      SetDlgItemTextA(dlg, 188, c.text);
      SendMessageA(dlg, WM_COMMAND, IDOK, 0);
      // An accepted value closes the dialog during the SendMessage above. A refused one leaves it
      // open, and the step must then cancel it or DoModal would not return.
      stayed = IsWindow(dlg) && IsWindowVisible(dlg);
      if (stayed) {
        // The refused text is selected for the next try.
        DWORD from = 0, to = 0;
        SendDlgItemMessageA(dlg, 188, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        EXPECT_EQ(from, 0u);
        EXPECT_EQ(to, std::string(c.text).size());
        SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
      }
    });
    if (*c.message == 0) {
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(buffer, c.text);
      EXPECT_TRUE(app.boxes.empty());
    } else {
      EXPECT_TRUE(stayed);
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_EQ(buffer, "before") << "Cancel copies nothing";
      ASSERT_EQ(app.boxes.size(), 1u);
      EXPECT_EQ(app.boxes[0], c.message);
    }
  }
}

TEST_P(RgroupQuestions, ThePromptNamesTheValueAndTheFootnoteBoxOnlyForAbbreviations) {
  for (int32_t type : {99, 3}) {
    std::string buffer;
    std::string promptText;
    bool footnoteBox = false;
    std::vector<std::string> options;
    EnterValue(type, &buffer, [&](HWND dlg) {
      promptText = ItemText(dlg, 189);
      footnoteBox = IsWindowVisible(GetDlgItem(dlg, 165)) != FALSE;
      int n = static_cast<int>(SendDlgItemMessageA(dlg, 164, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        // CB_GETLBTEXT takes no buffer size, so this array must be longer than the longest entry.
        char text[64] = {0};
        SendDlgItemMessageA(dlg, 164, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        options.emplace_back(text);
      }
      // Entry 1, "Generate abbreviation", is the ifNoAbbreviation value that EnterValue passes:
      // the option is the index in this list.
      EXPECT_EQ(SendDlgItemMessageA(dlg, 164, CB_GETCURSEL, 0, 0), 1);
      EXPECT_EQ(IsDlgButtonChecked(dlg, 190), BST_CHECKED);
      if (type == 99) KeepPng(dlg, "enter_value" + Set());
      SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(promptText, "Enter Substituent Abbreviation:");
    EXPECT_EQ(footnoteBox, type == 99) << type;
    EXPECT_EQ(options, (std::vector<std::string>{"Prompt for abbreviation", "Generate abbreviation", "Use structure",
                                                 "Use formula"}));
  }
}

// Help opens the add-in's help at the topic of the question.
TEST_P(RgroupQuestions, HelpOpensTheValueTopic) {
  // Drops requests left by earlier tests, which would otherwise satisfy the check below.
  VokaResetHelpRequests();
  std::string buffer;
  EnterValue(99, &buffer, [&](HWND dlg) {
    SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(220, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(dlg, 220)));
    // Help leaves the dialog open, so the step still has to close it.
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  VokaHelpRequest r;
  ASSERT_TRUE(VokaLastHelpRequest(&r));
  EXPECT_EQ(r.command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_EQ(r.data, 9008u);
}

TEST_P(RgroupQuestions, OptionsChangeOnlyWithOk) {
  for (int answer : {IDCANCEL, IDOK}) {
    std::string buffer;
    EnterValue(99, &buffer, [&](HWND dlg) {
      // Each of the three controls is moved away from its starting value, so the result shows for
      // every option whether the answer carried it over: index 1 becomes 3 and both checks are
      // cleared.
      SendDlgItemMessageA(dlg, 164, CB_SETCURSEL, 3, 0);
      CheckDlgButton(dlg, 190, BST_UNCHECKED);
      CheckDlgButton(dlg, 165, BST_UNCHECKED);
      SendMessageA(dlg, WM_COMMAND, answer, 0);
    });
    if (answer == IDCANCEL) {
      EXPECT_EQ(ifNoAbbreviation, 1);
      EXPECT_TRUE(prompt);
      EXPECT_TRUE(include);
    } else {
      EXPECT_EQ(ifNoAbbreviation, 3);
      EXPECT_FALSE(prompt);
      EXPECT_FALSE(include);
    }
  }
}

// A substituent that is a hydrogen has no structure: the question shows a
// picture of its own, the text "H" made in Arial 8 pt, instead of an empty
// box.
TEST_P(RgroupQuestions, AHydrogenSubstituentIsShownAsAnHPicture) {
  // Texts are made in the program's active window, with the fonts the
  // program knows at start-up.
  HWND savedFrame = qelFramework().frame;
  qelFramework().frame = frame_;
  QELBuildFontList();
  // Sets a font that differs from the expected one in face, size and emphasis. The checks below
  // can then pass only if the question chose its own font for the "H".
  HostCall other;
  other.Str(0, "Courier New");
  other.Int(1, 120);
  other.Int(2, 1);
  other.Make(XILCallbackFunction, 3026);
  int ink = -1;
  char face[64] = {};
  int32_t size = 0, emphasis = -1;
  VokaAgentWhenWindow("#32770", "Enter Value For Rgroup Substituent", [&](HWND dlg) {
    ink = Ink(dlg, 186);
    // The font the "H" was made in.
    HostCall font;
    font.Int(0, sizeof face);
    font.Ref(1, face);
    font.Ref(2, &size);
    font.Ref(3, &emphasis);
    font.Make(XILCallbackFunction, 3027);
    KeepPng(dlg, "enter_value_hydrogen" + Set());
    SendMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  std::string text;
  // The sketch is 0 here, which is how a substituent without a structure reaches the question.
  EXPECT_EQ(quadrel::AskSubstituentValue(app, "Substituent Abbreviation", 0, 1, 99, &text, [] { return 1; }), 2);
  QELFreeFontLists();
  qelFramework().frame = savedFrame;
  EXPECT_GT(ink, 0);
  EXPECT_STREQ(face, "Arial");
  // Sizes are in tenths of a point, so 80 is 8 pt.
  EXPECT_EQ(size, 80);
  EXPECT_EQ(emphasis, 0);
}

// The offsets 0 and 1000 select the two sets. The function names the runs English and Japanese,
// where gtest would otherwise number them.
INSTANTIATE_TEST_SUITE_P(BothSets, RgroupQuestions, ::testing::Values(0, 1000),
                         [](const ::testing::TestParamInfo<int32_t>& p) {
                           return p.param == 0 ? std::string("English") : std::string("Japanese");
                         });

}  // namespace
