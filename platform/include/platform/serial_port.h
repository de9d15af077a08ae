// Serial ports for a terminal on a serial line. A port name "COMn" is the
// n-th serial port of the machine (the first is "COM1"); any other name is
// the path of a terminal device (a pseudo-terminal in tests). A port is
// opened only when it is a terminal device: never a regular file, never
// the controlling terminal of this process, and exclusively (a second
// open, by us or another process, is refused while it is held). It is set
// to raw 8-bit characters, and reads and writes wait for their time-outs
// instead of blocking.
#pragma once

#include <cstdint>
#include <string>

struct VokaSerialTimeouts {
  // Reads: the whole read may take multiplier * count + constant
  // milliseconds; once a byte has come, a gap of interval milliseconds
  // ends it (0xFFFFFFFF: no further byte is waited for).
  uint32_t readInterval = 0xFFFFFFFFu;
  uint32_t readMultiplier = 0;
  uint32_t readConstant = 1000;
  uint32_t writeMultiplier = 0;
  uint32_t writeConstant = 1000;
};

struct VokaSerialLine {
  uint32_t baud = 9600;
  int dataBits = 8;
  char parity = 'N';  // 'N', 'E' or 'O'
  int stopBits = 1;
};

// The device path a port name stands for ("COM1" → the first serial port).
std::string VokaSerialDevicePath(const char* name);

// A port handle above 0, or 0 when the name is no usable terminal device.
int32_t VokaOpenSerialPort(const char* name);
void VokaCloseSerialPort(int32_t port);
bool VokaSetSerialLine(int32_t port, const VokaSerialLine& line);
bool VokaGetSerialLine(int32_t port, VokaSerialLine* line);
bool VokaSetSerialTimeouts(int32_t port, const VokaSerialTimeouts& timeouts);
// Drops whatever waits in either direction.
bool VokaPurgeSerialPort(int32_t port);

// Bytes written (fewer when the write time-out ran out), -1 on failure.
int32_t VokaSerialWrite(int32_t port, const void* bytes, uint32_t count);
// Bytes read (0 when the time-outs ran out), -1 on failure, also when the
// line was hung up (the far end of a pseudo-terminal closed) before any byte.
int32_t VokaSerialRead(int32_t port, void* buffer, uint32_t count);
