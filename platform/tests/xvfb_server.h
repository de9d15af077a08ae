// An Xvfb of a test's own (its display number comes back through
// -displayfd, so tests in parallel get distinct servers) and a wait for
// messages and X input with a time-out.
#pragma once

#include "platform/display.h"
#include "platform/windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <cstdlib>
#include <string>
#include <thread>

namespace xtest {

class XServer {
 public:
  // Starts Xvfb; false (with why) when it cannot.
  bool Start(std::string* why) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Fail(why, "no pipe");
    pid_ = fork();
    if (pid_ < 0) return Fail(why, "cannot fork");
    if (pid_ == 0) {
      dup2(fds[1], 3);
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) dup2(devnull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      pollfd p = {fds[0], POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) break;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      Stop();
      return Fail(why, "Xvfb did not start (is the xvfb package installed?)");
    }
    name_ = ":" + number;
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  const std::string& Name() const { return name_; }
  ~XServer() { Stop(); }

 private:
  static bool Fail(std::string* why, const char* text) {
    *why = text;
    return false;
  }
  pid_t pid_ = -1;
  std::string name_;
};

// A small reparenting window manager (twm) on a test's X server: it frames
// each window with a title bar, as a desktop does. Start answers once the
// manager has framed a probe window of its own.
class WindowManager {
 public:
  // False (with why) when twm is missing or took no window in time.
  // extra_rc: more lines for the manager's settings (bindings a check
  // needs, such as a title bar that moves its window when dragged).
  bool Start(const std::string& display, std::string* why, const std::string& extra_rc = "") {
    std::string rc = RcFile(extra_rc);
    pid_ = fork();
    if (pid_ < 0) return Fail(why, "cannot fork");
    if (pid_ == 0) {
      int devnull = open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        dup2(devnull, 1);
        dup2(devnull, 2);
      }
      execlp("twm", "twm", "-display", display.c_str(), "-f", rc.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    Display* dpy = XOpenDisplay(display.c_str());
    if (dpy == nullptr) return Fail(why, "cannot connect to the X server");
    ::Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 10, 10, 20, 20, 0, 0, 0);
    XMapWindow(dpy, probe);
    XSync(dpy, False);
    bool framed = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!framed && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      ::Window root = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      if (XQueryTree(dpy, probe, &root, &parent, &children, &n)) framed = parent != root;
      if (children != nullptr) XFree(children);
      if (!framed) poll(nullptr, 0, 20);
    }
    XDestroyWindow(dpy, probe);
    XCloseDisplay(dpy);
    if (!framed) {
      Stop();
      return Fail(why, "the window manager twm did not start (is the twm package installed?)");
    }
    return true;
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (!rc_.empty()) unlink(rc_.c_str());
    rc_.clear();
  }
  ~WindowManager() { Stop(); }

 private:
  // Settings that keep the manager out of the tests' way: windows go
  // where they ask to be, nothing waits for a click to place them, and
  // the focus follows the pointer as twm's own default has it.
  std::string RcFile(const std::string& extra) {
    char name[] = "/tmp/voka-twmrc-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return "/dev/null";
    // Xvfb has only its built-in font, "fixed".
    const char text[] =
        "NoGrabServer\nUsePPosition \"on\"\nRandomPlacement\nDecorateTransients\n"
        "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
        "IconManagerFont \"fixed\"\n";
    ssize_t written = write(fd, text, sizeof text - 1);
    if (!extra.empty()) written = write(fd, extra.data(), extra.size());
    (void)written;
    close(fd);
    rc_ = name;
    return rc_;
  }
  static bool Fail(std::string* why, const char* text) {
    *why = text;
    return false;
  }
  pid_t pid_ = -1;
  std::string rc_;
};

// Dispatches the program's messages and waits for X input until cond holds.
// A wait for something that will happen passes no limit: the default only
// ends a test that would otherwise hang, and is no measure of how long the
// program, the server or a window manager may take under load.
inline bool PumpUntil(const std::function<bool()>& cond, int limit_ms = 120000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (cond()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    VokaDisplayWait(static_cast<int>(std::min<long long>(left.count(), 100)));
  }
}

// Waits for an event of the test's own connection that `match` accepts
// (it is taken from the queue); events of other kinds stay queued. The
// wait is for the event: the limit only ends a test that would otherwise
// hang, and is no measure of how long the event may take.
inline bool WaitForXEvent(Display* dpy, const std::function<bool(const XEvent&)>& match,
                          int hang_limit_ms = 120000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hang_limit_ms);
  struct Context {
    const std::function<bool(const XEvent&)>* match;
  } context{&match};
  auto predicate = [](Display*, XEvent* ev, XPointer arg) -> Bool {
    return (*reinterpret_cast<Context*>(arg)->match)(*ev) ? True : False;
  };
  for (;;) {
    XEvent ev;
    if (XCheckIfEvent(dpy, &ev, predicate, reinterpret_cast<XPointer>(&context))) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    XEventsQueued(dpy, QueuedAfterReading);
  }
}

// Waits until a reparenting window manager has handled everything that
// reached it before this call (requests the program's windows made of it,
// a click on its frames): it handles its events in order, so once it has
// framed a probe window mapped now, it has handled those before.
inline bool ManagerCaughtUp(Display* dpy) {
  int w = DisplayWidth(dpy, DefaultScreen(dpy)), h = DisplayHeight(dpy, DefaultScreen(dpy));
  ::Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), w - 12, h - 12, 4, 4, 0, 0, 0);
  XSelectInput(dpy, probe, StructureNotifyMask);
  XMapWindow(dpy, probe);
  XFlush(dpy);
  bool framed = WaitForXEvent(dpy, [probe](const XEvent& ev) {
    return ev.type == ReparentNotify && ev.xreparent.window == probe;
  });
  XDestroyWindow(dpy, probe);
  XSync(dpy, False);
  return framed;
}

// Dispatches what the program has queued now and brings its X windows in
// step (the X server has then handled what the program asked of it).
inline void ProgramCaughtUp(HWND any_shown) {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  VokaDisplayXWindow(any_shown);
}

// Until the program and the window manager have both handled what the
// other did: the program's requests, the manager's answer, the program's
// answer to that. A fixed number of rounds, each waiting on its events.
inline bool SettledWithManager(Display* dpy, HWND any_shown) {
  for (int round = 0; round < 3; ++round) {
    ProgramCaughtUp(any_shown);
    if (!ManagerCaughtUp(dpy)) return false;
  }
  ProgramCaughtUp(any_shown);
  return true;
}

// The stacking place among the screen's top-level windows (higher is
// further up) of the one that holds `w` (a manager's frame around it).
inline int StackingPlace(Display* dpy, ::Window w) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  for (int depth = 0; depth < 32; ++depth) {
    if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return -1;
    if (children != nullptr) XFree(children);
    children = nullptr;
    if (parent == root) break;
    w = parent;
  }
  int place = -1;
  if (XQueryTree(dpy, root, &root, &parent, &children, &n))
    for (unsigned i = 0; i < n; ++i)
      if (children[i] == w) place = static_cast<int>(i);
  if (children != nullptr) XFree(children);
  return place;
}

// Starts the test's own X server and switches the platform's display to
// it; false (with why) when the server cannot start.
inline bool UseOwnXServer(XServer* server, std::string* why) {
  if (!server->Start(why)) return false;
  setenv("DISPLAY", server->Name().c_str(), 1);
  setenv("VOKA_DISPLAY", "x11", 1);
  VokaDisplayClose();
  return true;
}

// The mapped override-redirect window of at least min_size pixels each
// way (a menu or list the program dropped) and its place on the screen.
inline bool FindDroppedWindow(Display* dpy, RECT* where, int min_size) {
  ::Window root, parent, *children = nullptr;
  unsigned n = 0;
  bool found = false;
  if (XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(dpy, children[i], &a) || !a.override_redirect || a.map_state != IsViewable)
        continue;
      if (a.width < min_size || a.height < min_size) continue;
      *where = {a.x, a.y, a.x + a.width, a.y + a.height};
      found = true;
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

// The screen's top-left part as X shows it, for a person: dir/name.xwd
// (taken by xwd) and dir/name.png.
inline void KeepScreen(Display* dpy, const std::string& display, const std::string& dir, const std::string& name,
                       int width, int height) {
  std::string xwd = "xwd -root -silent -display " + display + " -out " + dir + "/" + name + ".xwd";
  int ignored = system(xwd.c_str());
  (void)ignored;
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (img == nullptr) return;
  cairo_surface_t* png = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(png));
  int stride = cairo_image_surface_get_stride(png) / 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) px[y * stride + x] = static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFF;
  cairo_surface_mark_dirty(png);
  cairo_surface_write_to_png(png, (dir + "/" + name + ".png").c_str());
  cairo_surface_destroy(png);
  XDestroyImage(img);
}

// Back to the headless display; the test's own connection closed.
inline void LeaveOwnXServer(XServer* server, Display* dpy) {
  VokaDisplayClose();
  if (dpy != nullptr) XCloseDisplay(dpy);
  unsetenv("VOKA_DISPLAY");
  server->Stop();
}

// Waits until the window is on the X screen; its X window (0 when it did
// not come).
inline ::Window WaitShown(Display* dpy, HWND hwnd) {
  ::Window xid = 0;
  PumpUntil([&] {
    xid = VokaDisplayXWindow(hwnd);
    if (xid == 0) return false;
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, xid, &a) && a.map_state == IsViewable;
  });
  return xid;
}

// Another X program that owns CLIPBOARD and offers text, answering on a
// thread and connection of its own while the suite's thread waits.
class ClipboardOfferer {
 public:
  // With `store`, the window names a clipboard store as the suite's own
  // processes do (VOKA_CLIPBOARD_STORE).
  ClipboardOfferer(const std::string& display, std::string utf8, const std::string& store = "")
      : text_(std::move(utf8)) {
    dpy_ = XOpenDisplay(display.c_str());
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
    if (!store.empty())
      XChangeProperty(dpy_, win_, XInternAtom(dpy_, "VOKA_CLIPBOARD_STORE", False), XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(store.data()), static_cast<int>(store.size()));
    XSetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), win_, CurrentTime);
    XSync(dpy_, False);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ClipboardOfferer() {
    stop_ = true;
    thread_.join();
    XCloseDisplay(dpy_);
  }
  // The program copies again from the same window: it takes the selection
  // anew with other text. Returns once the server has it.
  void CopyAgain(std::string utf8) {
    std::unique_lock<std::mutex> lock(mutex_);
    next_ = std::move(utf8);
    again_ = true;
    done_.wait(lock, [this] { return !again_; });
  }

 private:
  void Serve() {
    Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    while (!stop_) {
      pollfd p = {ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, 20);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (again_) {
          text_ = next_;
          XSetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), win_, CurrentTime);
          XSync(dpy_, False);
          again_ = false;
          done_.notify_all();
        }
      }
      while (XPending(dpy_) > 0) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (ev.type != SelectionRequest) continue;
        XSelectionRequestEvent& r = ev.xselectionrequest;
        XSelectionEvent reply = {};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = None;
        if (r.target == utf8) {
          XChangeProperty(dpy_, r.requestor, r.property, utf8, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
          reply.property = r.property;
        }
        XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy_);
      }
    }
  }
  Display* dpy_;
  ::Window win_;
  std::string text_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable done_;
  std::string next_;
  bool again_ = false;
  std::thread thread_;
};

// What a window manager sends when the user closes a window (none runs
// beside the tests).
inline void AskToClose(Display* dpy, ::Window xid) {
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = xid;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, xid, False, NoEventMask, &ev);
  XFlush(dpy);
}

long ManagedState(Display* dpy, ::Window w);

// Waits until the manager has given the client window that WM_STATE: for
// the property's change (PropertyNotify) on the test's own connection.
inline bool WaitForManagedState(Display* dpy, ::Window w, long state) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a)) return false;
  XSelectInput(dpy, w, a.your_event_mask | PropertyChangeMask);
  XSync(dpy, False);
  Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  while (ManagedState(dpy, w) != state) {
    if (!WaitForXEvent(dpy, [w, wm_state](const XEvent& ev) {
          return ev.type == PropertyNotify && ev.xproperty.window == w && ev.xproperty.atom == wm_state;
        }))
      return false;
  }
  return true;
}

// The WM_STATE a manager gave a client window (-1 when none).
inline long ManagedState(Display* dpy, ::Window w) {
  Atom wm_state = XInternAtom(dpy, "WM_STATE", False);
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  long state = -1;
  if (XGetWindowProperty(dpy, w, wm_state, 0, 2, False, wm_state, &type, &format, &n, &after, &data) == Success &&
      data != nullptr && format == 32 && n >= 1)
    state = reinterpret_cast<long*>(data)[0];
  if (data != nullptr) XFree(data);
  return state;
}

}  // namespace xtest
