// Drawing targets: the window that drawing goes to now, pushed and popped
// so that drawing code can nest, painting, invalidation, and switching a
// window's virtual mapping on and off while it is the target.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int kQELTargetDepth = 11;

// 1 when the window became the target, 0 when refused or no DC was had.
int QELPushWindow(QELWindowRecord* record);
void QELPopWindow();
void QELBeginPaint(QELWindowRecord* record, RECT* paint_rect);
void QELEndPaint(QELWindowRecord* record);
int QELInvalidateRect(const RECT* rect, int erase);
void QELInvalidateControl(QELWindowRecord* record, int32_t control_id, int erase);

void QELSetVirtualCoords(QELWindowRecord* record, const RECT* local, const RECT* virtual_rect);
void QELSetWindowOrigin(QELWindowRecord* record, int32_t x, int32_t y);
void QELGetWindowOrigin(QELWindowRecord* record, int32_t* x, int32_t* y);
QELWindowRecord* QELSetVirtualOn();
void QELSetVirtualOff();

// The current target, null when none; the number of pushed targets.
QELWindowRecord* qelCurrentTarget();
int32_t qelTargetDepth();
