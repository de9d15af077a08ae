// The validating edit controls: which characters reach the control, the
// beep for the others, and what Tab, Enter and Escape do.
#include "addins/quadrel/dialogs/validating_edit.h"

#include "platform/controls.h"
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Globals because the window procedure is a plain function without access to the fixture. SetUp
// sets both back to zero.
int g_validations = 0;
int g_nextControl = 0;

// Counts the two messages the edits send to their parent and swallows them. The validate message
// gets its number at run time, so it cannot be a case label.
LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == SarDlgValidateTextMessage()) {
    ++g_validations;
    return 0;
  }
  if (msg == WM_NEXTDLGCTL) {
    ++g_nextControl;
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

class ValidatingEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "SarEditTestParent";
    // Fails harmlessly from the second test on, since the class stays registered for the whole
    // process.
    RegisterClassA(&wc);
    parent_ = CreateWindowExA(0, "SarEditTestParent", "p", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    g_validations = 0;
    g_nextControl = 0;
  }
  // Destroying the parent destroys its edits too, and each one's WM_NCDESTROY removes its entry
  // from the subclass table.
  void TearDown() override { DestroyWindow(parent_); }
  HWND Edit(EditKind kind) {
    HWND e = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent_, 0, 0, nullptr);
    EXPECT_TRUE(SubclassValidatingEdit(e, kind));
    return e;
  }
  static std::string Text(HWND e) {
    char buf[64] = "";
    GetWindowTextA(e, buf, sizeof buf);
    return buf;
  }
  static void Type(HWND e, const char* s) {
    // Goes straight to the edit's procedure. The cast keeps characters above 127 from being
    // sign-extended.
    for (; *s != '\0'; ++s) SendMessageA(e, WM_CHAR, static_cast<unsigned char>(*s), 0);
  }
  HWND parent_ = 0;
};

TEST_F(ValidatingEdit, IntegerEditBeepsAtALetterAndTakesTheNumberSign) {
  HWND e = Edit(EditKind::kInteger);
  // The count runs on for the whole process, so only the difference is checked.
  int beeps = VokaMessageBeepCount();
  Type(e, "1a2#");
  EXPECT_EQ(Text(e), "12#");
  EXPECT_EQ(VokaMessageBeepCount(), beeps + 1);
  // A second subclassing would store EditProc as its own previous procedure and recurse without
  // end.
  EXPECT_FALSE(SubclassValidatingEdit(e, EditKind::kReal));  // once only
  EXPECT_EQ(SendMessageA(e, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(ValidatingEdit, CharactersEachClassTakes) {
  struct Case {
    EditKind kind;
    const char* typed;
    const char* kept;
  } cases[] = {
      {EditKind::kInteger, "+12.5x", "125"},
      {EditKind::kReal, "+12.5x", "+12.5"},
      {EditKind::kReal, ".5", ".5"},
      {EditKind::kPlainText, "R1 + x", "R1 + x"},
      {EditKind::kValidating, "abc", "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND e = Edit(c.kind);
    Type(e, c.typed);
    EXPECT_EQ(Text(e), c.kept);
    // Frees the handle's table entry, so a later control that gets the same handle can be
    // subclassed.
    DestroyWindow(e);
  }
}

TEST_F(ValidatingEdit, EnterValidatesOnlyInTheValidatingClassAndTabMovesOn) {
  HWND integer = Edit(EditKind::kInteger);
  HWND validating = Edit(EditKind::kValidating);
  // Enter and Escape are swallowed by both kinds, so neither shows up in the text. Only the
  // validating edit reports Enter to the parent, hence one validation.
  Type(integer, "5\r\x1b");
  Type(validating, "x\r\x1b");
  EXPECT_EQ(Text(integer), "5");
  EXPECT_EQ(Text(validating), "x");
  EXPECT_EQ(g_validations, 1);
  Type(integer, "\t");
  Type(validating, "\t");
  EXPECT_EQ(g_nextControl, 2);
}

}  // namespace
