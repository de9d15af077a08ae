// A recording device for the depiction tests: it stands in the driver
// slot of a device and keeps every call it receives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/depiction/device_layer.h"

struct Recorded {
  std::string op;  // init, end, width, move, line, char, text, centred, select, polygon, circle
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int value = 0;
  std::string text;
  std::vector<HdDevPoint> points;
};

class RecordingDevice {
 public:
  explicit RecordingDevice(uint16_t device);
  ~RecordingDevice();
  std::vector<Recorded> calls;
  // The device window the context had at init.
  int width = 0, height = 0;
  int Count(const std::string& op) const;
  std::vector<const Recorded*> All(const std::string& op) const;

 private:
  uint16_t device_;
  HdDriver driver_{};
  const HdDriver* previous_ = nullptr;
};
