// A message box on a real X server (an Xvfb of the test's own): the box is
// shown where a person sees it, holds the keyboard, and the person's Return
// answers it with its default button.
#include "core/dialogs/message_boxes.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_on_x.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <thread>

namespace {

class MessageBoxOnX : public FrameworkOnX {
 protected:
  StringBlock strings_{251, {{4002, "Keep %s and %s?"}}};
};

TEST_F(MessageBoxOnX, TheBoxTakesTheKeyboardAndReturnAnswersIt) {
  ASSERT_EQ(Start("VOKA/Draw"), kQELInitOk);
  VokaTestAgentEnable(false);
  PumpMessages();
  XSync(dpy_, False);
  PumpMessages();
  // The person watches for a window titled as the box, then presses Return
  // wherever X sends keys.
  std::atomic<bool> seen{false};
  std::thread hand([&] {
    Display* dpy = XOpenDisplay(server_.Name().c_str());
    if (dpy == nullptr) return;
    Atom name = XInternAtom(dpy, "WM_NAME", False);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &count);
      for (unsigned i = 0; i < count && !seen; ++i) {
        XWindowAttributes a;
        XTextProperty text{};
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
        if (XGetTextProperty(dpy, children[i], &text, name) && text.value != nullptr) {
          seen = std::string(reinterpret_cast<char*>(text.value)) == "VOKA/Draw Message";
          XFree(text.value);
        }
      }
      if (children != nullptr) XFree(children);
      if (!seen) poll(nullptr, 0, 20);
    }
    KeyCode ret = XKeysymToKeycode(dpy, XK_Return);
    XTestFakeKeyEvent(dpy, ret, True, CurrentTime);
    XTestFakeKeyEvent(dpy, ret, False, CurrentTime);
    XFlush(dpy);
    XCloseDisplay(dpy);
  });
  int answer = QELYesNo(nullptr, 4002, "a", "b");
  hand.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(answer, 1);  // Yes, the default button
}

}  // namespace
