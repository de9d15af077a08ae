// The desktop the check works at: an X server of its own with a window
// manager (the display tests' set-up), the program under check started on
// it with the test agent's read-back over X, and the check's own X client
// that moves the pointer and presses keys through XTEST at device pixels.
#pragma once

#include "devtools/deskcheck/agent_state.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct _XDisplay;

namespace deskcheck {

class Desk {
 public:
  Desk();
  ~Desk();
  // Xvfb, twm and the check's connection; false (with why) when any fails.
  bool Start(std::string* why);
  // Starts the program (argv[0] its path) in folder, VOKA_HOME home; the
  // program's output goes to log.
  bool Launch(const std::vector<std::string>& argv, const std::string& folder, const std::string& home,
              const std::string& log, std::string* why);
  // Asks the program for its windows once it has done all it was given;
  // false when it ended or did not answer within limit_ms.
  bool Sync(AgentState* state, int limit_ms = 60000);
  bool Alive();
  // Ends the program (and waits for it); its exit status text.
  std::string Stop();

  // Real input at screen pixels, through the X server.
  void MoveTo(int x, int y);
  void Click(int x, int y, unsigned button = 1, unsigned delay_ms = 0);
  void DoubleClickGap(int x, int y, unsigned gap_ms);  // two clicks gap_ms apart
  // Button 1 pressed at (x0, y0), the pointer moved to (x1, y1) in steps
  // and let go there (a window dragged by its title bar).
  void Drag(int x0, int y0, int x1, int y1);
  void Key(unsigned long keysym, unsigned long modifier = 0);
  void Type(const std::string& text);

  // Where the X window stands among the root's children, bottom first (its
  // manager's frame when it has one); -1 when it is not viewable.
  int StackIndex(unsigned long xid);
  bool Viewable(unsigned long xid);
  // A point on the title bar its manager put over the X window; false
  // when the window has no frame with a title.
  bool TitleBarPoint(unsigned long xid, int* x, int* y);
  // Waits for X events (the manager mapping and stacking frames) until
  // cond holds; false when limit_ms passed first.
  template <class Cond>
  bool WaitX(Cond cond, int limit_ms) {
    return WaitXFor([&] { return cond(); }, limit_ms);
  }
  bool WaitXFor(const std::function<bool()>& cond, int limit_ms);
  // The first dark pixel on the screen within the box, row by row (what a
  // user sees drawn there); false when the box is blank.
  bool FindInk(int left, int top, int right, int bottom, int* x, int* y);
  // A picture of the screen (dir/name.png), for a person looking into a
  // failure.
  void Shot(const std::string& dir, const std::string& name);
  // What a window manager's close box sends.
  void AskToClose(unsigned long xid);

  _XDisplay* dpy() const { return dpy_; }
  const std::string& display() const { return display_; }
  pid_t pid() const { return pid_; }

 private:
  _XDisplay* dpy_ = nullptr;
  unsigned long agent_ = 0;  // the window the program answers on
  unsigned long ping_ = 0, pong_ = 0, state_ = 0;  // atoms
  long serial_ = 0;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
  std::string display_;
  struct Servers;
  Servers* servers_;
};

}  // namespace deskcheck
