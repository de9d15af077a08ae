// Spin fields (class "HSpin" of the control library): the messages the
// framework sends them and the answers to their requests to the dialog.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

enum : uint32_t {
  QELM_SPINGETMAX = 1083,
  QELM_SPINSETMAX = 1084,
  QELM_SPINGETMIN = 1085,
  QELM_SPINSETMIN = 1086,
  QELM_SPINGETFORMAT = 1126,
  QELM_SPINSETFORMAT = 1127,
  QELM_SPINGETKIND = 1132,
  QELM_SPINGETTYPE = 1134,
  QELM_SPINSTEPPEDDOWN = 1474,
  QELM_SPINSTEPPEDUP = 1475,
  QELM_SPINGETINC = 1476,
  QELM_SPINSETINC = 1477,
};

// The buffer's first byte holds its capacity (1 to 127) on entry.
void QELSpinGetText(QELWindowRecord* record, int32_t id, LPARAM buffer);
void QELSpinSetText(QELWindowRecord* record, int32_t id, LPARAM text);
// Value types: 1 integer (4 bytes), 2 real (a double), 3 text (capacity in
// the buffer's first 32-bit word).
void QELSpinGetMinValue(QELWindowRecord* record, int32_t id, int32_t type, void* buffer);
void QELSpinGetMaxValue(QELWindowRecord* record, int32_t id, int32_t type, void* buffer);
void QELSpinGetIncrementValue(QELWindowRecord* record, int32_t id, int32_t type, void* buffer);
void QELSpinSetMinValue(QELWindowRecord* record, int32_t id, int32_t type, const void* value);
void QELSpinSetMaxValue(QELWindowRecord* record, int32_t id, int32_t type, const void* value);
void QELSpinSetIncrementValue(QELWindowRecord* record, int32_t id, int32_t type,
                              const void* value);
int32_t QELSpinGetDecimals(QELWindowRecord* record, int32_t id);
int32_t QELSpinSetDecimals(QELWindowRecord* record, int32_t id, int32_t decimals);
// Start values written when a field asks the dialog to step.
void qelSpinStepUp(QELWindowRecord* record, int32_t id, LPARAM unused);
void qelSpinStepDown(QELWindowRecord* record, int32_t id, LPARAM unused);
