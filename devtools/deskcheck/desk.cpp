// The check's desktop. Every wait here is for an event (the program's
// answer on the agent window, a process ending), with a limit only so that
// a program that hangs fails the check instead of stalling CI.
#include "devtools/deskcheck/desk.h"

// The display tests' X server and window manager.
#include "platform/tests/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace deskcheck {

// Runs the program under test on an X server and window manager of its own, plays a user's input
// to it through XTEST and reads back what it shows. Start has to succeed first: it opens the
// connection and makes the agent window that the rest use, and Launch passes that window's id to
// the child in its environment. Clicks and keys are only sent, not waited for; Sync then puts a
// serial on the agent window and waits for the program to answer with the same serial and its
// state. The window and pixel queries ask the X server directly, so they need no answer from the
// program. Stop ends the child and tells how it ended.
struct Desk::Servers {
  xtest::XServer x;
  xtest::WindowManager wm;
};

Desk::Desk() : servers_(new Servers) {}

Desk::~Desk() {
  // The program goes first, then this connection, and last the servers both of them are clients
  // of.
  Stop();
  if (dpy_ != nullptr) XCloseDisplay(dpy_);
  delete servers_;
}

bool Desk::Start(std::string* why) {
  if (!servers_->x.Start(why)) return false;
  display_ = servers_->x.Name();
  // A title bar dragged with the first button moves its window, as on
  // any desktop (the user moves a window off what it covers); the window
  // moves as it is dragged, so the manager never holds the whole server.
  if (!servers_->wm.Start(display_, why, "OpaqueMove\nButton1 = : title : f.move\n")) return false;
  dpy_ = XOpenDisplay(display_.c_str());
  if (dpy_ == nullptr) {
    *why = "cannot connect to " + display_;
    return false;
  }
  int event_base, error_base, major, minor;
  // Input is made through XTEST alone, so without it no click or key could be sent.
  if (!XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor)) {
    *why = "the X server has no XTEST";
    return false;
  }
  XSetWindowAttributes attr = {};
  attr.event_mask = PropertyChangeMask;
  // An InputOnly window beyond the screen's corner draws nothing and covers nothing; it only
  // carries the properties. PropertyChangeMask is what lets the program's answer wake Sync.
  agent_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                         CWEventMask, &attr);
  // Frames mapped and restacked by the manager wake WaitX.
  XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
  ping_ = XInternAtom(dpy_, "_VOKA_AGENT_PING", False);
  pong_ = XInternAtom(dpy_, "_VOKA_AGENT_PONG", False);
  state_ = XInternAtom(dpy_, "_VOKA_AGENT_STATE", False);
  // The window must exist at the server before its id is given to another client; without this the
  // request could still wait in Xlib's buffer.
  XSync(dpy_, False);
  return true;
}

bool Desk::Launch(const std::vector<std::string>& argv, const std::string& folder, const std::string& home,
                  const std::string& log, std::string* why) {
  // The previous child is ended and reaped first, so pid_ stands for one program at a time.
  Stop();
  ended_ = false;
  status_ = 0;
  pid_ = fork();
  if (pid_ < 0) {
    *why = "cannot fork";
    return false;
  }
  if (pid_ == 0) {
    // True from Launch means only that the fork worked. A folder that cannot be entered ends the
    // child with 126, a failed execv with 127; Sync then returns false and Stop says "exit 126" or
    // "exit 127". _exit keeps the child from flushing its copy of the parent's stdio buffers.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // Appending keeps the output of earlier launches in the same log. If the log cannot be opened,
    // the child writes where the parent does.
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("VOKA_DISPLAY", "x11", 1);
    setenv("VOKA_HOME", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    char agent[64];
    snprintf(agent, sizeof agent, "x11:%lu", agent_);
    setenv("VOKA_TEST_AGENT", agent, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so the first argument must be a path; a relative one is resolved
    // from folder, because chdir came before.
    execv(args[0], args.data());
    _exit(127);
  }
  return true;
}

bool Desk::Alive() {
  if (pid_ <= 0 || ended_) return false;
  int status = 0;
  // waitpid hands over the status once only, so it is kept here for Stop, and ended_ prevents a
  // second wait on a reaped pid.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    ended_ = true;
    status_ = status;
    return false;
  }
  return true;
}

// Each call takes a new serial and accepts only a pong that carries it, so a late answer to a call
// that timed out is passed over. False when the program has ended, the limit has run out or the
// state does not parse.
bool Desk::Sync(AgentState* state, int limit_ms) {
  long serial = ++serial_;
  // Xlib takes and returns format 32 data as an array of long, even where long has 64 bits; hence
  // the type of serial and the cast on reading.
  XChangeProperty(dpy_, agent_, ping_, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&serial),
                  1);
  XFlush(dpy_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  auto asked = std::chrono::steady_clock::now();
  for (;;) {
    // A program that had not yet opened its display missed the ping: it
    // is asked again now and then until it answers.
    if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(500)) {
      XChangeProperty(dpy_, agent_, ping_, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&serial), 1);
      XFlush(dpy_);
      asked = std::chrono::steady_clock::now();
    }
    // Xlib may already have read events off the socket, and poll would not wake for those, so the
    // queue is emptied before waiting.
    while (XPending(dpy_) > 0) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      // The ping raises a PropertyNotify on this window too, and the root sends its frame events;
      // both are dropped here.
      if (ev.type != PropertyNotify || ev.xproperty.window != agent_ || ev.xproperty.atom != pong_) continue;
      Atom type;
      int format;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      long got = -1;
      if (XGetWindowProperty(dpy_, agent_, pong_, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
              Success &&
          data != nullptr && n == 1)
        got = reinterpret_cast<long*>(data)[0];
      if (data != nullptr) XFree(data);
      if (got != serial) continue;
      std::string text;
      data = nullptr;
      // The state is read only once the pong matches, so the program must write it before the
      // pong. The length counts 32-bit units: 1 << 24 of them allow 64 MiB.
      if (XGetWindowProperty(dpy_, agent_, state_, 0, 1 << 24, False, XA_STRING, &type, &format, &n, &after,
                             &data) == Success &&
          data != nullptr)
        text.assign(reinterpret_cast<char*>(data), n);
      if (data != nullptr) XFree(data);
      if (getenv("DESKCHECK_DEBUG") != nullptr)
        fprintf(stderr, "sync %ld: %lld ms, %zu bytes\n", serial,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - (deadline - std::chrono::milliseconds(limit_ms)))
                                           .count()),
                text.size());
      return ParseAgentState(text, state) && state->serial == serial;
    }
    if (!Alive()) return false;
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return false;
    // The process's end is seen within this slice; the answer at once.
    pollfd p = {ConnectionNumber(dpy_), POLLIN, 0};
    poll(&p, 1, std::min(left, 100));
  }
}

// Events serve only to wake the loop and are thrown away; cond has to look up what it needs
// itself. It is tried at least once, even with a limit of 0.
bool Desk::WaitXFor(const std::function<bool()>& cond, int limit_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    XSync(dpy_, False);
    while (XPending(dpy_) > 0) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
    }
    if (cond()) return true;
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    deadline - std::chrono::steady_clock::now())
                                    .count());
    if (left <= 0) return false;
    pollfd p = {ConnectionNumber(dpy_), POLLIN, 0};
    poll(&p, 1, left);
  }
}

// Asks with SIGTERM and after ten seconds forces the end with SIGKILL. A program that had already
// ended keeps its own status, so a normal File > Exit gives "exit 0", while one that SIGTERM
// killed gives "signal 15". With no program, as on a second call, the result is empty.
std::string Desk::Stop() {
  if (pid_ <= 0) return "";
  if (Alive()) {
    kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      // With no descriptors poll is a plain 20 ms sleep between looks.
      poll(nullptr, 0, 20);
    }
    status_ = status;
    ended_ = true;
  }
  pid_ = -1;
  if (WIFEXITED(status_)) return "exit " + std::to_string(WEXITSTATUS(status_));
  if (WIFSIGNALED(status_)) return "signal " + std::to_string(WTERMSIG(status_));
  return "";
}

void Desk::MoveTo(int x, int y) {
  XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
  XFlush(dpy_);
}

void Desk::Click(int x, int y, unsigned button, unsigned delay_ms) {
  // The server holds the motion for delay_ms and the press and release queue behind it, so the
  // caller does not block.
  XTestFakeMotionEvent(dpy_, -1, x, y, delay_ms);
  XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
  XFlush(dpy_);
}

void Desk::DoubleClickGap(int x, int y, unsigned gap_ms) {
  XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  // The server holds the second press for gap_ms: the program sees the
  // two clicks as far apart as a quick user makes them.
  XTestFakeButtonEvent(dpy_, 1, True, gap_ms);
  XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
  XFlush(dpy_);
}

// Multiplying before dividing makes the eighth step land exactly on the end point: from x 100 to
// 460 the pointer goes 145, 190 and so on to 460. With the held release the drag takes about 360
// ms at the server.
void Desk::Drag(int x0, int y0, int x1, int y1) {
  XTestFakeMotionEvent(dpy_, -1, x0, y0, CurrentTime);
  XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
  // The steps go at a hand's pace (the server holds each): a manager
  // takes a press let go at once for a click on its title, not a move.
  for (int i = 1; i <= 8; ++i)
    XTestFakeMotionEvent(dpy_, -1, x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8, 40);
  XTestFakeButtonEvent(dpy_, 1, False, 40);
  XFlush(dpy_);
}

void Desk::Key(unsigned long keysym, unsigned long modifier) {
  KeyCode mod = modifier != 0 ? XKeysymToKeycode(dpy_, modifier) : 0;
  KeyCode code = XKeysymToKeycode(dpy_, keysym);
  if (mod != 0) XTestFakeKeyEvent(dpy_, mod, True, CurrentTime);
  XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
  if (mod != 0) XTestFakeKeyEvent(dpy_, mod, False, CurrentTime);
  XFlush(dpy_);
}

// Takes letters, digits, spaces and periods. XStringToKeysym knows letters and digits by the
// character itself, but space and period only by name, so these two are mapped by hand. A capital
// is typed with Shift held.
void Desk::Type(const std::string& text) {
  for (char c : text) {
    char name[2] = {c, 0};
    KeySym sym = c == ' ' ? XK_space : c == '.' ? XK_period : XStringToKeysym(name);
    bool shift = c >= 'A' && c <= 'Z';
    Key(sym, shift ? XK_Shift_L : 0);
  }
}

namespace {

// The child of the root that holds xid (its manager's frame, or itself).
::Window TopOnRoot(Display* dpy, ::Window xid) {
  ::Window root = DefaultRootWindow(dpy);
  // Climbs parent by parent until the next one up is the root. The child list is not wanted, but
  // XQueryTree allocates it and it must be freed on each step.
  for (::Window w = xid;;) {
    ::Window r, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, w, &r, &parent, &children, &n)) return 0;
    if (children != nullptr) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
}

}  // namespace

bool Desk::Viewable(unsigned long xid) {
  XWindowAttributes a;
  // IsViewable needs every ancestor mapped as well, so a mapped window inside an unmapped frame
  // does not count.
  return xid != 0 && XGetWindowAttributes(dpy_, xid, &a) && a.map_state == IsViewable;
}

bool Desk::TitleBarPoint(unsigned long xid, int* x, int* y) {
  ::Window top = TopOnRoot(dpy_, xid);
  // A window directly on the root has no manager's frame, hence no title bar.
  if (top == 0 || top == xid) return false;
  XWindowAttributes frame, own;
  ::Window child;
  int fx = 0, fy = 0, ox = 0, oy = 0;
  if (!XGetWindowAttributes(dpy_, top, &frame) || !XGetWindowAttributes(dpy_, xid, &own)) return false;
  XTranslateCoordinates(dpy_, top, DefaultRootWindow(dpy_), 0, 0, &fx, &fy, &child);
  XTranslateCoordinates(dpy_, xid, DefaultRootWindow(dpy_), 0, 0, &ox, &oy, &child);
  // The gap between the tops of frame and window is the title's height; under 6 pixels it is taken
  // for a mere border. With the frame at y 100 and the window at 122 the point is at y 111, and 60
  // pixels in from the window's left, or half its width if that is less.
  if (oy - fy < 6) return false;
  *x = ox + std::min(60, own.width / 2);
  *y = (fy + oy) / 2;
  return true;
}

// XQueryTree lists children from the bottom of the stack up, so of two windows the one with the
// larger index lies above. The frame is looked for, since the managed window itself is not a child
// of the root. -1 when the window is not viewable.
int Desk::StackIndex(unsigned long xid) {
  if (!Viewable(xid)) return -1;
  ::Window top = TopOnRoot(dpy_, xid);
  ::Window r, parent, *children = nullptr;
  unsigned n = 0;
  int at = -1;
  if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &r, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i)
      if (children[i] == top) at = static_cast<int>(i);
  }
  if (children != nullptr) XFree(children);
  return at;
}

// Looks row by row from the top, in root coordinates with right and bottom excluded, and gives the
// first dark pixel. x and y are set only when one is found.
bool Desk::FindInk(int left, int top, int right, int bottom, int* x, int* y) {
  if (right <= left || bottom <= top) return false;
  XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), left, top, static_cast<unsigned>(right - left),
                          static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (img == nullptr) return false;
  bool found = false;
  for (int j = 0; j < bottom - top && !found; ++j) {
    for (int i = 0; i < right - left && !found; ++i) {
      unsigned long px = XGetPixel(img, i, j);
      int r = static_cast<int>((px >> 16) & 0xFF), g = static_cast<int>((px >> 8) & 0xFF),
          b = static_cast<int>(px & 0xFF);
      // Dark means the channels average below 100: grey 64 sums to 192 and counts, grey 128 sums
      // to 384 and does not. A pure red or blue, at 255, counts too.
      if (r + g + b < 3 * 100) {
        *x = left + i;
        *y = top + j;
        found = true;
      }
    }
  }
  XDestroyImage(img);
  return found;
}

void Desk::Shot(const std::string& dir, const std::string& name) {
  xtest::KeepScreen(dpy_, display_, dir, name, 1280, 1024);
}

void Desk::AskToClose(unsigned long xid) { xtest::AskToClose(dpy_, xid); }

}  // namespace deskcheck
