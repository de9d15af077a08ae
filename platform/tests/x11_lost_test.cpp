// A program whose X server goes away ends as a session end ends it: its
// windows hear WM_ENDSESSION and the process exits normally, instead of
// through Xlib's default handler.
#include "process_test_support.h"
#include "x11_test_support.h"

#include <fstream>

using namespace xtest;

namespace {

std::string Home() { return getenv("VOKA_HOME") ? getenv("VOKA_HOME") : "/tmp"; }

LRESULT CALLBACK EndingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_ENDSESSION && w) std::ofstream(Home() + "/ended") << "yes";
  return DefWindowProcA(h, m, w, l);
}

// The child: a window on X, then waiting for the user for ever.
TEST(XLostHelper, Child) {
  if (proctest::Role() != "x11-lost") GTEST_SKIP() << "helper of XLost";
  WNDCLASSA wc = {};
  wc.lpfnWndProc = EndingProc;
  wc.lpszClassName = "Ending";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "Ending", "Lost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 0,
                           nullptr);
  ASSERT_TRUE(PumpUntil([&] { return VokaDisplayXWindow(h) != 0; }));
  std::ofstream(Home() + "/ready") << "yes";
  MSG m;
  while (GetMessageA(&m, 0, 0, 0) > 0) DispatchMessageA(&m);
  _exit(3);  // the idle rule must not end a program that waits on X
}

class XLost : public XTest {};

TEST_F(XLost, LostServerEndsTheProgramAsASessionEnd) {
  // A folder of this run's own: a "ready" left by an earlier run would let
  // the server go before the child has its window.
  std::string templ = Home() + "/child-XXXXXX";
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  std::string home = templ;
  pid_t child = proctest::Spawn("XLostHelper.Child", "x11-lost", home);
  ASSERT_TRUE(proctest::WaitFor([&] { return access((home + "/ready").c_str(), F_OK) == 0; }, 20000));
  XCloseDisplay(dpy_);
  dpy_ = nullptr;
  VokaDisplayClose();
  server_.Stop();
  EXPECT_EQ(proctest::Reap(child, 20000), 0);
  EXPECT_EQ(access((home + "/ended").c_str(), F_OK), 0);
}

}  // namespace
