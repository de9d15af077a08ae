// The program's test-agent methods called as the agent calls them, on
// small windows that answer the messages the methods send.
#include "core/framework/test_agent_link.h"
#include "core/framework/test_agent_methods.h"
#include "core/framework/test_agent_module.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A tab control of three pages, a spin field counting its steps, and a
// sketch window whose atom 5 lies at (10, 20); what they were sent.
const char* const kPages[] = {"&General", "&Pens", "Fonts"};
// A window procedure has no object of its own to write to, so the state lives in globals that
// SetUp resets for each test.
int g_page = 1;
int g_up = 0, g_down = 0;
std::vector<UINT> g_mouse;

// The dialog and its child share this procedure. It answers for the pages, the spin steps and the
// atom, and leaves other messages to DefWindowProcA.
LRESULT CALLBACK TabsProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    // The number of entries in kPages; this answer and the bound on wp below have to change
    // together with the array.
    case 1037: return 3;
    case 1035: return g_page;
    case 1036: g_page = static_cast<int>(wp); return 0;
    case 1051:
      // An index past the last page leaves the caller's buffer as it was.
      if (wp < 3) std::strcpy(reinterpret_cast<char*>(lp), kPages[wp]);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_UP) ++g_up;
      if (wp == VK_DOWN) ++g_down;
      return 0;
    case 1222:
      // For atom 5 the point is filled in and the answer is 1; another atom gets 0 and its point
      // is left untouched.
      if (wp != 5) return 0;
      *reinterpret_cast<POINT*>(lp) = {10, 20};
      return 1;
    case WM_LBUTTONDOWN: case WM_MBUTTONDOWN: case WM_RBUTTONDOWN:
      // Only button-down messages are kept, so the ReleaseAtom calls add nothing to the list.
      g_mouse.push_back(m);
      return 0;
  }
  return DefWindowProcA(h, m, wp, lp);
}

class AgentMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch comes first, because loading depends on it; the methods are registered once the
    // agent is loaded.
    VokaTestAgentEnable(true);
    ASSERT_EQ(qelLoadTestAgent(), 1);
    ASSERT_EQ(RegisterTestAgentMethods(), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = TabsProc;
    wc.lpszClassName = "AgentMethodsTest";
    RegisterClassA(&wc);
    dialog_ = CreateWindowExA(0, "AgentMethodsTest", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0, 0, 0,
                              nullptr);
    // The QELDialog methods find their pages through this child. Called on the child itself, which
    // has no children, they find none.
    tabs_ = CreateWindowExA(0, "AgentMethodsTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, dialog_,
                            static_cast<HMENU>(998), 0, nullptr);
    g_page = 1;
    g_up = g_down = 0;
    g_mouse.clear();
  }
  void TearDown() override {
    // Undoes SetUp in reverse order. The child window is destroyed along with its parent.
    DestroyWindow(dialog_);
    qelUnloadTestAgent();
    VokaTestAgentEnable(false);
  }
  // A failed call is reported but does not end the test. The returned list holds whatever the
  // method gave, and is empty for a method without a result.
  std::vector<QAPValue> Call(HWND w, const char* cls, const char* method, std::vector<QAPArgument> args = {}) {
    std::vector<QAPValue> out;
    EXPECT_TRUE(qelCallAgentMethod(w, cls, method, args, &out)) << method;
    return out;
  }
  static QAPArgument Str(const char* s) {
    QAPArgument a{};
    a.type = kQAPString;
    a.value.text = s;
    return a;
  }
  static QAPArgument Int(int64_t v) {
    QAPArgument a{};
    a.type = kQAPInteger;
    a.value.integer = v;
    return a;
  }
  // Keeps the texts only and drops the marks of kind 1 and 2 that open and close a list.
  static std::vector<std::string> Strings(const std::vector<QAPValue>& v) {
    std::vector<std::string> s;
    for (const QAPValue& x : v)
      if (x.kind == kQAPString) s.push_back(x.text);
    return s;
  }
  HWND dialog_ = 0, tabs_ = 0;
};

TEST_F(AgentMethods, EveryMethodIsRegistered) {
  // The total covers the whole table, so adding or removing a method means changing this number.
  EXPECT_EQ(qelAgentMethodCount(), 44);
  const QAPRegistration* r = qelFindAgentMethod("QELChildWin", "PressAtom");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->result, kQAPBoolean);
  EXPECT_EQ(r->arguments, (std::vector<int32_t>{kQAPArgInteger, kQAPArgOptionalInteger}));
}

TEST_F(AgentMethods, DialogPages) {
  // The ampersand in "&Pens" is ignored in the search, and pages count from 0, so the second page
  // is 1.
  EXPECT_EQ(Call(dialog_, "QELDialog", "FindPage", {Str("Pens")})[0].integer, 1);
  // The first page and a missing one both answer 0.
  EXPECT_EQ(Call(dialog_, "QELDialog", "FindPage", {Str("General")})[0].integer, 0);
  EXPECT_EQ(Call(dialog_, "QELDialog", "FindPage", {Str("Nowhere")})[0].integer, 0);
  std::vector<QAPValue> all = Call(dialog_, "QELDialog", "GetContents");
  EXPECT_EQ(all.front().kind, 1);
  EXPECT_EQ(all.back().kind, 2);
  EXPECT_EQ(Strings(all), (std::vector<std::string>{"General", "Pens", "Fonts"}));
  QAPArgument keep = Int(1);
  // An integer argument is relabelled as a boolean. True asks for the labels with their
  // ampersands, which are dropped by default.
  keep.type = kQAPBoolean;
  EXPECT_EQ(Strings(Call(dialog_, "QELDialog", "GetContents", {keep})),
            (std::vector<std::string>{"&General", "&Pens", "Fonts"}));
  Call(dialog_, "QELDialog", "Select", {Str("Fonts")});
  // "Fonts" is the third label, so the selection arrives in g_page as index 2.
  EXPECT_EQ(g_page, 2);
  EXPECT_TRUE(Call(dialog_, "QELDialog", "VerifyValue", {Int(2)})[0].integer);
  EXPECT_EQ(Call(dialog_, "QELDialog", "GetSelText")[0].text, "Fonts");
  // Without a tab control: no pages, no current page.
  EXPECT_EQ(Call(tabs_, "QELDialog", "GetPageCount")[0].integer, 0);
  EXPECT_EQ(Call(tabs_, "QELDialog", "GetSelIndex")[0].integer, -1);
}

TEST_F(AgentMethods, SpinSteps) {
  Call(tabs_, "QELSpin", "Decrement");
  EXPECT_EQ(g_down, 1);
  Call(tabs_, "QELSpin", "Decrement", {Int(3)});
  // The counter is not reset between the calls: one step by default and three more make 4.
  EXPECT_EQ(g_down, 4);
  Call(tabs_, "QELSpin", "Increment", {Int(2)});
  EXPECT_EQ(g_up, 2);
}

TEST_F(AgentMethods, AtomPressesAndMath) {
  struct Case {
    int64_t button;
    UINT message;
  } cases[] = {{2, WM_MBUTTONDOWN}, {7, WM_LBUTTONDOWN}, {3, WM_RBUTTONDOWN}};
  // Button 2 presses the middle button and 3 the right one; 7 names no button and falls back to
  // the left.
  for (const Case& c : cases) {
    g_mouse.clear();
    std::vector<QAPValue> r = Call(dialog_, "QELChildWin", "PressAtom", {Int(5), Int(c.button)});
    ASSERT_EQ(r.size(), 1u);
    // The press may still be waiting in the queue, so the queue is emptied before g_mouse is read.
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    ASSERT_FALSE(g_mouse.empty()) << c.button;
    EXPECT_EQ(g_mouse.back(), c.message) << c.button;
    // Each press is paired with a release, so the next case does not begin with a button held
    // down.
    Call(dialog_, "QELChildWin", "ReleaseAtom", {Int(5), Int(c.button)});
  }
  std::vector<QAPValue> p = Call(dialog_, "QELChildWin", "GetAtomLocalCoord", {Int(5)});
  ASSERT_EQ(p.size(), 4u);
  // The coordinates are the middle two of the four values, x at 1 and y at 2.
  EXPECT_EQ(p[1].integer, 10);
  EXPECT_EQ(p[2].integer, 20);
  p = Call(dialog_, "QELChildWin", "GetAtomLocalCoord", {Int(6)});
  // The window answers 0 for atom 6, and the method reports that as -1.
  EXPECT_EQ(p[1].integer, -1);
  QAPArgument deg{};
  deg.type = kQAPReal;
  deg.value.real = 30;
  // Angles are in degrees: the sine of 30 degrees is 0.5, while 30 radians would give about -0.99.
  // The tolerance allows for rounding in the conversion.
  EXPECT_NEAR(Call(dialog_, "QELChildWin", "GetSine", {deg})[0].real, 0.5, 1e-9);
  deg.value.real = 60;
  EXPECT_NEAR(Call(dialog_, "QELChildWin", "GetCosine", {deg})[0].real, 0.5, 1e-9);
}

}  // namespace
