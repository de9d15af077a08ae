// Serial ports on pseudo-terminals: what opens, the line settings and the
// time-outs.
#include "platform/serial_port.h"

#include "platform/tests/pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

TEST(SerialPortTest, ComNamesAreTheMachinesSerialPorts) {
  EXPECT_EQ(VokaSerialDevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(VokaSerialDevicePath("com12"), "/dev/ttyS11");
  EXPECT_EQ(VokaSerialDevicePath("COM0"), "COM0");
  EXPECT_EQ(VokaSerialDevicePath("/dev/pts/3"), "/dev/pts/3");
}

TEST(SerialPortTest, OpensAPtyAt9600EightNoneOne) {
  PtyPair pty;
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
  PtyPair pty;
  int32_t port = VokaOpenSerialPort(pty.slave.c_str());
  ASSERT_GT(port, 0);
  EXPECT_EQ(VokaSerialWrite(port, "a\nb\r", 4), 4);
  // Raw: the newline is not turned into CR LF by the line discipline.
  EXPECT_EQ(pty.Screen(), "a\nb\r");
  ASSERT_TRUE(pty.Type("xy\x7f"));
  char b[8] = {};
  EXPECT_EQ(VokaSerialRead(port, b, 1), 1);
  EXPECT_EQ(b[0], 'x');
  EXPECT_EQ(VokaSerialRead(port, b, 8), 2);
  EXPECT_EQ(std::string(b, 2), "y\x7f");
  VokaCloseSerialPort(port);
}

TEST(SerialPortTest, AReadWithNothingWaitingEndsWhenItsTimeOutRunsOut) {
  PtyPair pty;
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

TEST(SerialPortTest, AReadFailsOnceTheFarEndOfTheLineHasGone) {
  PtyPair pty;
  int32_t port = VokaOpenSerialPort(pty.slave.c_str());
  ASSERT_GT(port, 0);
  // The debugger's time-outs: each read waits a second at most for its
  // first byte, and a caller that finds none asks again.
  VokaSerialTimeouts t;
  ASSERT_TRUE(VokaSetSerialTimeouts(port, t));
  close(pty.master);
  pty.master = -1;
  char b[4] = {};
  // Not 0 as for a quiet line, after which the caller would ask again and
  // again: the line is gone.
  EXPECT_EQ(VokaSerialRead(port, b, 1), -1);
  EXPECT_EQ(VokaSerialRead(port, b, 4), -1);
  VokaCloseSerialPort(port);
}

}  // namespace
