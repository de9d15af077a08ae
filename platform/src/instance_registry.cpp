// Top-level windows shared with the user's other processes of the suite.
//
// Each process that has top-level windows publishes them in the runtime
// folder (VokaRuntimeDir: private to the user, mode 0700):
//   win-<pid>.list   one line per window: handle, class, title (tab
//                    separated), replaced atomically, mode 0600
//   win-<pid>.sock   a Unix stream socket on which the process takes
//                    messages for those windows
// FindWindow reads the lists of the other processes; a window found there
// is answered as a local proxy handle. PostMessage and SendMessage to a
// proxy connect to the owner's socket and send one request; the owner takes
// it inside its message waits (no thread), and only from a peer that runs
// as the same user (SO_PEERCRED), only for one of its live top-level
// windows and only private messages (WM_USER to 0xBFFF), whose parameters
// arrive as plain numbers, and DDE messages, whose sender window arrives as
// a proxy and whose memory blocks travel as bytes (dde_transport.cpp). A
// request with a block is followed by its length and bytes. Lists and
// sockets of processes that are gone are removed by whoever finds them.
// The socket is close-on-exec, and a child forked without exec closes it
// at once: only its owner takes requests from it.
#include "platform/byte_order.h"
#include "platform/voka_home.h"
#include "display_backend.h"
#include "dde_transport.h"
#include "platform/dde.h"
#include "instance_files.h"
#include "window_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <map>
#include <strings.h>

namespace voka {

int QueueWakeFd();
void QueueDrainWake();

namespace {

constexpr uint32_t kMagic = 0x4D574B56;  // "VKWM"
constexpr uint32_t kPost = 1;
constexpr uint32_t kSend = 2;
constexpr uint32_t kHasBlock = 0x100;
constexpr uint32_t kMaxBlock = 16u << 20;
constexpr size_t kRequestSize = 32;
constexpr size_t kReplySize = 16;
constexpr int kPeerTimeoutMs = 1000;
constexpr int kSendTimeoutMs = 5000;
constexpr size_t kMaxListSize = 1 << 20;
constexpr HandleKind kProxyKind = static_cast<HandleKind>(static_cast<uint16_t>(HandleKind::UserFirst) + 1);

struct Proxy {
  pid_t pid;
  HWND remote;
};

struct Registry {
  std::string dir;  // runtime folder in use; empty: not published
  int listen_fd = -1;
  std::string last_list;
  bool exit_hook = false;
  bool publishing = false;
  std::map<std::pair<pid_t, HWND>, HWND> proxies;
};

Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

std::string ListPath(const std::string& dir, pid_t pid) {
  return dir + "/win-" + std::to_string(pid) + ".list";
}
std::string SockPath(const std::string& dir, pid_t pid) {
  return dir + "/win-" + std::to_string(pid) + ".sock";
}

// A killed process whose parent has not yet collected it still answers
// kill(pid, 0): its state in /proc says it is gone.
bool Alive(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  char path[48];
  snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = fopen(path, "r");
  if (f == nullptr) return true;
  char line[512] = {};
  size_t n = fread(line, 1, sizeof line - 1, f);
  fclose(f);
  line[n] = '\0';
  // "pid (name) S ...": the name may hold blanks and parentheses.
  const char* close_paren = strrchr(line, ')');
  if (close_paren == nullptr || close_paren[1] != ' ') return true;
  char state = close_paren[2];
  return state != 'Z' && state != 'X';
}

void Cleanup() {
  Registry& r = R();
  if (r.dir.empty()) return;
  unlink(ListPath(r.dir, getpid()).c_str());
  unlink(SockPath(r.dir, getpid()).c_str());
  if (r.listen_fd >= 0) close(r.listen_fd);
  r.listen_fd = -1;
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() + 1 > sizeof addr->sun_path) return false;
  memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A child forked without exec starts with a copy of the registry: the
// parent's listening socket and the parent's published windows. Its
// message waits would take the requests meant for the parent, so the child
// closes its copy and forgets the publication; it publishes its own
// windows, under its own pid, when it has any.
void ForgetParentsRegistry() {
  Registry& r = R();
  if (r.listen_fd >= 0) close(r.listen_fd);
  r.listen_fd = -1;
  r.dir.clear();
  r.last_list.clear();
  r.publishing = false;
}

bool Listen(Registry& r) {
  if (r.listen_fd >= 0) return true;
  static const bool kForkHandled = pthread_atfork(nullptr, nullptr, ForgetParentsRegistry) == 0;
  if (!kForkHandled) return false;
  std::string path = SockPath(r.dir, getpid());
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  unlink(path.c_str());  // one left by an earlier process with our pid
  mode_t old = umask(0177);
  int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (rc != 0 || listen(fd, 16) != 0) {
    close(fd);
    return false;
  }
  r.listen_fd = fd;
  return true;
}

std::string Clean(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return out;
}

struct Entry {
  HWND hwnd;
  std::string cls;
  std::string title;
  HWND owner;   // the window's owner in its process, 0 for none
  HWND parent;  // what GetParent answers there: the owner of a pop-up, else 0
};

// The first field is "handle/owner/parent" so that owners can be walked
// from another process; a bare handle reads as having none.
Entry ParseEntry(const std::array<std::string, 3>& f) {
  Entry e{0, f[1], f[2], 0, 0};
  const char* p = f[0].c_str();
  char* end = nullptr;
  e.hwnd = static_cast<HWND>(strtoul(p, &end, 10));
  if (*end == '/') e.owner = static_cast<HWND>(strtoul(end + 1, &end, 10));
  if (*end == '/') e.parent = static_cast<HWND>(strtoul(end + 1, &end, 10));
  return e;
}

// Reads a list file of another process; false when it is not a safe file
// of ours.
bool ReadList(const std::string& path, std::vector<Entry>* out) {
  std::string data;
  if (!ReadPrivateFile(path, &data, kMaxListSize)) return false;
  for (const auto& f : SplitThreeFields(data)) out->push_back(ParseEntry(f));
  return true;
}

HWND ProxyFor(pid_t pid, HWND remote) {
  Registry& r = R();
  auto key = std::make_pair(pid, remote);
  auto it = r.proxies.find(key);
  if (it != r.proxies.end() && HandleIsValid(it->second, kProxyKind)) return it->second;
  HWND h = HandleIssue(kProxyKind, new Proxy{pid, remote});
  if (h != 0) r.proxies[key] = h;
  return h;
}

Proxy* ProxyOf(HWND h) { return static_cast<Proxy*>(HandleResolve(h, kProxyKind)); }

bool PeerIsUs(int fd, pid_t* pid = nullptr) {
  ucred cred;
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  if (pid != nullptr) *pid = cred.pid;
  return cred.uid == geteuid();
}

// Reads or writes exactly n bytes within the time left.
bool Transfer(int fd, unsigned char* buf, size_t n, bool reading, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  size_t done = 0;
  while (done < n) {
    ssize_t k = reading ? recv(fd, buf + done, n - done, MSG_DONTWAIT)
                        : send(fd, buf + done, n - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (k > 0) {
      done += static_cast<size_t>(k);
      continue;
    }
    if (k == 0 && reading) return false;
    if (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd p = {fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
  }
  return true;
}

bool IsOurTopLevel(HWND h) {
  Window* w = WinGet(h);
  return w != nullptr && WinIsTopLevel(w) && !w->destroying;
}

bool Deliverable(UINT msg) { return (msg >= WM_USER && msg < 0xC000) || DdeIsMessage(msg); }

// Takes one request from a connected peer.
bool Serve(int fd) {
  pid_t peer = 0;
  if (!PeerIsUs(fd, &peer)) return false;
  unsigned char req[kRequestSize];
  if (!Transfer(fd, req, sizeof req, true, kPeerTimeoutMs)) return false;
  if (GetLE32(req) != kMagic) return false;
  uint32_t kind = GetLE32(req + 4);
  bool has_block = (kind & kHasBlock) != 0;
  kind &= ~kHasBlock;
  HWND hwnd = GetLE32(req + 8);
  UINT msg = GetLE32(req + 12);
  WPARAM wp = static_cast<WPARAM>(GetLE64(req + 16));
  LPARAM lp = static_cast<LPARAM>(GetLE64(req + 24));
  std::string block;
  if (has_block) {
    unsigned char len[4];
    if (!Transfer(fd, len, 4, true, kPeerTimeoutMs) || GetLE32(len) > kMaxBlock) return false;
    block.resize(GetLE32(len));
    if (!block.empty() &&
        !Transfer(fd, reinterpret_cast<unsigned char*>(block.data()), block.size(), true, kPeerTimeoutMs))
      return false;
  }
  bool ok = IsOurTopLevel(hwnd) && Deliverable(msg) && (kind == kPost || kind == kSend);
  if (ok && DdeIsMessage(msg)) {
    // The sender's window is one of the peer's: answer it through a proxy.
    wp = wp != 0 ? ProxyFor(peer, static_cast<HWND>(wp)) : 0;
    lp = DdeIncoming(peer, msg, lp, block, has_block);
  }
  LRESULT result = 0;
  if (ok && kind == kPost) ok = PostMessageA(hwnd, msg, wp, lp) != FALSE;
  if (ok && kind == kSend) result = SendMessageA(hwnd, msg, wp, lp);
  if (kind == kSend) {
    unsigned char rep[kReplySize];
    PutLE32(rep, kMagic);
    PutLE32(rep + 4, ok ? 1 : 0);
    PutLE64(rep + 8, static_cast<uint64_t>(result));
    Transfer(fd, rep, sizeof rep, false, kPeerTimeoutMs);
  }
  return ok;
}

bool AcceptAll() {
  Registry& r = R();
  bool delivered = false;
  if (r.listen_fd < 0) return false;
  for (;;) {
    int fd = accept4(r.listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    if (Serve(fd)) delivered = true;
    close(fd);
  }
  return delivered;
}

int ConnectTo(pid_t pid) {
  std::string dir = VokaRuntimeDir();
  if (dir.empty()) return -1;
  std::string path = SockPath(dir, pid);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) return -1;
  sockaddr_un addr;
  if (!FillAddress(path, &addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !PeerIsUs(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void RegistryPublishChanged() {
  Registry& r = R();
  if (r.publishing) return;
  r.publishing = true;
  std::string list;
  for (HWND h : WinTopLevels()) {
    Window* w = WinGet(h);
    if (w == nullptr || w->destroying) continue;
    list += std::to_string(h) + "/" + std::to_string(w->owner) + "/" + std::to_string(GetParent(h)) + "\t" +
            Clean(w->cls->name) + "\t" + Clean(w->text) + "\n";
  }
  // A test may move VOKA_HOME: publish in the folder of now.
  if (!r.dir.empty() && r.dir != VokaRuntimeDir()) {
    Cleanup();
    r.dir.clear();
    r.last_list.clear();
  }
  if (r.dir.empty() && !list.empty()) {
    r.dir = VokaRuntimeDir();
    if (!r.dir.empty() && !Listen(r)) r.dir.clear();
    if (!r.dir.empty() && !r.exit_hook) {
      r.exit_hook = true;
      atexit(Cleanup);
    }
  }
  if (!r.dir.empty() && list != r.last_list) {
    if (WritePrivateFileAtomically(ListPath(r.dir, getpid()), list)) r.last_list = list;
  }
  r.publishing = false;
}

bool RegistryPoll(int timeout_ms) {
  Registry& r = R();
  pollfd fds[3];
  int n = 0;
  if (r.listen_fd >= 0) fds[n++] = {r.listen_fd, POLLIN, 0};
  int wake = QueueWakeFd();
  if (wake >= 0) fds[n++] = {wake, POLLIN, 0};
  int display = DisplayFd();
  // Events the X library already read (during a round trip) leave nothing
  // on its connection to wake the poll: they are there now.
  if (display >= 0 && DisplayHasQueuedEvents()) return true;
  if (display >= 0) fds[n++] = {display, POLLIN, 0};
  if (n == 0) return false;
  int rc = poll(fds, static_cast<nfds_t>(n), timeout_ms);
  if (rc <= 0) return false;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    if (!(fds[i].revents & POLLIN)) continue;
    if (fds[i].fd == wake) {
      QueueDrainWake();
      any = true;
    } else if (fds[i].fd == display) {
      any = true;  // read by the next DisplayPump
    } else if (AcceptAll()) {
      any = true;
    }
  }
  return any;
}

bool RegistryIsProxy(HWND hwnd) {
  Proxy* p = ProxyOf(hwnd);
  return p != nullptr && Alive(p->pid);
}

LRESULT RegistrySend(HWND proxy, UINT msg, WPARAM wp, LPARAM lp, bool post, bool* ok) {
  *ok = false;
  Proxy* p = ProxyOf(proxy);
  if (p == nullptr || !Deliverable(msg)) return 0;
  std::string block;
  bool has_block = DdeIsMessage(msg) && DdeOutgoing(p->pid, msg, &lp, &block);
  int fd = ConnectTo(p->pid);
  if (fd < 0) return 0;
  unsigned char req[kRequestSize];
  PutLE32(req, kMagic);
  PutLE32(req + 4, (post ? kPost : kSend) | (has_block ? kHasBlock : 0));
  PutLE32(req + 8, p->remote);
  PutLE32(req + 12, msg);
  PutLE64(req + 16, static_cast<uint64_t>(wp));
  PutLE64(req + 24, static_cast<uint64_t>(lp));
  LRESULT result = 0;
  bool sent = Transfer(fd, req, sizeof req, false, kPeerTimeoutMs);
  if (sent && has_block) {
    unsigned char len[4];
    PutLE32(len, static_cast<uint32_t>(block.size()));
    sent = Transfer(fd, len, 4, false, kPeerTimeoutMs) &&
           (block.empty() || Transfer(fd, reinterpret_cast<unsigned char*>(block.data()), block.size(),
                                      false, kPeerTimeoutMs));
  }
  if (sent) {
    if (post) {
      *ok = true;
    } else {
      // Our own peers may send to us meanwhile: serve them while waiting.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendTimeoutMs);
      unsigned char rep[kReplySize];
      while (std::chrono::steady_clock::now() < deadline) {
        pollfd pf = {fd, POLLIN, 0};
        if (poll(&pf, 1, 50) > 0) {
          if (Transfer(fd, rep, sizeof rep, true, kPeerTimeoutMs) && GetLE32(rep) == kMagic) {
            *ok = GetLE32(rep + 4) == 1;
            result = static_cast<LRESULT>(GetLE64(rep + 8));
          }
          break;
        }
        AcceptAll();
      }
    }
  }
  close(fd);
  return result;
}

bool RegistryProxyText(HWND proxy, std::string* text) {
  Proxy* p = ProxyOf(proxy);
  std::string dir = VokaRuntimeDir();
  if (p == nullptr || dir.empty()) return false;
  std::vector<Entry> entries;
  if (!ReadList(ListPath(dir, p->pid), &entries)) return false;
  for (const Entry& e : entries) {
    if (e.hwnd == p->remote) {
      *text = e.title;
      return true;
    }
  }
  return false;
}

HWND RegistryProxyRelative(HWND proxy, bool parent) {
  Proxy* p = ProxyOf(proxy);
  std::string dir = VokaRuntimeDir();
  std::vector<Entry> entries;
  if (p == nullptr || dir.empty() || !ReadList(ListPath(dir, p->pid), &entries)) return 0;
  for (const Entry& e : entries) {
    if (e.hwnd != p->remote) continue;
    HWND rel = parent ? e.parent : e.owner;
    return rel != 0 ? ProxyFor(p->pid, rel) : 0;
  }
  return 0;
}

DWORD RegistryProxyProcess(HWND proxy) {
  Proxy* p = ProxyOf(proxy);
  return p != nullptr ? static_cast<DWORD>(p->pid) : 0;
}

namespace {
// The listening sockets of the suite's processes ("win-<pid>.sock"), by
// file name, from the kernel's table: read, not connected to, as a probe
// would cost every peer a request to take. False when the table cannot be
// read.
bool ListeningSockets(std::multimap<std::string, std::string>* out) {
  FILE* f = fopen("/proc/net/unix", "r");
  if (f == nullptr) return false;
  char line[4096 + 128];
  bool header = true;
  while (fgets(line, sizeof line, f) != nullptr) {
    if (header) {
      header = false;
      continue;
    }
    // "Num: RefCount Protocol Flags Type St Inode Path"; Flags holds
    // 0x10000 for a socket that accepts connections.
    unsigned long flags = 0;
    int path_at = 0;
    if (sscanf(line, "%*s %*x %*x %lx %*x %*x %*u %n", &flags, &path_at) < 1 || path_at == 0) continue;
    if ((flags & 0x10000) == 0) continue;
    std::string path = line + path_at;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.compare(0, 4, "win-") == 0) out->emplace(name, path);
  }
  fclose(f);
  return true;
}

// Whether one of the listening sockets is the one at path: the owner may
// have spelt the same folder differently (a link, "..").
bool IsListening(const std::multimap<std::string, std::string>& listening, const std::string& path) {
  size_t slash = path.find_last_of('/');
  auto range = listening.equal_range(path.substr(slash + 1));
  if (range.first == range.second) return false;
  char wanted[PATH_MAX];
  bool resolved = realpath(path.c_str(), wanted) != nullptr;
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == path) return true;
    char other[PATH_MAX];
    if (resolved && realpath(it->second.c_str(), other) != nullptr && strcmp(other, wanted) == 0) return true;
  }
  return false;
}

// The other live processes that publish windows; lists of gone ones are
// removed.
std::vector<pid_t> PeerPids(const std::string& dir) {
  std::vector<pid_t> pids, live;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return pids;
  while (dirent* e = readdir(d)) {
    const char* name = e->d_name;
    size_t len = strlen(name);
    if (strncmp(name, "win-", 4) != 0 || len < 10 || strcmp(name + len - 5, ".list") != 0) continue;
    char* end = nullptr;
    long pid = strtol(name + 4, &end, 10);
    if (end != name + len - 5 || pid <= 0 || pid == getpid()) continue;
    pids.push_back(static_cast<pid_t>(pid));
  }
  closedir(d);
  std::multimap<std::string, std::string> listening;
  bool known = !pids.empty() && ListeningSockets(&listening);
  for (pid_t pid : pids) {
    // A list of a pid now used by a program that is not ours (or by one of
    // ours killed before it could remove its files) has no socket taking
    // connections behind it.
    if (!Alive(pid) || (known && !IsListening(listening, SockPath(dir, pid)))) {
      unlink(ListPath(dir, pid).c_str());
      unlink(SockPath(dir, pid).c_str());
      continue;
    }
    live.push_back(pid);
  }
  return live;
}
}  // namespace

HWND RegistryFindRemote(LPCSTR cls, LPCSTR title) {
  std::string dir = VokaRuntimeDir();
  if (dir.empty()) return 0;
  for (pid_t pid : PeerPids(dir)) {
    std::vector<Entry> entries;
    if (!ReadList(ListPath(dir, pid), &entries)) continue;
    for (const Entry& e : entries) {
      if (cls != nullptr && (IS_INTRESOURCE(cls) || strcasecmp(e.cls.c_str(), cls) != 0)) continue;
      if (title != nullptr && e.title != title) continue;
      return ProxyFor(pid, e.hwnd);
    }
  }
  return 0;
}

HWND RegistryProxyFor(pid_t pid, HWND remote) { return pid == getpid() ? remote : ProxyFor(pid, remote); }

bool RegistryProxyTarget(HWND proxy, pid_t* pid, HWND* remote) {
  Proxy* p = ProxyOf(proxy);
  if (p == nullptr) return false;
  *pid = p->pid;
  *remote = p->remote;
  return true;
}

int RegistryProcessTopLevels(pid_t pid, HWND* out, int max) {
  int n = 0;
  if (pid == getpid()) {
    for (HWND h : WinTopLevels())
      if (IsOurTopLevel(h) && n < max) out[n++] = h;
    return n;
  }
  std::string dir = VokaRuntimeDir();
  std::vector<Entry> entries;
  if (dir.empty() || !Alive(pid) || !ReadList(ListPath(dir, pid), &entries)) return 0;
  for (const Entry& e : entries)
    if (n < max) out[n++] = ProxyFor(pid, e.hwnd);
  return n;
}

void RegistryBroadcast(UINT msg, WPARAM wp, LPARAM lp) {
  std::string dir = VokaRuntimeDir();
  if (dir.empty() || !Deliverable(msg)) return;
  for (pid_t pid : PeerPids(dir)) {
    std::vector<Entry> entries;
    if (!ReadList(ListPath(dir, pid), &entries)) continue;
    for (const Entry& e : entries) {
      // A peer that does not answer in time is left for the others.
      auto start = std::chrono::steady_clock::now();
      bool ok = false;
      RegistrySend(ProxyFor(pid, e.hwnd), msg, wp, lp, false, &ok);
      if (!ok && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kSendTimeoutMs)) break;
    }
  }
}

}  // namespace voka

using namespace voka;

int VokaProcessTopLevels(DWORD pid, HWND* out, int max) {
  return out != nullptr && max > 0 ? RegistryProcessTopLevels(static_cast<pid_t>(pid), out, max) : 0;
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  DWORD pid = 0, tid = 0;
  if (WinGet(hWnd) != nullptr) {
    pid = static_cast<DWORD>(getpid());
    tid = GetCurrentThreadId();
  } else if (RegistryIsProxy(hWnd)) {
    pid = RegistryProxyProcess(hWnd);
    tid = pid;  // the peer's user-interface thread is its main thread
  } else if (DisplayIsForeign(hWnd)) {
    tid = kForeignThreadId;
  }
  if (lpdwProcessId != nullptr) *lpdwProcessId = pid;
  return tid;
}
