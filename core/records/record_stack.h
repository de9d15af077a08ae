// A stack of fixed-size records up to a fixed capacity that may drop its
// oldest record when full.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

typedef QELGlobalHandle QELStack;

// Flag: when full, a push drops the oldest record.
constexpr int32_t kQELStackDropOldest = 1;

QELStack QELCreateStack(int32_t record_size, int32_t capacity, int32_t flags);
void QELFreeStack(QELStack stack);
// 1, or 0 when the stack is full and may not drop.
int QELPushStack(QELStack stack, const void* record);
// 1 and the top record, or 0 when empty.
int QELPopStack(QELStack stack, void* record);
int QELIsStackEmpty(QELStack stack);
