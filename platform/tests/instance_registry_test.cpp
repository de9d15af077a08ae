#include "platform/voka_home.h"
#include "process_test_support.h"
#include "home_window_test.h"
#include "window_test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

using namespace wintest;

namespace {

constexpr UINT kNewInstance = 1221;
constexpr UINT kAdd = WM_USER + 101;
constexpr UINT kStop = WM_USER + 102;
constexpr UINT kAddVia = WM_USER + 103;  // asks the caller back before answering
constexpr UINT kTwice = WM_USER + 104;

// The peer: a window titled "Running Helper" that answers kAdd with the sum
// of its parameters and ends on kStop; exit code 0 when 1221 came with the
// expected numbers first.
int g_new_instance_ok = 0;
LRESULT CALLBACK PeerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kNewInstance) g_new_instance_ok = (wp == 3 && lp == 4) ? 1 : -1;
  if (m == kAdd) return static_cast<LRESULT>(wp) + lp;
  if (m == kAddVia) {
    HWND caller = FindWindowA(nullptr, "Test Caller");
    return SendMessageA(caller, kTwice, wp, 0) + lp;
  }
  if (m == kStop) PostQuitMessage(g_new_instance_ok == 1 ? 0 : 3);
  if (m == WM_CLOSE) PostQuitMessage(5);  // must never come from outside
  return DefWindowProcA(h, m, wp, lp);
}

TEST(InstanceRegistryHelper, Peer) {
  if (proctest::Role() != "peer") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(15000);  // ends on its own if the test goes away
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PeerProc;
  wc.lpszClassName = "PeerWindow";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "PeerWindow", "Running Helper", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0,
                           0, 0, nullptr);
  ASSERT_NE(w, 0u);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  DestroyWindow(w);
  exit(static_cast<int>(m.wParam));
}

// A headless peer with nothing to do but a timer far off: by the idle rule
// it stays while the timer is pending. It answers kAdd, ends with 7 on
// kStop, and with 9 if the timer ever fires.
LRESULT CALLBACK TimedPeerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kAdd) return static_cast<LRESULT>(wp) + lp;
  if (m == kStop) PostQuitMessage(7);
  if (m == WM_TIMER) PostQuitMessage(9);
  return DefWindowProcA(h, m, wp, lp);
}

TEST(InstanceRegistryHelper, TimedPeer) {
  if (proctest::Role() != "timed peer") GTEST_SKIP() << "runs only as a peer process";
  VokaSetIdleWait(0);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = TimedPeerProc;
  wc.lpszClassName = "TimedPeerWindow";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "TimedPeerWindow", "Timed Helper", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0,
                           0, 0, nullptr);
  ASSERT_NE(w, 0u);
  ASSERT_NE(SetTimer(w, 1, 60000, nullptr), 0u);
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) DispatchMessageA(&m);
  DestroyWindow(w);
  exit(static_cast<int>(m.wParam));
}

class InstanceRegistry : public HomeWindowTest {};

TEST_F(InstanceRegistry, FindsARunningInstanceAndPostsToIt) {
  pid_t pid = proctest::Spawn("InstanceRegistryHelper.Peer", "peer", home_);
  ASSERT_GT(pid, 0);
  HWND peer = 0;
  ASSERT_TRUE(proctest::WaitFor([&]() { return (peer = FindWindowA("peerwindow", "Running Helper")) != 0; }));
  EXPECT_TRUE(IsWindow(peer));
  DWORD peer_pid = 0;
  GetWindowThreadProcessId(peer, &peer_pid);
  EXPECT_EQ(peer_pid, static_cast<DWORD>(pid));
  char title[64];
  EXPECT_EQ(GetWindowTextA(peer, title, sizeof title), 14);
  EXPECT_STREQ(title, "Running Helper");
  EXPECT_EQ(FindWindowA(nullptr, "Running Helper"), peer);  // the same handle again
  EXPECT_FALSE(PostMessageA(peer, WM_CLOSE, 0, 0));  // system messages stay inside
  EXPECT_TRUE(PostMessageA(peer, kNewInstance, 3, 4));
  EXPECT_EQ(SendMessageA(peer, kAdd, 40, 2), 42);
  // A peer that sends back to us while we wait for its answer is served
  // meanwhile: no deadlock.
  HWND caller = MakeTop("Test Caller");
  Handlers()[caller] = [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != kTwice) return false;
    *r = static_cast<LRESULT>(wp) * 2;
    return true;
  };
  EXPECT_EQ(SendMessageA(peer, kAddVia, 20, 2), 42);
  EXPECT_TRUE(PostMessageA(peer, kStop, 0, 0));
  EXPECT_EQ(proctest::Reap(pid), 0);
  EXPECT_FALSE(IsWindow(peer));
  EXPECT_EQ(FindWindowA("PeerWindow", nullptr), 0u);
  // The runtime folder is private and the peer left nothing behind.
  std::string run = VokaRuntimeDir();
  struct stat st;
  ASSERT_EQ(stat(run.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  DIR* d = opendir(run.c_str());
  ASSERT_NE(d, nullptr);
  int others = 0;
  std::string own = "win-" + std::to_string(getpid());
  while (dirent* e = readdir(d))
    if (strncmp(e->d_name, "win-", 4) == 0 && strncmp(e->d_name, own.c_str(), own.size()) != 0) ++others;
  closedir(d);
  EXPECT_EQ(others, 0);
}

// Messages from another process that come while a timer is pending are
// served, and the program waits on for its timer: it does not end as if
// nothing could ever arrive.
TEST_F(InstanceRegistry, PeerMessagesWhileATimerIsPendingKeepTheProgramRunning) {
  pid_t pid = proctest::Spawn("InstanceRegistryHelper.TimedPeer", "timed peer", home_);
  ASSERT_GT(pid, 0);
  HWND peer = 0;
  ASSERT_TRUE(proctest::WaitFor([&]() { return (peer = FindWindowA(nullptr, "Timed Helper")) != 0; }));
  EXPECT_EQ(SendMessageA(peer, kAdd, 40, 2), 42);
  EXPECT_TRUE(PostMessageA(peer, kNewInstance, 3, 4));
  EXPECT_EQ(SendMessageA(peer, kAdd, 1, 2), 3);
  EXPECT_EQ(SendMessageA(peer, kAdd, 5, 6), 11);
  EXPECT_TRUE(PostMessageA(peer, kStop, 0, 0));
  EXPECT_EQ(proctest::Reap(pid), 7);
}

TEST_F(InstanceRegistry, OwnWindowsArePublishedPrivately) {
  HWND w = MakeTop("Published Title");
  ASSERT_NE(w, 0u);
  std::string list = VokaRuntimeDir() + "/win-" + std::to_string(getpid()) + ".list";
  struct stat st;
  ASSERT_EQ(stat(list.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string sock = VokaRuntimeDir() + "/win-" + std::to_string(getpid()) + ".sock";
  ASSERT_EQ(lstat(sock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // A stale list of a process that is gone is removed when found.
  std::string stale = VokaRuntimeDir() + "/win-999999999.list";
  FILE* f = fopen(stale.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("123\tPeerWindow\tGhost\n", f);
  fclose(f);
  EXPECT_EQ(FindWindowA(nullptr, "Ghost"), 0u);
  EXPECT_NE(stat(stale.c_str(), &st), 0);
}

// The descriptor of this process's socket bound to path, -1 when none.
int SocketBoundTo(const std::string& path) {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int found = -1;
  while (dirent* e = readdir(fds)) {
    int fd = atoi(e->d_name);
    if (e->d_name[0] == '.' || fd == dirfd(fds)) continue;
    sockaddr_un addr{};
    socklen_t len = sizeof addr;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sun_family == AF_UNIX &&
        path == addr.sun_path)
      found = fd;
  }
  closedir(fds);
  return found;
}

TEST_F(InstanceRegistry, OnlyTheOwnerKeepsTheListeningSocket) {
  ASSERT_NE(MakeTop("Forking Owner"), 0u);
  std::string sock = VokaRuntimeDir() + "/win-" + std::to_string(getpid()) + ".sock";
  int fd = SocketBoundTo(sock);
  ASSERT_GE(fd, 0);
  // Programs this process starts do not inherit it...
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  // ...and a child forked without exec closes its copy at once, so that its
  // message waits never take the requests meant for this process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(fcntl(fd, F_GETFD) == -1 && errno == EBADF ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(SocketBoundTo(sock), fd);
}

}  // namespace

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A killed instance leaves its list and socket behind, and until its parent
// collects it, its pid still answers as a process: it is not found (a second
// start would hand its file to nobody) and its files are removed.
TEST_F(InstanceRegistry, AKilledInstanceNotYetCollectedIsNotFound) {
  pid_t pid = proctest::Spawn("InstanceRegistryHelper.Peer", "peer", home_);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(proctest::WaitFor([&]() { return FindWindowA(nullptr, "Running Helper") != 0; }));
  std::string base = VokaRuntimeDir() + "/win-" + std::to_string(pid);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // Not collected yet: the pid stays taken while it is checked.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
  EXPECT_TRUE(Exists(base + ".list"));
  EXPECT_EQ(FindWindowA(nullptr, "Running Helper"), 0u);
  EXPECT_FALSE(Exists(base + ".list"));
  EXPECT_FALSE(Exists(base + ".sock"));
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
}

// A list left under a pid that a program of another kind now uses names
// nothing: no socket of ours listens behind it.
TEST_F(InstanceRegistry, AListUnderAReusedPidIsNotFound) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    char c;
    close(gate[1]);
    _exit(read(gate[0], &c, 1) >= 0 ? 0 : 1);
  }
  close(gate[0]);
  std::string base = VokaRuntimeDir() + "/win-" + std::to_string(other);
  FILE* f = fopen((base + ".list").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("123\tPeerWindow\tGhost\n", f);
  fclose(f);
  ASSERT_EQ(chmod((base + ".list").c_str(), 0600), 0);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);  // bound, never listening
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  snprintf(addr.sun_path, sizeof addr.sun_path, "%s.sock", base.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(s);
  EXPECT_EQ(FindWindowA(nullptr, "Ghost"), 0u);
  EXPECT_FALSE(Exists(base + ".list"));
  close(gate[1]);
  EXPECT_EQ(proctest::Reap(other), 0);
}

// A peer that names the same home through a link is the same user's
// program: it is found, and its files are left alone.
TEST_F(InstanceRegistry, APeerWhoseHomeIsSpeltThroughALinkIsFound) {
  std::string link = home_ + "-link";
  ASSERT_EQ(symlink(home_.c_str(), link.c_str()), 0);
  pid_t pid = proctest::Spawn("InstanceRegistryHelper.Peer", "peer", link);
  ASSERT_GT(pid, 0);
  HWND peer = 0;
  EXPECT_TRUE(proctest::WaitFor([&]() { return (peer = FindWindowA(nullptr, "Running Helper")) != 0; }));
  EXPECT_TRUE(PostMessageA(peer, kNewInstance, 3, 4));
  EXPECT_TRUE(PostMessageA(peer, kStop, 0, 0));
  EXPECT_EQ(proctest::Reap(pid), 0);
  unlink(link.c_str());
}
