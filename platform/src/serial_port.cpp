// Serial ports on terminal devices, through termios.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Opens terminal devices as numbered ports and moves bytes through them against deadlines built
// from per-port timeouts. VokaOpenSerialPort puts the descriptor in a shared map and hands out its
// key; the other port calls look that key up through Find and fail, or do nothing, when it is
// unknown. Descriptors stay non-blocking, so reads and writes try the system call first and go to
// poll through WaitReady only when nothing moved.
struct Port {
  int fd = -1;
  VokaSerialTimeouts timeouts;
};

std::map<int32_t, Port>& Ports() {
  static std::map<int32_t, Port> ports;
  return ports;
}
// Starts at 1 because 0 is what a failed open returns. The counter only goes up, so a closed
// port's number does not soon name another one.
int32_t g_nextPort = 1;

// The pointer leads into the map's own node: opening other ports leaves it valid, closing this one
// ends it.
Port* Find(int32_t port) {
  auto it = Ports().find(port);
  return it == Ports().end() ? nullptr : &it->second;
}

// Monotonic time, so setting the system clock neither stretches nor cuts short a deadline.
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits until the descriptor is ready for events or the deadline passes.
// *hungUp (when asked for) tells whether the line was hung up: the far end
// of a pseudo-terminal closed, or the carrier of a modem line dropped.
bool WaitReady(int fd, short events, int64_t deadline, bool* hungUp = nullptr) {
  if (hungUp != nullptr) *hungUp = false;
  for (;;) {
    int64_t left = deadline - NowMs();
    // A deadline already past still gets one poll with no wait, so a descriptor that is ready now
    // is noticed.
    if (left < 0) left = 0;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, static_cast<int>(left > 0x7FFFFFFF ? 0x7FFFFFFF : left));
    if (n > 0) {
      if (hungUp != nullptr) *hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
      // poll reports a hang-up or an error without being asked, so a positive count alone does not
      // mean the wanted event came.
      return (p.revents & events) != 0;
    }
    if (n == 0) return false;
    // A signal only restarts the loop; the time left is worked out again from the deadline, so
    // interruptions do not lengthen the wait.
    if (errno != EINTR) return false;
  }
}

// True when the device is this process's controlling terminal.
bool IsControllingTerminal(const struct stat& device) {
  int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return false;
  struct stat own;
  bool same = fstat(tty, &own) == 0 && own.st_rdev == device.st_rdev;
  close(tty);
  return same;
}

// Returns 0 for a rate outside the table, which VokaSetSerialLine takes as a refusal.
speed_t SpeedOf(uint32_t baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
  }
}

uint32_t BaudOf(speed_t speed) {
  switch (speed) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
  }
}

}  // namespace

std::string VokaSerialDevicePath(const char* name) {
  if (name == nullptr) return std::string();
  // COM1 to COM256, in either case, count from 1 while ttyS counts from 0: "com3" becomes
  // /dev/ttyS2. Testing the first digit keeps out the blanks and signs strtol would accept. Other
  // names, "COM3:" and "COM257" among them, come back unchanged as paths.
  if (strncasecmp(name, "COM", 3) == 0 && name[3] >= '1' && name[3] <= '9') {
    char* end = nullptr;
    long n = strtol(name + 3, &end, 10);
    if (end != nullptr && *end == '\0' && n >= 1 && n <= 256)
      return "/dev/ttyS" + std::to_string(n - 1);
  }
  return name;
}

int32_t VokaOpenSerialPort(const char* name) {
  std::string path = VokaSerialDevicePath(name);
  if (path.empty()) return 0;
  // Non-blocking so that a line without carrier cannot hang the open.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st;
  bool usable = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && isatty(fd) == 1 &&
                !IsControllingTerminal(st);
  // Exclusive: an advisory lock for other processes of ours, and the
  // terminal's own exclusive mode for every other opener.
  usable = usable && flock(fd, LOCK_EX | LOCK_NB) == 0 && ioctl(fd, TIOCEXCL) == 0;
  if (!usable) {
    close(fd);
    return 0;
  }
  int32_t port = g_nextPort++;
  Ports()[port].fd = fd;
  // The port has to be in the map by now, since this call finds the descriptor by its number.
  VokaSetSerialLine(port, VokaSerialLine{});
  return port;
}

void VokaCloseSerialPort(int32_t port) {
  Port* p = Find(port);
  if (p == nullptr) return;
  // Exclusive mode belongs to the terminal rather than to the descriptor, so it is lifted while
  // the descriptor is still open.
  ioctl(p->fd, TIOCNXCL);
  close(p->fd);
  Ports().erase(port);
}

bool VokaSetSerialLine(int32_t port, const VokaSerialLine& line) {
  Port* p = Find(port);
  speed_t speed = SpeedOf(line.baud);
  if (p == nullptr || speed == 0 || line.dataBits < 5 || line.dataBits > 8) return false;
  termios t;
  if (tcgetattr(p->fd, &t) != 0) return false;
  // Raw mode sets eight data bits and no parity itself, so the requested size and parity must be
  // applied after it.
  cfmakeraw(&t);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  // The size is a field of several bits; without clearing it first, the new size would mix with
  // the old one.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // Five data bits pick index 0 and eight pick index 3, which is why the range is checked on
  // entry. CLOCAL makes the line ignore the carrier.
  t.c_cflag |= kSizes[line.dataBits - 5] | CREAD | CLOCAL;
  if (line.parity == 'E') t.c_cflag |= PARENB;
  if (line.parity == 'O') t.c_cflag |= PARENB | PARODD;
  if (line.stopBits == 2) t.c_cflag |= CSTOPB;
  // With both at zero a read returns at once with what has arrived, possibly nothing; the waiting
  // is left to VokaSerialRead.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return tcsetattr(p->fd, TCSANOW, &t) == 0;
}

bool VokaGetSerialLine(int32_t port, VokaSerialLine* line) {
  Port* p = Find(port);
  termios t;
  if (p == nullptr || line == nullptr || tcgetattr(p->fd, &t) != 0) return false;
  // The output rate stands for both directions, and reads as 0 when it is outside the table.
  line->baud = BaudOf(cfgetospeed(&t));
  switch (t.c_cflag & CSIZE) {
    case CS5: line->dataBits = 5; break;
    case CS6: line->dataBits = 6; break;
    case CS7: line->dataBits = 7; break;
    default: line->dataBits = 8; break;
  }
  line->parity = (t.c_cflag & PARENB) == 0 ? 'N' : ((t.c_cflag & PARODD) != 0 ? 'O' : 'E');
  line->stopBits = (t.c_cflag & CSTOPB) != 0 ? 2 : 1;
  return true;
}

bool VokaSetSerialTimeouts(int32_t port, const VokaSerialTimeouts& timeouts) {
  Port* p = Find(port);
  if (p == nullptr) return false;
  p->timeouts = timeouts;
  return true;
}

bool VokaPurgeSerialPort(int32_t port) {
  Port* p = Find(port);
  return p != nullptr && tcflush(p->fd, TCIOFLUSH) == 0;
}

int32_t VokaSerialWrite(int32_t port, const void* bytes, uint32_t count) {
  Port* p = Find(port);
  if (p == nullptr || (bytes == nullptr && count > 0)) return -1;
  const VokaSerialTimeouts& t = p->timeouts;
  // With a multiplier of 2, a constant of 100 and 50 bytes, the deadline is 200 ms away. The
  // product is formed in 64 bits so that large counts do not wrap.
  int64_t deadline = NowMs() + static_cast<int64_t>(t.writeMultiplier) * count + t.writeConstant;
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = write(p->fd, b + done, count - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
      continue;
    }
    // Bytes already accepted outrank the error: the caller gets their count, and -1 only when none
    // went out.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return done > 0 ? static_cast<int32_t>(done) : -1;
    // Running out of time is no failure; the count so far is returned, which may be 0.
    if (!WaitReady(p->fd, POLLOUT, deadline)) break;
  }
  return static_cast<int32_t>(done);
}

int32_t VokaSerialRead(int32_t port, void* buffer, uint32_t count) {
  Port* p = Find(port);
  if (p == nullptr || (buffer == nullptr && count > 0)) return -1;
  const VokaSerialTimeouts& t = p->timeouts;
  int64_t deadline = NowMs() + static_cast<int64_t>(t.readMultiplier) * count + t.readConstant;
  uint8_t* b = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = read(p->fd, b + done, count - done);
    if (n > 0) {
      done += static_cast<uint32_t>(n);
      // This interval value asks for no waiting between bytes: the first read that brings anything
      // ends the call, even if the buffer has room left.
      if (t.readInterval == 0xFFFFFFFFu) break;
      int64_t gap = NowMs() + t.readInterval;
      if (gap < deadline || (t.readMultiplier == 0 && t.readConstant == 0)) deadline = gap;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return done > 0 ? static_cast<int32_t>(done) : -1;
    // In raw mode a read finds nothing both on a quiet line and on one that
    // was hung up; only the hang-up ends the read as a failure, or the
    // reader would wait for bytes that never come.
    bool hungUp = false;
    bool ready = WaitReady(p->fd, POLLIN, deadline, &hungUp);
    if (hungUp) {
      // Bytes may have come in between the empty read above and the hang-up, so the line is read
      // again until it gives no more.
      ssize_t last = read(p->fd, b + done, count - done);
      if (last > 0) {
        done += static_cast<uint32_t>(last);
        continue;
      }
      // Data received before the hang-up is delivered first; a call that finds none returns -1.
      return done > 0 ? static_cast<int32_t>(done) : -1;
    }
    if (!ready) break;
  }
  return static_cast<int32_t>(done);
}
