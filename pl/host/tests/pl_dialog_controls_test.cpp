// The control intrinsics on the current PL dialog, and the standard
// dialogs of PL programs.
#include "core/files/directories.h"
#include "pl/host/pl_dialogs_controls.h"
#include "pl/host/tests/pl_dialog_fixture.h"

#include <cstring>

namespace pl {
namespace {

// Drives the control intrinsics by number against a live modeless dialog, then the message box,
// prompt and file dialogs. DialogControlTest opens its dialog in SetUp, which makes it the current
// one that the numbered calls act on, and closes it before the base fixture resets the
// interpreter. Arguments go in as pointers, the result comes back through a separate pointer, and
// Call returns the argument error, -1 when there is none. The standard dialogs block their caller,
// so those tests queue an agent step before making the call.
constexpr uint16_t kTemplate = 740;
constexpr int32_t kEdit = 301;
constexpr int32_t kList = 302;
constexpr int32_t kCombo = 303;
// First of three consecutive ids: 305 to 307 form the range that the radio button intrinsics take
// as first and last.
constexpr int32_t kFirstRadio = 305;

class DialogControlTest : public PLDialogTest {
 protected:
  void SetUp() override {
    PLDialogTest::SetUp();
    // template_ is a member, so it is constructed before SetUp runs and opens the dialog by its
    // id. An id of 0 means that no dialog was opened, and the assertion stops before a record is
    // fetched for it.
    id_ = PLModelessUserDialogBox(0, kTemplate);
    ASSERT_NE(id_, 0);
    dialog_ = GetModelessDialogWindPtr(id_);
  }
  void TearDown() override {
    // The dialog closes while the interpreter and the dialog stack are still up; the base TearDown
    // resets both.
    PLEndModelessUserDialogBox(id_);
    PLDialogTest::TearDown();
  }
  // Drops the argument error, so a failed add shows only in what the test reads back afterwards.
  void Add(int32_t control, const char* text) {
    Call(4039, {&control, const_cast<char*>(text)});
  }
  void Insert(int32_t control, int32_t index, const char* text) {
    Call(4040, {&control, &index, const_cast<char*>(text)});
  }
  std::string Entry(int32_t control, int32_t index, int* error = nullptr) {
    // The seed tells a cleared text from an untouched one: an expected "" passes only if the
    // intrinsic wrote to the buffer.
    char text[4096] = "junk";
    int e = Call(4037, {&control, &index}, text);
    if (error != nullptr) *error = e;
    return text;
  }
  int32_t IntCall(int n, std::initializer_list<void*> args, int* error = nullptr) {
    // No test expects -12345, so an intrinsic that leaves its result unwritten fails the
    // comparison.
    int32_t v = -12345;
    int e = Call(n, args, &v);
    if (error != nullptr) *error = e;
    return v;
  }

  // Neither list has a sort style, so entries stay where the tests put them. BS_RADIOBUTTON is the
  // kind that does not check itself on a click; the checked button changes by intrinsic 4032.
  TestDialogResource template_{kTemplate,
                               "Controls",
                               {{"Edit", "", kEdit, ES_AUTOHSCROLL, 4, 4, 80, 12},
                                {"ListBox", "", kList, WS_VSCROLL, 4, 20, 80, 40},
                                {"ComboBox", "", kCombo, CBS_DROPDOWNLIST, 4, 64, 80, 60},
                                {"Button", "A", kFirstRadio, BS_RADIOBUTTON, 90, 4, 40, 12},
                                {"Button", "B", kFirstRadio + 1, BS_RADIOBUTTON, 90, 18, 40, 12},
                                {"Button", "C", kFirstRadio + 2, BS_RADIOBUTTON, 90, 32, 40, 12}},
                               160,
                               130};
  int32_t id_ = 0;
  QELWindowRecord* dialog_ = nullptr;
};

TEST_F(DialogControlTest, ComboBoxesAreToldByTheirClassName) {
  EXPECT_TRUE(IsComboBoxControl(dialog_, kCombo));
  EXPECT_FALSE(IsComboBoxControl(dialog_, kList));
  // No control has id 999; a missing control answers false just as one of another class does.
  EXPECT_FALSE(IsComboBoxControl(dialog_, 999));
}

TEST_F(DialogControlTest, InsertAtZeroAppendsAndAtOneGoesInFrontInListsAndCombos) {
  for (int32_t control : {kList, kCombo}) {
    // Entries count from one. Starting with b, index 0 gives b, c and index 1 then gives a, b, c.
    // Deleting entry 2 takes out b, so c moves up from 3 to 2. The last call empties the control.
    Add(control, "b");
    Insert(control, 0, "c");
    Insert(control, 1, "a");
    EXPECT_EQ(IntCall(4042, {&control}), 3) << control;
    EXPECT_EQ(Entry(control, 1), "a") << control;
    EXPECT_EQ(Entry(control, 2), "b") << control;
    EXPECT_EQ(Entry(control, 3), "c") << control;
    int32_t second = 2;
    Call(4041, {&control, &second});
    EXPECT_EQ(Entry(control, 2), "c") << control;
    Call(4033, {&control});
    EXPECT_EQ(IntCall(4042, {&control}), 0) << control;
  }
}

TEST_F(DialogControlTest, SelectionsCountFromOneAndZeroMeansNone) {
  int32_t list = kList;
  int32_t combo = kCombo;
  // A list box selects nothing on its own; a combo box selects its first
  // entry when it gets one, and keeps the selection after that.
  SendDlgItemMessageA(dialog_->window, kList, LB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>("x"));
  // The entry went in by a plain window message, so this 0 is the list box's own state and owes
  // nothing to intrinsic 4039.
  EXPECT_EQ(IntCall(4036, {&list}), 0);
  Add(kCombo, "first");
  EXPECT_EQ(IntCall(4036, {&combo}), 1);
  Add(kCombo, "second");
  EXPECT_EQ(IntCall(4036, {&combo}), 1);
  int32_t two = 2;
  Call(4035, {&combo, &two});
  EXPECT_EQ(IntCall(4036, {&combo}), 2);
  int32_t one = 1;
  Call(4035, {&list, &one});
  EXPECT_EQ(IntCall(4036, {&list}), 1);
  int32_t zero = 0;
  Call(4035, {&list, &zero});
  EXPECT_EQ(IntCall(4036, {&list}), 0);
}

TEST_F(DialogControlTest, MissingEntryFailsWithAnEmptyText) {
  Add(kList, "only");
  Add(kCombo, "only");
  for (int32_t control : {kList, kCombo}) {
    // With one entry the sole valid index is 1. Zero, which means append when inserting, is an
    // error when reading.
    for (int32_t index : {0, 2, -1}) {
      int error = -1;
      EXPECT_EQ(Entry(control, index, &error), "") << control << " " << index;
      EXPECT_EQ(error, kArgErrFailed);
    }
  }
}

TEST_F(DialogControlTest, LongComboEntryIsCutNotOverrun) {
  std::string longText(600, 'q');
  Add(kCombo, longText.c_str());
  // Entry offers 4096 bytes, so the cut from 600 to 255 characters comes from the intrinsic and
  // not from the caller's buffer.
  EXPECT_EQ(Entry(kCombo, 1), std::string(255, 'q'));
}

TEST_F(DialogControlTest, TextsNumbersAndByReferenceCapacity) {
  int32_t edit = kEdit;
  char text[] = "12345";
  Call(4024, {&edit, text});
  char out[4] = "zzz";
  // The capacity counts the terminator: of "12345", 4 bytes hold "123" and the closing zero.
  int32_t size = 4;
  Call(4023, {&edit, &size, out});
  EXPECT_STREQ(out, "123");
  uint8_t ok = 0;
  EXPECT_EQ(IntCall(4026, {&edit, &ok}), 12345);
  EXPECT_EQ(ok, 1);
  // Digits followed by other text do not count as a number. The flag still holds 1 from the call
  // before, so the 0 must have been written by this one.
  char bad[] = "12x";
  Call(4024, {&edit, bad});
  IntCall(4026, {&edit, &ok});
  EXPECT_EQ(ok, 0);
}

TEST_F(DialogControlTest, RectangleOfTheDialogItselfAndOfAMissingControl) {
  int32_t zero = 0;
  int32_t l = -1, t = -1, r = -1, b = -1;
  uint8_t ok = 0;
  // Control id 0 stands for the dialog itself, and the rectangle is in screen coordinates, as
  // GetWindowRect gives it.
  Call(4085, {&zero, &l, &t, &r, &b}, &ok);
  RECT screen{};
  GetWindowRect(dialog_->window, &screen);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(l, screen.left);
  EXPECT_EQ(t, screen.top);
  EXPECT_EQ(r, screen.right);
  EXPECT_EQ(b, screen.bottom);
  int32_t missing = 999;
  Call(4085, {&missing, &l, &t, &r, &b}, &ok);
  EXPECT_EQ(ok, 0);
  // The or is 0 only if all four are 0, so the rectangle left by the first call has been cleared.
  EXPECT_EQ(l | t | r | b, 0);
}

TEST_F(DialogControlTest, CheckedRadioButtonAndItsRangeCheck) {
  int32_t first = kFirstRadio;
  int32_t last = kFirstRadio + 2;
  int32_t checked = kFirstRadio + 1;
  EXPECT_EQ(IntCall(4088, {&first, &last}), 0);
  Call(4032, {&first, &last, &checked});
  EXPECT_EQ(IntCall(4088, {&first, &last}), kFirstRadio + 1);
  int error = -1;
  // The reversed range 307 to 305 is refused, and the answer is 0 although button 306 is still
  // checked.
  EXPECT_EQ(IntCall(4088, {&last, &first}, &error), 0);
  EXPECT_EQ(error, kArgErrValue);
}

TEST_F(DialogControlTest, SelectionIntrinsicsNeedAnExistingControl) {
  int32_t missing = 999;
  int32_t start = 0;
  int32_t end = 2;
  uint8_t ok = 9;
  // A missing control on an open dialog reports the same error as having no dialog at all.
  EXPECT_EQ(Call(4091, {&missing, &start, &end}, &ok), kArgErrNoActiveWindow);
  EXPECT_EQ(ok, 0);
  int32_t edit = kEdit;
  char text[] = "abcdef";
  Call(4024, {&edit, text});
  EXPECT_EQ(Call(4091, {&edit, &start, &end}, &ok), -1);
  EXPECT_EQ(ok, 1);
  int32_t s = -1, e = -1;
  Call(4092, {&edit, &s, &e}, &ok);
  EXPECT_EQ(s, 0);
  // The end is exclusive: 0 to 2 covers "ab", and removing it with 4093 leaves "cdef".
  EXPECT_EQ(e, 2);
  Call(4093, {&edit}, &ok);
  char out[16] = {0};
  int32_t size = sizeof out;
  Call(4023, {&edit, &size, out});
  EXPECT_STREQ(out, "cdef");
}

// Opens no dialog of its own, so the first test here runs without a current dialog.
class StandardDialogTest : public PLDialogTest {};

TEST_F(StandardDialogTest, ControlIntrinsicsWithoutADialogReportNoActiveWindow) {
  int32_t control = kEdit;
  int32_t index = 1;
  char text[4096] = "x";
  int32_t size = 256;
  uint8_t flag = 1;
  struct Case {
    int number;
    std::vector<void*> args;
  } cases[] = {{4023, {&control, &size, text}}, {4024, {&control, text}},
               {4030, {&control}},             {4036, {&control}},
               {4037, {&control, &index}},     {4039, {&control, text}},
               {4042, {&control}},             {4062, {&control, &flag}},
               {4093, {&control}},             {4102, {&control, &index}}};
  for (const Case& c : cases) {
    // Filled by hand because each case keeps its arguments in a vector, which the initializer list
    // of Call cannot take.
    XILArgs r{};
    for (size_t i = 0; i < c.args.size(); ++i) r.args[i] = c.args[i];
    int32_t result[2] = {-5, -5};
    // Only 4037 writes a text and gets the large buffer; the others get 8 bytes.
    r.result = c.number == 4037 ? static_cast<void*>(text) : static_cast<void*>(result);
    // Cleared in each round, or the error of the previous case would satisfy the check.
    PLClearArgErrorForTest();
    XILCallbackFunction(&r, c.number);
    EXPECT_EQ(PLLastArgErrorForTest(), kArgErrNoActiveWindow) << c.number;
  }
}

TEST_F(StandardDialogTest, MessageBoxStyleAboveFiveIsAPlainOkBoxUnderTheAppName) {
  std::vector<std::string> buttons;
  VokaAgentWhenWindow("#32770", "VOKA/Draw", [&](HWND box) {
    // The buttons are listed before the command, since answering closes the box.
    for (const VokaWindowInfo& w : VokaAgentListWindows(box))
      if (w.cls == "Button") buttons.push_back(w.text);
    VokaAgentCommand(box, IDOK);
  });
  char text[] = "Hello";
  int32_t style = 6 | 0x10000;
  int32_t answer = 0;
  Call(4018, {text, &style}, &answer);
  EXPECT_EQ(answer, IDOK);
  ASSERT_EQ(PLMessageBoxLog().size(), 1u);
  EXPECT_EQ(PLMessageBoxLog()[0].style, 0u);
  EXPECT_EQ(PLMessageBoxLog()[0].title, "VOKA/Draw");
  EXPECT_EQ(buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST_F(StandardDialogTest, PromptKeepsTheAnswerOnOkAndClearsItOnCancel) {
  std::string longAnswer;
  // The letters cycle, so a shifted or lost character changes the text, which a run of one letter
  // would hide.
  for (int i = 0; i < 300; ++i) longAnswer += static_cast<char>('a' + i % 26);
  struct Case {
    UINT button;
    bool ok;
    std::string typed;
    std::string answer;
  } cases[] = {{IDOK, true, "typed", "typed"},
               {IDCANCEL, false, "typed", ""},
               // The dialog reads at most 255 characters of a longer answer.
               {IDOK, true, longAnswer, longAnswer.substr(0, 255)}};
  for (const Case& c : cases) {
    std::string shownPrompt;
    std::string shownStart;
    VokaAgentWhenWindow("#32770", "PL Prompt", [&](HWND d) {
      char buffer[64] = {0};
      GetDlgItemTextA(d, 100, buffer, sizeof buffer);
      shownPrompt = buffer;
      GetDlgItemTextA(d, 101, buffer, sizeof buffer);
      shownStart = buffer;
      SetDlgItemTextA(d, 101, c.typed.c_str());
      VokaAgentCommand(d, c.button);
    });
    char prompt[] = "Name?";
    // A capacity of 400 is above the 255 characters the dialog reads, so the caller's buffer is
    // not what shortens the third answer.
    int32_t size = 400;
    char answer[400] = "start";
    uint8_t ok = 9;
    Call(4017, {prompt, &size, answer}, &ok);
    EXPECT_EQ(ok != 0, c.ok);
    EXPECT_EQ(std::string(answer), c.answer);
    EXPECT_EQ(shownPrompt, "Name?");
    EXPECT_EQ(shownStart, "start");
  }
}

TEST_F(StandardDialogTest, CancelledFileDialogsShowTheTitleAndStillNameTheDirectory) {
  // Open (4004) and Save (4005) each show the program's title in their own
  // child template.
  for (int number : {4004, 4005}) {
    std::string shownTitle;
    VokaAgentWhenWindow("#32770", nullptr, [&](HWND d) {
      // The title's static lies in the dialog or, explorer style, in its
      // child dialog.
      HWND title = GetDlgItem(d, 600);
      // Looks through the children only while the title is not found, so a static in the dialog
      // itself wins.
      for (const VokaWindowInfo& w : VokaAgentListWindows(d))
        if (title == 0 && w.cls == "#32770") title = GetDlgItem(w.hwnd, 600);
      char text[64] = {0};
      if (title != 0) GetWindowTextA(title, text, sizeof text);
      shownTitle = text;
      VokaAgentCommand(d, IDCANCEL);
    });
    int32_t extension = 46;
    int32_t size = 260;
    // Serves both ways: the starting name goes in, and the full path comes back even on cancel.
    char name[260] = "start.epl";
    char title[] = "Pick one";
    uint8_t ok = 9;
    Call(number, {&extension, &size, name, title}, &ok);
    EXPECT_EQ(ok, 0) << number;
    EXPECT_EQ(shownTitle, "Pick one") << number;
    char directory[300] = {0};
    QELGetDirStr(directory, kQELDirDocument);
    std::string expected = directory;
    // The directory may or may not end in a slash: "/docs" and "/docs/" both lead to
    // "/docs/start.epl".
    if (expected.back() != '/') expected += '/';
    EXPECT_EQ(std::string(name), expected + "start.epl") << number;
  }
}

}  // namespace
}  // namespace pl
