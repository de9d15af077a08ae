/*
 * Runs dialog templates through the modal loop, and some through modeless creation, and checks
 * results, focus, item access and refusals. DialogBoxParamA blocks until the dialog ends, so a
 * test that acts on a dialog registers its agent step first; the step then runs while the call is
 * still waiting. The procedures hand their findings back through the pointer or id kept in
 * DWLP_USER, or through a global or static that the test sets before opening the dialog. Tests
 * that switch the agent off exercise what happens when nobody answers.
 */
#include "dialog_test_support.h"

#include <string>

using namespace dlgtest;

namespace {

// Lives on the test's stack and is written through a raw pointer, so it must outlive the dialog.
// After a cancel only commands and init_focus have been touched; the other fields keep their
// defaults.
struct FormResult {
  std::string name;
  UINT bold = 0;
  int color = 0;
  BOOL count_ok = FALSE;
  UINT count = 0;
  int commands = 0;
  HWND init_focus = 0;
};

INT_PTR CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Still null while WM_INITDIALOG is handled, which is why that case goes through lp instead.
  FormResult* r = reinterpret_cast<FormResult*>(GetWindowLongPtrA(h, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(h, DWLP_USER, lp);
      if (lp != 0) reinterpret_cast<FormResult*>(lp)->init_focus = static_cast<HWND>(wp);
      CheckRadioButton(h, IDC_RED, IDC_BLUE, IDC_GREEN);
      SetDlgItemTextA(h, IDC_NAME, "start");
      return TRUE;
    case WM_COMMAND:
      // Dialogs created with lp 0 have nowhere to record, so even IDOK and IDCANCEL go unhandled;
      // the tests that create them close them with DestroyWindow.
      if (r == nullptr) return FALSE;
      ++r->commands;
      if (LOWORD(wp) == IDOK) {
        char buf[64];
        GetDlgItemTextA(h, IDC_NAME, buf, sizeof buf);
        r->name = buf;
        r->bold = IsDlgButtonChecked(h, IDC_BOLD);
        // Relies on the ids from IDC_RED to IDC_BLUE being consecutive. With no button checked,
        // color stays 0.
        for (int id = IDC_RED; id <= IDC_BLUE; ++id)
          if (IsDlgButtonChecked(h, id)) r->color = id;
        // count_ok tells a typed 0 from text that is no number, since both give 0.
        r->count = GetDlgItemInt(h, IDC_COUNT, &r->count_ok, FALSE);
        EndDialog(h, IDOK);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(h, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

class DialogModal : public DialogTest {};

TEST_F(DialogModal, TheAgentFillsTheFormAndPressesOk) {
  HWND owner = MakeTop("Owner");
  FormResult r;
  bool owner_was_disabled = false;
  VokaAgentWhenWindow("#32770", "Form", [&](HWND dlg) {
    // Sampled while the dialog is open, because the owner is enabled again once DialogBoxParamA
    // has returned.
    owner_was_disabled = !IsWindowEnabled(owner);
    SetFocus(GetDlgItem(dlg, IDC_NAME));
    // Selects the whole field so that the typing replaces "start" instead of adding to it.
    SendDlgItemMessageA(dlg, IDC_NAME, EM_SETSEL, 0, -1);
    VokaAgentTypeText("Ada");
    Press(dlg, IDC_BOLD);
    Press(dlg, IDC_BLUE);
    SetDlgItemTextA(dlg, IDC_COUNT, "42");
    // OK waits for a later step, which lets the dialog's loop deliver the typed keys before
    // FormProc reads the name. dlg is captured by value because this callback has returned by
    // then.
    VokaAgentAddStep([dlg] { Press(dlg, IDOK); });
  });
  INT_PTR res = DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), owner, FormProc,
                                reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(res, IDOK);
  EXPECT_EQ(r.name, "Ada");
  EXPECT_EQ(r.bold, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(r.color, IDC_BLUE);  // the group's other buttons were cleared
  EXPECT_TRUE(r.count_ok);
  EXPECT_EQ(r.count, 42u);
  EXPECT_TRUE(owner_was_disabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(VokaAgentFindWindow("#32770", "Form"), 0u);  // destroyed
}

TEST_F(DialogModal, WmInitDialogNamesTheFirstTabStop) {
  FormResult r;
  VokaAgentWhenWindow("#32770", "Form", [](HWND dlg) { Press(dlg, IDCANCEL); });
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, FormProc, reinterpret_cast<LPARAM>(&r)),
            IDCANCEL);
  EXPECT_NE(r.init_focus, 0u);
}

// What a procedure answers to WM_INITDIALOG decides the first focus: TRUE
// gives it to the first tab stop; FALSE keeps the control the procedure
// chose, and a procedure that answers FALSE without choosing still gets the
// first tab stop rather than no focus at all.
struct FocusCase {
  INT_PTR answer;
  int chosen;  // control the procedure focuses, 0 for none
  // -1 stands for the first tab stop, whose id is only learned at run time from WM_INITDIALOG.
  int expected;
};
// FocusProc reads its case here rather than from lp, so it must be set before the dialog is
// opened.
FocusCase g_focus_case;

INT_PTR CALLBACK FocusProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    if (g_focus_case.chosen != 0) SetFocus(GetDlgItem(h, g_focus_case.chosen));
    // Keeps the id of the control that WM_INITDIALOG names in wp; the agent step reads it back as
    // the first tab stop.
    SetWindowLongPtrA(h, DWLP_USER, static_cast<LONG_PTR>(GetDlgCtrlID(static_cast<HWND>(wp))));
    return g_focus_case.answer;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(h, IDCANCEL);
  return msg == WM_COMMAND;
}

TEST_F(DialogModal, TheInitAnswerDecidesTheFirstFocus) {
  const FocusCase cases[] = {
      {TRUE, 0, -1},             // the first tab stop
      {TRUE, IDC_COUNT, -1},     // TRUE overrides a choice
      {FALSE, IDC_COUNT, IDC_COUNT},
      {FALSE, 0, -1},
  };
  for (const FocusCase& c : cases) {
    g_focus_case = c;
    int focused = 0, first = 0;
    VokaAgentWhenWindow("#32770", "Form", [&](HWND dlg) {
      focused = GetDlgCtrlID(GetFocus());
      first = static_cast<int>(GetWindowLongPtrA(dlg, DWLP_USER));
      Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, FocusProc, 0), IDCANCEL);
    ASSERT_NE(first, 0);
    // If the first tab stop were IDC_COUNT, keeping the choice and overriding it would look the
    // same.
    ASSERT_NE(first, IDC_COUNT);
    EXPECT_EQ(focused, c.expected == -1 ? first : c.expected) << c.answer << " " << c.chosen;
  }
  EXPECT_EQ(VokaAgentFailures(), 0);
}

INT_PTR CALLBACK StubbornProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  return msg == WM_COMMAND;  // ignores every command, IDCANCEL too
}

TEST_F(DialogModal, HeadlessWithoutAnswerIsCancelled) {
  // Nobody answers: the dialog gets IDCANCEL; FormProc ends with it.
  VokaTestAgentEnable(false);
  int quits = VokaIdleQuitCount();  // other tests' loops may have quit before
  FormResult r;
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, FormProc, reinterpret_cast<LPARAM>(&r)),
            IDCANCEL);
  // FormProc counts each WM_COMMAND before looking at its id, so notifications from controls may
  // add to the one for IDCANCEL.
  EXPECT_GE(r.commands, 1);
  // A procedure that stays open after IDCANCEL is ended with 2.
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, StubbornProc, 0), 2);
  EXPECT_EQ(VokaIdleQuitCount(), quits);  // no loop was told to quit
}

// Ends the dialog with the id of whatever command arrives, so the result tells which button was
// taken.
INT_PTR CALLBACK AnswerProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg != WM_COMMAND) return FALSE;
  EndDialog(h, LOWORD(wp));
  return TRUE;
}

// A dialog that only asks (texts and push buttons), which nobody answers,
// takes its default button and says what it asked and what it answered on
// standard error, as a message box does; a form is cancelled, silently.
TEST_F(DialogModal, HeadlessQuestionTakesItsDefaultAndSaysSo) {
  VokaTestAgentEnable(false);
  testing::internal::CaptureStderr();
  INT_PTR answer = DialogBoxParamA(0, MAKEINTRESOURCE(IDD_QUESTION), 0, AnswerProc, 0);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDC_DETAILS);
  EXPECT_EQ(said,
            "Warning: This sketch has features the file loses. Click Show Details for more. "
            "[nobody answered: Show Details]\n");
  testing::internal::CaptureStderr();
  FormResult r;
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, FormProc, reinterpret_cast<LPARAM>(&r)),
            IDCANCEL);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DialogModal, BadTemplatesAndUnknownIdsAreRefused) {
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(9999), 0, FormProc, 0), -1);
  // A template cut anywhere is refused as a whole.
  HRSRC res = FindResourceA(0, MAKEINTRESOURCE(IDD_FORM), RT_DIALOG);
  ASSERT_NE(res, 0u);
  const unsigned char* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(0, res)));
  DWORD size = SizeofResource(0, res);
  // The cuts run from nothing at all to a template short of its last byte, so a reader that kept
  // the controls it had already parsed would fail here.
  for (DWORD cut : {0u, 5u, 18u, 40u, size / 2, size - 1}) {
    std::vector<unsigned char> part(bytes, bytes + cut);
    EXPECT_EQ(VokaCreateDialogTemplate(0, part.data(), part.size(), 0, FormProc, 0), 0u) << cut;
  }
  // The uncut bytes must load, which shows that the refusals above come from the cuts.
  HWND dlg = VokaCreateDialogTemplate(0, bytes, size, 0, FormProc, 0);
  ASSERT_NE(dlg, 0u);
  EXPECT_EQ(SendDlgItemMessageA(dlg, 4242, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(SetDlgItemTextA(dlg, 4242, "x"));
  EXPECT_EQ(IsDlgButtonChecked(dlg, 4242), 0u);
  DestroyWindow(dlg);
}

TEST_F(DialogModal, DialogUnitsComeFromTheFixedFont) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, FormProc, 0);
  ASSERT_NE(dlg, 0u);
  // Four horizontal units make 6 pixels and eight vertical ones 13: 184 * 6 / 4 = 276 and 128 * 13
  // / 8 = 208.
  RECT r = {4, 8, 184, 128};
  ASSERT_TRUE(MapDialogRect(dlg, &r));
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 13);
  EXPECT_EQ(r.right, 276);
  EXPECT_EQ(r.bottom, 208);
  RECT c;
  GetClientRect(dlg, &c);
  EXPECT_EQ(c.right, 270);  // 180 units
  EXPECT_EQ(c.bottom, 195);  // 120 units
  RECT e;
  GetWindowRect(GetDlgItem(dlg, IDC_NAME), &e);
  POINT o = {0, 0};
  ClientToScreen(dlg, &o);
  EXPECT_EQ(e.left - o.x, 75);
  // 12 * 13 / 8 is 19.5, which is expected to round up.
  EXPECT_EQ(e.bottom - e.top, 20);  // 12 units
  RECT bad = {0, 0, 1, 1};
  EXPECT_FALSE(MapDialogRect(MakeTop(), &bad));
  DestroyWindow(dlg);
}

TEST_F(DialogModal, NumbersOfItems) {
  HWND dlg = CreateDialogParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, FormProc, 0);
  ASSERT_NE(dlg, 0u);
  // Leading blanks are accepted, but trailing letters refuse the whole text. The limits are tested
  // from just outside: 4294967296 is one past the largest unsigned value and 2147483648 one past
  // the largest signed one. A refused text gives 0.
  struct Case {
    const char* text;
    BOOL is_signed;
    BOOL ok;
    UINT value;
  } cases[] = {
      {"17", FALSE, TRUE, 17},       {"  -5", TRUE, TRUE, static_cast<UINT>(-5)},
      {"-5", FALSE, FALSE, 0},       {"12ab", FALSE, FALSE, 0},
      {"", FALSE, FALSE, 0},         {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
  };
  for (const Case& c : cases) {
    SetDlgItemTextA(dlg, IDC_NAME, c.text);
    // Neither TRUE nor FALSE, so a call that left the flag unwritten would fail the comparison.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &ok, c.is_signed), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // The value travels as unsigned bits; the TRUE makes it print as -12 rather than 4294967284.
  SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-12), TRUE);
  char buf[16];
  GetDlgItemTextA(dlg, IDC_NAME, buf, sizeof buf);
  EXPECT_STREQ(buf, "-12");
  BOOL ok = TRUE;
  EXPECT_EQ(GetDlgItemInt(dlg, 4242, &ok, TRUE), 0u);
  EXPECT_FALSE(ok);
  DestroyWindow(dlg);
}

}  // namespace

namespace {

// Damaged resources: bytes of the fixtures changed at random places (fixed
// seed) are read without faults; whatever is made is closed again.
TEST_F(DialogModal, DamagedTemplatesNeverFault) {
  uint32_t seed = 12345;
  // A linear congruential generator that relies on unsigned wrap-around. The low eight bits are
  // dropped because they repeat with short periods, leaving values below 2^24.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  struct Source {
    LPCSTR name;
    LPCSTR type;
  } sources[] = {{MAKEINTRESOURCE(IDD_ALL), RT_DIALOG},
                 {MAKEINTRESOURCE(IDD_FORM), RT_DIALOG},
                 {MAKEINTRESOURCE(IDM_MAIN), RT_MENU}};
  int made = 0;
  for (const Source& src : sources) {
    HRSRC r = FindResourceA(0, src.name, src.type);
    ASSERT_NE(r, 0u);
    const unsigned char* p = static_cast<const unsigned char*>(LockResource(LoadResource(0, r)));
    std::vector<unsigned char> base(p, p + SizeofResource(0, r));
    for (int round = 0; round < 300; ++round) {
      // Each round damages a fresh copy, so changes do not pile up from one round to the next.
      std::vector<unsigned char> bytes = base;
      int changes = 1 + static_cast<int>(next() % 4);
      for (int k = 0; k < changes; ++k) bytes[next() % bytes.size()] = static_cast<unsigned char>(next());
      // About one round in three also cuts the bytes, to a length between 0 and one less than the
      // full size.
      if (next() % 3 == 0) bytes.resize(next() % bytes.size());
      // Resource types made from integers are small numbers in pointer form, so comparing the
      // pointers is enough.
      if (src.type == RT_MENU) {
        HMENU m = VokaLoadMenuTemplate(bytes.data(), bytes.size());
        if (m != 0) ++made;
        DestroyMenu(m);
      } else {
        HWND d = VokaCreateDialogTemplate(0, bytes.data(), bytes.size(), 0, nullptr, 0);
        if (d != 0) ++made;
        if (IsWindow(d)) DestroyWindow(d);
      }
    }
  }
  // Some damaged resources must still load, or the rounds would only exercise refusals.
  EXPECT_GT(made, 0);
}

}  // namespace

namespace {

TEST_F(DialogModal, UnknownClassesAreLeftOutAndPicturesLoaded) {
  int drawn = 0;
  struct Ctx {
    int* drawn;
  } ctx{&drawn};
  // Only a lambda without captures converts to DLGPROC, so the counter arrives through lp and
  // DWLP_USER.
  DLGPROC proc = [](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      SetWindowLongPtrA(h, DWLP_USER, lp);
      return TRUE;
    }
    if (msg == WM_DRAWITEM) {
      auto* c = reinterpret_cast<Ctx*>(GetWindowLongPtrA(h, DWLP_USER));
      const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (c != nullptr && dis->CtlType == ODT_BUTTON && dis->CtlID == 6) ++*c->drawn;
      return TRUE;
    }
    return FALSE;
  };
  // The program's own handle: instance 0 would mean the system's pictures.
  HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDD_ODD), 0, proc,
                                reinterpret_cast<LPARAM>(&ctx));
  ASSERT_NE(dlg, 0u);
  // The control of unknown class is missing, yet the rest of the dialog was made.
  EXPECT_EQ(GetDlgItem(dlg, 5), 0u);
  HWND pic = GetDlgItem(dlg, 7);
  ASSERT_NE(pic, 0u);
  HBITMAP bm = static_cast<HBITMAP>(SendMessageA(pic, STM_GETIMAGE, IMAGE_BITMAP, 0));
  EXPECT_NE(bm, 0u);
  ShowWindow(dlg, SW_SHOW);
  // No message loop runs here, so the painting that sends WM_DRAWITEM has to be forced before
  // drawn is checked.
  UpdateWindow(dlg);
  EXPECT_GE(drawn, 1);
  DestroyWindow(dlg);
}

}  // namespace

namespace {

TEST_F(DialogModal, EndedDuringInitIsNeverShown) {
  bool shown = false;
  wintest::ClassHandler() = nullptr;
  DLGPROC proc = [](HWND h, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      EndDialog(h, 42);
      return TRUE;
    }
    return FALSE;
  };
  VokaAgentWhenWindow("#32770", "Form", [&](HWND) { shown = true; });
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, proc, 0), 42);
  EXPECT_FALSE(shown);
  // The step above never ran and is still waiting. It refers to a local variable, so it must be
  // dropped before this test returns.
  VokaAgentReset();
}

}  // namespace

namespace {

// An inner dialog that destroys itself instead of ending never cancels the
// dialog around it.
TEST_F(DialogModal, AnInnerDialogDestroyedByItsProcedureLeavesTheOuterOne) {
  VokaTestAgentEnable(false);
  // Static so that the captureless procedures can reach it, and reset separately because a static
  // keeps its value when the test is repeated.
  static int outer_commands;
  outer_commands = 0;
  // Cancelled by the headless rule, the inner dialog destroys itself.
  DLGPROC inner = [](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
      DestroyWindow(h);
      return TRUE;
    }
    return FALSE;
  };
  static DLGPROC s_inner;
  s_inner = inner;
  DLGPROC outer = [](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      // Posted rather than opened on the spot, so the inner dialog starts from the outer one's
      // message loop, after its initialization is over.
      PostMessageA(h, WM_USER + 8, 0, 0);
      return TRUE;
    }
    if (msg == WM_USER + 8) {
      INT_PTR r = DialogBoxParamA(0, MAKEINTRESOURCE(IDD_NAV), h, s_inner, 0);
      // 77 needs both halves: the inner call returned -1 because its window vanished without
      // EndDialog, and no IDCANCEL had reached the outer dialog by then. Otherwise the result is
      // 0.
      EndDialog(h, r == -1 && outer_commands == 0 ? 77 : 0);
      return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) ++outer_commands;  // a cancel
    return FALSE;
  };
  EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCE(IDD_FORM), 0, outer, 0), 77);
}

}  // namespace
