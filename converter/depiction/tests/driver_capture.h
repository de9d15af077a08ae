// A drawing on one device into a temporary file, where one logical unit is
// one device unit, so tests give device coordinates directly. Finish() ends
// the drawing and gives every byte written.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/depiction/device_layer.h"
#include "converter/depiction/eps_driver.h"
#include "converter/depiction/graphics_drivers.h"
#include "converter/store/file_buffer.h"
#include "converter/store/mem_manager.h"

class DriverCapture {
 public:
  DriverCapture(uint16_t device, int w, int h) {
    HMemInit();
    HbClearAll();
    for (size_t i = 0; i < kDevices.size(); ++i) saved_[i] = HdGetDriver(kDevices[i]);
    HdInstallDrivers();
    EpsSetPrologPath("/nonexistent/eps.ini");
    file_ = std::tmpfile();
    gc_ = HdAllocGC();
    HdSetCurrentGC(gc_);
    gc_->device = device;
    gc_->coord_width = 1;
    gc_->device_flags = HdDeviceFlagsOf(device);
    gc_->flip_y = device == HD_WMF ? 1 : 0;
    HdDeviceResolution();
    gc_->log_x2 = gc_->dev_x2 = static_cast<int16_t>(w);
    gc_->log_y2 = gc_->dev_y2 = static_cast<int16_t>(h);
    HdRecalcGC();
    gc_->buffer = HbRegisterFileBuffer(file_, 0);
    HdDrawInit();
  }
  ~DriverCapture() {
    if (gc_) Finish();
    std::fclose(file_);
    // The driver slots are the process's: later tests may expect them as
    // found (installing the drivers filled all five).
    for (size_t i = 0; i < kDevices.size(); ++i) HdSetDriver(kDevices[i], saved_[i]);
  }
  DriverCapture(const DriverCapture&) = delete;
  DriverCapture& operator=(const DriverCapture&) = delete;

  HdGC* gc() { return gc_; }

  std::string Finish() {
    HdEndDraw();
    HbUnregister(gc_->buffer);
    HdSetCurrentGC(nullptr);
    HdFreeGC(gc_);
    gc_ = nullptr;
    std::rewind(file_);
    std::string s;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) s.append(buf, n);
    return s;
  }
  // The text lines of the drawing (EPS), each ended by CR LF.
  std::vector<std::string> Lines() {
    std::string s = Finish();
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t p; (p = s.find("\r\n", start)) != std::string::npos; start = p + 2)
      out.push_back(s.substr(start, p - start));
    return out;
  }

 private:
  static constexpr std::array<uint16_t, 5> kDevices{HD_EPS, HD_WMF, HD_WPG, HD_HPGL, HD_CGM};
  std::array<const HdDriver*, 5> saved_{};
  FILE* file_ = nullptr;
  HdGC* gc_ = nullptr;
};
