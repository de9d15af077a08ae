// Serial ports on pseudo-terminals: what opens, the line settings and the
// time-outs.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// A pseudo-terminal whose far end (the slave) is the "serial port".
struct Pty {
  int master = -1;
  std::string slave;
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
  }
  ~Pty() {
    if (master >= 0) close(master);
  }
  std::string ReadAll() {
    std::string out;
    char b[256];
    int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    ssize_t n;
    while ((n = read(master, b, sizeof b)) > 0) out.append(b, static_cast<size_t>(n));
    fcntl(master, F_SETFL, flags);
    return out;
  }
};

TEST(SerialPortTest, ComNamesAreTheMachinesSerialPorts) {
  EXPECT_EQ(VokaSerialDevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(VokaSerialDevicePath("com12"), "/dev/ttyS11");
  EXPECT_EQ(VokaSerialDevicePath("COM0"), "COM0");
  EXPECT_EQ(VokaSerialDevicePath("/dev/pts/3"), "/dev/pts/3");
}

TEST(SerialPortTest, OpensAPtyAt9600EightNoneOne) {
  Pty pty;
  ASSERT_FALSE(pty.slave.empty());
  int32_t port = VokaOpenSerialPort(pty.slave.c_str());
  ASSERT_GT(port, 0);
  VokaSerialLine line;
  ASSERT_TRUE(VokaGetSerialLine(port, &line));
  EXPECT_EQ(line.baud, 9600u);
  EXPECT_EQ(line.dataBits, 8);
  EXPECT_EQ(line.parity, 'N');
  EXPECT_EQ(line.stopBits, 1);
  // Held exclusively: a second open is refused until the port is closed.
  EXPECT_EQ(VokaOpenSerialPort(pty.slave.c_str()), 0);
  VokaCloseSerialPort(port);
  int32_t again = VokaOpenSerialPort(pty.slave.c_str());
  EXPECT_GT(again, 0);
  VokaCloseSerialPort(again);
}

TEST(SerialPortTest, RefusesWhatIsNoTerminalDevice) {
  char path[] = "/tmp/serial-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(VokaOpenSerialPort(path), 0);
  unlink(path);
  EXPECT_EQ(VokaOpenSerialPort("/dev/null"), 0);
  EXPECT_EQ(VokaOpenSerialPort("/nonexistent/port"), 0);
  EXPECT_EQ(VokaOpenSerialPort(""), 0);
}

TEST(SerialPortTest, BytesTravelRawBothWays) {
  Pty pty;
  int32_t port = VokaOpenSerialPort(pty.slave.c_str());
  ASSERT_GT(port, 0);
  EXPECT_EQ(VokaSerialWrite(port, "a\nb\r", 4), 4);
  // Raw: the newline is not turned into CR LF by the line discipline.
  EXPECT_EQ(pty.ReadAll(), "a\nb\r");
  ASSERT_EQ(write(pty.master, "xy\x7f", 3), 3);
  char b[8] = {};
  EXPECT_EQ(VokaSerialRead(port, b, 1), 1);
  EXPECT_EQ(b[0], 'x');
  EXPECT_EQ(VokaSerialRead(port, b, 8), 2);
  EXPECT_EQ(std::string(b, 2), "y\x7f");
  VokaCloseSerialPort(port);
}

TEST(SerialPortTest, AReadWithNothingWaitingEndsWhenItsTimeOutRunsOut) {
  Pty pty;
  int32_t port = VokaOpenSerialPort(pty.slave.c_str());
  ASSERT_GT(port, 0);
  VokaSerialTimeouts t;
  t.readConstant = 0;
  ASSERT_TRUE(VokaSetSerialTimeouts(port, t));
  char b[4];
  EXPECT_EQ(VokaSerialRead(port, b, 1), 0);
  VokaCloseSerialPort(port);
  EXPECT_EQ(VokaSerialRead(port, b, 1), -1);
}

}  // namespace
