// The program-wide state of the form windows (one UI thread).
#pragma once

#include <cstdint>

struct QELWindowRecord;

struct FormWindowState {
  int32_t openCount = 0;
  bool firstSetUpDone = false;
  int32_t printSerial = 0;  // raised by every page set-up
  QELWindowRecord* lastActivated = nullptr;
  QELWindowRecord* lastDeactivated = nullptr;
};

FormWindowState& FormWindows();
