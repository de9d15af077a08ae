// Facts about the operating system the program runs on, and a spare
// process-wide value.
#pragma once

#include <cstdint>

int QELIsExplorerStyleSupported();
int QELIsWindowsNT();
void QELSetSpareValue(int32_t value);
int32_t QELGetSpareValue();
